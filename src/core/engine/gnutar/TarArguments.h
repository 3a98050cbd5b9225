#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// GNU tar's command lines, a fixed system program started by absolute path. Argument strings are
// written here once and nowhere else.
namespace ArchiveTools {

inline const QString kTarPath = QStringLiteral("/usr/bin/tar");

namespace Tar {
std::optional<QString> locate();                 // kTarPath, when it is there
QStringList createGzip(const QString& archive);  // "-czf", <archive>
QStringList hiddenExclusions();                  // "--exclude=..." for dot-files and __MACOSX
QStringList endOfSwitches();                     // "--"

// Reading a TAR (its compression, if any, already unpacked). The archive is always a local file, even
// with a ":" in its name; names in tar's lines, its failures' included, are in C quoting.
// --list --verbose: one line per entry with its type and mode, owner, size, whole date and time and its
// name, in C quoting ("a\"b", a byte that is not UTF-8 as "\326"), so that no name can pass for the
// line's other fields or a link's " -> " target.
// decompression: what decompressor() gives, or nothing for tar's own (it recognises gzip, bzip2 and xz
// and runs their programs).
QStringList listArguments(const QString& archive, const QStringList& decompression = {});
// --extract into destination: the named entries (a folder with its contents, every entry when none is
// named), taken literally (no wildcards, no backslash escapes) after the end of switches. Owners and
// modes are the user's own, as root too: an archive never sets owners or set-user-ID bits here.
QStringList extractArguments(const QString& archive, const QString& destination,
                             const QStringList& entryPaths = {}, const QStringList& decompression = {});
// --use-compress-program: the compression layer of a compressed TAR decoded by 7-Zip (sevenZip) into
// tar's pipe, faster than gzip, bzip2 and xz decode it, and with no copy of the TAR inside. GNU tar
// splits the command into words (no shell) and adds "-d", which after "--" is one more name for the one
// item. The layer is the one the first bytes show (gzip, bzip2, xz or zstd); nothing for a file that shows
// none (a plain TAR, whatever its name), or for a program path that tar would split or expand.
QStringList decompressor(const QString& archive, const QString& sevenZip);
}  // namespace Tar

}  // namespace ArchiveTools
