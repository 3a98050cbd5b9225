#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// The command lines of Info-ZIP's zip and unzip, fixed system programs started by absolute path.
// Argument strings are written here once and nowhere else.
namespace ArchiveTools {

inline const QString kZipPath = QStringLiteral("/usr/bin/zip");
inline const QString kUnzipPath = QStringLiteral("/usr/bin/unzip");

// Info-ZIP's zip and unzip have no end of switches and read entry names as wildcard patterns.
namespace InfoZip {
// A name these programs would take for a switch; callers refuse it.
bool isReadAsSwitch(const QString& name);
// The pattern that matches exactly this name.
QString literalPattern(const QString& name);
// The pattern that matches exactly this entry name: in an entry pattern "\" is an escape as well.
QString entryPattern(const QString& name);
}  // namespace InfoZip

// unzip asks for a password on its terminal when an entry needs one.
namespace Unzip {
std::optional<QString> locate();  // kUnzipPath, when it is there
// Extracts archive into destination, overwriting without asking.
QStringList extractArguments(const QString& archive, const QString& destination);
// -l: one line per entry with length, date, time and name; quietly (-q), without the archive's comment,
// which unzip would print as stored ahead of the rows, in their form if it likes.
QStringList listArguments(const QString& archive);
// Extracts one entry with its path into destination, overwriting.
QStringList extractEntryArguments(const QString& archive, const QString& entryPath,
                                  const QString& destination);
}  // namespace Unzip

namespace Zip {
std::optional<QString> locate();  // kZipPath, when it is there
// -b <workFolder> -d: deletes the named entries (ArchiveDriver::remove), writing the temporary archive
// in workFolder.
QStringList deleteArguments(const QString& archive, const QStringList& entryPaths, const QString& workFolder);

// -r -X -y -e -b <workFolder>: adds the items named relative to the working folder, each with
// everything below it, encrypted with the password zip asks for on its terminal: into `into`, read from
// `from` (-O) where that is another file.
QStringList addArguments(const QString& from, const QString& into, const QStringList& names,
                         const QString& workFolder);

// Creating archives. zip takes existing names literally, and "--" ends its switches.
QStringList recursiveWithoutExtraAttributes();  // "-r", "-X"
QStringList storeLinks();                       // "-y": a symbolic link is stored as a link
QStringList encrypt();                          // "-e": asks for the password twice on the terminal
QStringList split(const QString& volumeSize);   // "-s", <size>
// Ends a preceding "-x" list as well as the switches, so these come before it.
QStringList hiddenExclusions();  // "-x", "*/.*", ".*", "*/__MACOSX/*", "__MACOSX/*"
QStringList endOfSwitches();     // "--"
}  // namespace Zip

}  // namespace ArchiveTools
