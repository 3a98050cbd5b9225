#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// A stand-in for an external program: a /bin/sh script written into a folder. Every run appends its
// arguments, one per line followed by an empty line, to <script>.argv, its working folder to
// <script>.cwd, and what it read on standard input to <script>.stdin, so tests can check what was passed.
class FakeTool {
public:
    // Whether the script reads its standard input into <script>.stdin, or leaves it to body.
    enum class Input { recorded, left };

    // body is shell code run after the arguments (and the input) are recorded.
    FakeTool(const QString& folder, const QString& name, const QString& body, Input input = Input::recorded);

    const QString& path() const { return m_path; }

    // The argument lists of every run so far, in order.
    QList<QStringList> recordedRuns() const;
    // The working folder of every run so far, in order.
    QStringList recordedWorkingFolders() const;
    // The standard input of every run so far, in order.
    QStringList recordedInputs() const;

private:
    QString m_path;
};

// A stand-in for an installed program that runs it, except that its first run as `name command …`
// waits, before the program starts, until the test lets it go: the test then knows that run is under
// way, however short the run or loaded the machine. The stand-in becomes the program, so the run's
// pid stays the same and a signal to it reaches the program.
class HeldRun {
public:
    HeldRun(const QString& folder, const QString& name, const QString& command, const QString& installed);
    // Lets a run that waits go, so that no stand-in outlives the test.
    ~HeldRun();
    HeldRun(const HeldRun&) = delete;
    HeldRun& operator=(const HeldRun&) = delete;

    const QString& path() const { return m_tool.path(); }

    // Handles events until the run waits; returns its pid, or 0 when none came within the time.
    pid_t waitUntilHeld(int timeoutMs = 120000) const;
    // Lets the waiting run go on.
    void release();

private:
    FakeTool m_tool;
    bool m_released = false;
};
