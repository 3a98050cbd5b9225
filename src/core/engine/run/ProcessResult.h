#pragma once

#include "core/engine/driver/ToolProgram.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What one tool run left behind. The runner never interprets the status; callers do.
struct ProcessResult {
    int status = 0;
    QString output;
    QString error;
    // Standard output as printed, only when it was not all UTF-8 (output then shows U+FFFD for each
    // byte that was not): names a tool printed in an archive's own encoding can go back to it.
    QByteArray outputBytes = {};
    // The archive program that ran, set by its driver (SevenZipTool, UnrarTool, InfoZipTool, TarTool):
    // a run is read only for its own program's words.
    std::optional<ToolProgram> program = std::nullopt;
    // Set by the driver where its program's words leave a wrong password or damage open and its own
    // listing shows that the password decides (UnrarTool): a password problem.
    bool failedOnPassword = false;
    // The program prints its own words on standard error alone, and on standard output only what the
    // archive holds (its comment, entry names, listing rows), which the failure rules never read (unzip).
    bool wordsOnStandardErrorOnly = false;
    // The signal that ended the tool (killed from outside, crashed), 0 when it exited; status is then
    // 128 plus the signal, as a shell reports it.
    int signal = 0;
};
