/*
 * Starts an Xvfb process for one test, reads the display it chose from its output, and terminates
 * it on destruction. atom interns a name on a given connection and returns the atom's value.
 */
#pragma once

#include <xcb/xcb.h>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <cstdlib>
#include <cstring>

// A private X server for one test; its display number is chosen by the server itself.
class XvfbServer {
public:
    ~XvfbServer() {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    bool start() {
        // With -displayfd 1, Xvfb writes its display number to standard output once it accepts
        // connections. TCP listening is off, and the screen is 640×480 at depth 24.
        m_process.start(kProgram, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        if (!m_process.waitForStarted(10000)) return false;
        // Waits for a whole line; for example, "3" becomes ":3".
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000)) return false;
        }
        m_display = ":" + QString::fromLatin1(m_process.readLine().trimmed());
        return true;
    }

    static bool available() { return !QStandardPaths::findExecutable(kProgram).isEmpty(); }
    const QString& display() const { return m_display; }

private:
    static inline const QString kProgram = "Xvfb";
    QProcess m_process;
    QString m_display;
};

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* answer =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, strlen(name), name), nullptr);
    const xcb_atom_t value = answer->atom;
    std::free(answer);
    return value;
}
