#pragma once

#include "core/engine/run/ProcessRunner.h"

#include <QString>
#include <optional>

// What every archive program's run shares: its time-outs and the password line it reads. Each
// program's own switches live in its room (SevenZipArguments, UnrarArguments, InfoZipArguments,
// TarArguments).
namespace ArchiveTools {

// Time-outs, in seconds. Creating, testing and extracting whole archives may take hours; one-entry
// previews must answer quickly; in-place edits sit in between. A listing prints all along however
// long the archive, so only its silence counts: a tool that stops printing is stuck.
inline constexpr double kLongRunTimeout = 86400;
inline constexpr ProcessRunner::TimeLimit kListingTimeout = ProcessRunner::TimeLimit::ofSilence(20);
inline constexpr double kPreviewTimeout = 20;
inline constexpr double kEditTimeout = 120;

// The line a 7-Zip or unrar run reads on standard input, and zip or unzip on their terminal
// (ProcessRunner): the password when it is present and not empty, else nothing, so the run's standard
// input is /dev/null. No argument list holds a password.
std::optional<QString> givenPassword(const std::optional<QString>& password);

}  // namespace ArchiveTools
