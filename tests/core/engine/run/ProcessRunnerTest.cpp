#include "core/base/CancellationError.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/engine/run/ProcessRunnerError.h"
#include "support/DescriptorsTaken.h"
#include "support/FakeTool.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <chrono>
#include <csignal>
#include <future>
#include <optional>
#include <thread>

namespace {

const QString kShell = QStringLiteral("/bin/sh");

ProcessResult runShell(const QString& script, const ProcessRunner::OutputHandler& handler = {},
                       const CancellationToken& token = {}) {
    return ProcessRunner::run(
        {.program = kShell, .arguments = {QStringLiteral("-c"), script}, .outputHandler = handler}, token);
}

TEST(ProcessRunner, ExitStatusesAreResults) {
    const ProcessResult quiet = runShell(QStringLiteral("exit 0"));
    EXPECT_EQ(quiet.status, 0);
    EXPECT_TRUE(quiet.output.isEmpty());
    EXPECT_TRUE(quiet.error.isEmpty());

    const ProcessResult failed = runShell(QStringLiteral("echo out; echo err >&2; exit 3"));
    EXPECT_EQ(failed.status, 3);
    EXPECT_EQ(failed.output, QStringLiteral("out\n"));
    EXPECT_EQ(failed.error, QStringLiteral("err\n"));
    EXPECT_EQ(failed.signal, 0);

    // A tool a signal ended is told from one that exited with the same status.
    for (const int signal : {SIGKILL, SIGSEGV}) {
        const ProcessResult killed = runShell(QStringLiteral("echo out; kill -%1 $$").arg(signal));
        EXPECT_EQ(killed.signal, signal);
        EXPECT_EQ(killed.status, 128 + signal);
        EXPECT_EQ(killed.output, QStringLiteral("out\n"));
    }
    EXPECT_EQ(runShell(QStringLiteral("exit 137")).signal, 0);
}

TEST(ProcessRunner, ArgumentsWorkingFolderAndEnvironmentReachTheTool) {
    TempTree tree;
    FakeTool tool(tree.root(), QStringLiteral("tool"),
                  QStringLiteral("pwd; echo \"$LC_ALL $TZ\"; if read line; then echo has-input; fi"));
    const QByteArray savedTimeZone = qgetenv("TZ");
    qunsetenv("TZ");
    const ProcessResult result =
        ProcessRunner::run({.program = tool.path(),
                            .arguments = {QStringLiteral("a b"), QStringLiteral("*"), QString()},
                            .workingFolder = tree.root()},
                           {});
    if (!savedTimeZone.isNull()) qputenv("TZ", savedTimeZone);
    EXPECT_EQ(result.output,
              QFileInfo(tree.root()).canonicalFilePath() + QStringLiteral("\nC.UTF-8 :/etc/localtime\n"));
    EXPECT_EQ(tool.recordedRuns(), (QList<QStringList>{{"a b", "*"}}));
}

// A password reaches the tool as one line, then end of file, so a tool that asks again cannot wait.
TEST(ProcessRunner, StandardInputHoldsOnlyTheGivenLine) {
    const auto input = [](const std::optional<QString>& line) {
        return ProcessRunner::run({.program = kShell,
                                   .arguments = {QStringLiteral("-c"), QStringLiteral("cat; cat; echo end")},
                                   .standardInputLine = line},
                                  {})
            .output;
    };
    EXPECT_EQ(input(std::nullopt), QStringLiteral("end\n"));
    EXPECT_EQ(input(QStringLiteral(u"秘密 -p")), QStringLiteral(u"秘密 -p\nend\n"));
}

TEST(ProcessRunner, LargeOutputOnBothStreamsDoesNotDeadlock) {
    // 8 MiB on each stream at once: a runner that drained one pipe at a time would stall here.
    const ProcessResult result = runShell(QStringLiteral(
        "head -c 8388608 /dev/zero | tr '\\0' a >&2 & head -c 8388608 /dev/zero | tr '\\0' b; wait"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output.size(), 8388608);
    EXPECT_EQ(result.error.size(), 8388608);
    EXPECT_EQ(result.output.count(QLatin1Char('b')), 8388608);
}

TEST(ProcessRunner, HandlerGetsOnlyNonEmptyChunks) {
    QStringList chunks;
    const auto collect = [&](const QString& chunk) { chunks << chunk; };
    runShell(QStringLiteral("printf '进度 10%%\\n'; printf 'x' >&2"), collect);
    for (const QString& chunk : chunks) EXPECT_FALSE(chunk.isEmpty());
    EXPECT_TRUE(chunks.join(QString()).contains(QStringLiteral(u"进度 10%")));
    EXPECT_TRUE(chunks.contains(QStringLiteral("x")));

    chunks.clear();
    const ProcessResult invalid =
        runShell(QStringLiteral("printf '\\377\\376'; echo ok >&2; exit 2"), collect);
    // Standard output is not valid UTF-8: it is kept, while the status and the other stream stand.
    EXPECT_EQ(invalid.output, QString(2, QChar::ReplacementCharacter));
    EXPECT_EQ(invalid.error, QStringLiteral("ok\n"));
    EXPECT_EQ(invalid.status, 2);
}

// A script whose interpreter is missing names it: the script itself is there.
TEST(ProcessRunner, MissingOrNonExecutableProgramFailsToLaunch) {
    TempTree tree;
    const QString plain = tree.writeFile(QStringLiteral("plain"), "#!/bin/sh\n");
    const QString orphan = tree.writeFile(QStringLiteral("orphan"), "#! /opt/gone/bin/perl -w\nexit 0\n");
    QFile::setPermissions(orphan, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const std::pair<QString, QString> cases[] = {
        {tree.path(QStringLiteral("missing")), QStringLiteral(u"无法启动外部工具：找不到文件或文件夹")},
        {plain, QStringLiteral(u"无法启动外部工具：没有运行权限")},
        {orphan, QStringLiteral(u"无法启动外部工具：找不到解释器“/opt/gone/bin/perl”")},
    };
    for (const auto& [program, message] : cases) {
        try {
            ProcessRunner::run({.program = program}, {});
            ADD_FAILURE() << "launched " << program.toStdString();
        } catch (const ProcessRunnerError& error) {
            EXPECT_EQ(error.kind(), ProcessRunnerError::Kind::launchFailed);
            EXPECT_EQ(error.message(), message);
        }
    }
}

// Every run is stopped for its silence alone: a tool whose process group prints, reads or computes all
// along finishes however long it takes, one that sleeps is stopped, whatever runs outside its group.
// The message does not name the program file.
TEST(ProcessRunner, OnlySilenceStopsATool) {
    ProcessRunner::setSilenceLimitForTesting(0.3);
    const auto restore = qScopeGuard([] { ProcessRunner::setSilenceLimitForTesting(std::nullopt); });
    TempTree tree;
    FakeTool steady(tree.root(), QStringLiteral("steadytool"),
                    QStringLiteral("i=0; while [ $i -lt 25 ]; do echo $i; i=$((i+1)); sleep 0.1; done"));
    FakeTool silent(tree.root(), QStringLiteral("slowtool"), QStringLiteral("echo started; exec sleep 30"));
    // The shell reads its lines one byte at a time and prints them all at the end.
    FakeTool reading(
        tree.root(), QStringLiteral("readingtool"),
        QStringLiteral("seq 25 > \"$0.lines\"; while read -r line; do sleep 0.1; done < \"$0.lines\"; "
                       "cat \"$0.lines\""));
    // Computes for a while, reading and printing nothing, then prints its lines.
    const QString compute = QStringLiteral("i=0; while [ $i -lt 2000000 ]; do i=$((i+1)); done");
    FakeTool computing(tree.root(), QStringLiteral("computingtool"), compute + QStringLiteral("; seq 25"));
    // Waits while a child of its child computes: the group works.
    FakeTool delegating(tree.root(), QStringLiteral("delegatingtool"),
                        QStringLiteral("( (") + compute + QStringLiteral("; seq 25); true); true"));
    // Sleeps while a process it started in a session of its own computes: that is not the tool's work.
    // Stopped, it stops that process too.
    FakeTool outside(tree.root(), QStringLiteral("outsidetool"),
                     QStringLiteral("setsid sh -c 'i=0; while [ $i -lt 50000000 ]; do i=$((i+1)); done' & "
                                    "outsider=$!; trap 'kill $outsider; exit 1' TERM; "
                                    "sleep 1 & wait $!; seq 25"));
    const auto stopped = [&](const FakeTool* tool) { return tool == &silent || tool == &outside; };
    for (const FakeTool* tool : {&steady, &silent, &reading, &computing, &delegating, &outside}) {
        try {
            const ProcessResult result = ProcessRunner::run({.program = tool->path()}, {});
            EXPECT_FALSE(stopped(tool)) << tool->path().toStdString() << " finished";
            EXPECT_EQ(result.output.count(QLatin1Char('\n')), 25);
        } catch (const ProcessRunnerError& error) {
            EXPECT_TRUE(stopped(tool)) << tool->path().toStdString();
            EXPECT_EQ(error.kind(), ProcessRunnerError::Kind::timedOut);
            EXPECT_EQ(error.message(), QStringLiteral(u"外部工具长时间没有响应，已停止"));
        }
    }
}

TEST(ProcessRunner, CancelBeforeLaunchStartsNothing) {
    TempTree tree;
    FakeTool tool(tree.root(), QStringLiteral("tool"), QString());
    CancellationToken token;
    token.cancel();
    EXPECT_THROW(ProcessRunner::run({.program = tool.path()}, token), CancellationError);
    EXPECT_TRUE(tool.recordedRuns().isEmpty());
}

// A killed process that nobody has reaped yet (no init in a container) still answers kill(pid, 0).
bool processIsAlive(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray fields = stat.readAll();
    return !fields.mid(fields.lastIndexOf(')') + 2, 1).startsWith('Z');
}

TEST(ProcessRunner, CancelDuringRunEndsTheWholeProcessGroup) {
    TempTree tree;
    const QString pidFile = tree.path(QStringLiteral("grandchild.pid"));
    CancellationToken token;
    std::thread canceller([&] {
        while (!QFileInfo::exists(pidFile) || QFileInfo(pidFile).size() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        token.cancel();
    });
    // The shell ignores SIGTERM, so only the SIGKILL after the grace period ends it.
    EXPECT_THROW(
        runShell(QStringLiteral("trap '' TERM; sleep 100 & echo $! > '%1'; wait").arg(pidFile), {}, token),
        CancellationError);
    canceller.join();

    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t grandchild = file.readAll().trimmed().toInt();
    ASSERT_GT(grandchild, 0);
    // SIGKILL is delivered asynchronously; give the grandchild a moment to die.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (processIsAlive(grandchild) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(processIsAlive(grandchild));
}

TEST(ProcessRunner, ExitedToolIsNotHeldUpByAGrandchildHoldingItsPipes) {
    const auto started = std::chrono::steady_clock::now();
    const ProcessResult result = runShell(QStringLiteral("echo done; sleep 5 & exit 0"));
    EXPECT_EQ(result.output, QStringLiteral("done\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

// Out of descriptors, two runs at once wait for them rather than fail: they run once descriptors are
// given back, and a cancelled one stops waiting.
TEST(ProcessRunner, LaunchesWaitForDescriptors) {
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "descriptors given back");
        CancellationToken token;
        std::optional<DescriptorsTaken> taken(std::in_place);
        std::future<ProcessResult> runs[] = {
            std::async(std::launch::async, [&] { return runShell(QStringLiteral("echo one"), {}, token); }),
            std::async(std::launch::async, [&] { return runShell(QStringLiteral("echo two"), {}, token); }),
        };
        // How long the shortage lasts decides nothing: a run that came after it finds descriptors.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (cancelled) token.cancel();
        taken.reset();
        for (std::future<ProcessResult>& run : runs) {
            if (cancelled) {
                EXPECT_THROW(run.get(), CancellationError);
            } else {
                EXPECT_EQ(run.get().status, 0);
            }
        }
    }
}

}  // namespace
