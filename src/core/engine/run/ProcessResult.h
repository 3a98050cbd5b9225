#pragma once

#include <QByteArray>
#include <QString>

// What one tool run left behind, as the runner saw it. The runner never interprets the status, and
// nothing changes it afterwards: a program's driver gives its verdict beside it (ToolRun).
struct ProcessResult {
    int status = 0;
    QString output;
    QString error;
    // Standard output as printed, only when it was not all UTF-8 (output then shows U+FFFD for each
    // byte that was not): names a tool printed in an archive's own encoding can go back to it.
    QByteArray outputBytes = {};
    // The signal that ended the tool (killed from outside, crashed), 0 when it exited; status is then
    // 128 plus the signal, as a shell reports it.
    int signal = 0;
};
