#pragma once

#include <QString>
#include <optional>

// What every archive program's run shares: the password line it reads (its runs are stopped only for
// their silence, ProcessRunner). Each program's own switches live in its room (SevenZipArguments,
// UnrarArguments, InfoZipArguments, TarArguments).
namespace ArchiveTools {

// The line a 7-Zip or unrar run reads on standard input, and zip or unzip on their terminal
// (ProcessRunner): the password when it is present and not empty, else nothing, so the run's standard
// input is /dev/null. No argument list holds a password.
std::optional<QString> givenPassword(const std::optional<QString>& password);

}  // namespace ArchiveTools
