#pragma once

#include "core/base/CompressionFormat.h"
#include "core/base/CompressionLevel.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

// 7-Zip's command lines: where it is found and the switches the engine passes it. Argument strings
// are written here once and nowhere else.
namespace ArchiveTools {

namespace SevenZip {
QStringList toolNames();
QStringList systemPaths();
std::optional<QString> locate();

// Names after these are never read as switches, wildcards or list files.
QStringList endOfSwitches();  // "-spd", "--"
QString threads(int count);   // -mmt=<count>
// -o.: 7-Zip puts the archive's name in place of every "*" of an output folder, so it is run in the
// destination instead and writes to its working folder, whatever the destination's name holds.
QString outputHere();

// Each list below puts the end of switches before the archive, so that entry names are taken
// literally: "*.txt" is that one entry, not a wildcard. 7-Zip asks for a password on standard input
// when the archive needs one; a bare "-p" would mean the empty password there. nameList, where taken,
// is the switches of a SevenZipNameList, which names the entries instead of entryPaths.

// l -slt: the technical listing, one block of "key = value" lines per entry.
QStringList technicalListArguments(const QString& archive);
// l: the plain listing, one row per entry between two dashed lines.
QStringList plainListArguments(const QString& archive);
// l -slt of the entries with a line feed in a name of their path, which 7-Zip prints as "_"; the
// pattern is a wildcard, and so is the archive path then: nothing for a path holding one.
std::optional<QStringList> lineFeedListArguments(const QString& archive);
// l -slt of the entry named exactly entryPath, with what lies below it.
QStringList exactListArguments(const QString& archive, const QString& entryPath);
// -snld, or -snld20 with linkChecksOff: see extractArguments.
QString linkChecks(bool off);
// x: extracts the named entries (a folder with its contents) with their paths into the working folder,
// overwriting without asking; links as extractArguments restores them.
QStringList extractEntriesArguments(const QString& archive, const QStringList& entryPaths,
                                    bool linkChecksOff = false, const QStringList& nameList = {});
// -w<folder>: where an update writes the new archive under a temporary name before it replaces the
// old one (else beside the archive, where a killed run would leave it).
QString workFolder(const QString& folder);
// a: adds items named by full path, each stored under its own name at the top level; type is "zip"
// or "7z". The archive with them is written to editedArchive (-u- -u!<file>), a new file, and the
// archive, where there is one, is only read. encryption: the switches that encrypt what is added
// (SevenZipTool::addedEncryption), or none.
QStringList addArguments(const QString& archive, const QString& type, const QStringList& items,
                         const QString& editedArchive, const QStringList& encryption = {},
                         const QStringList& nameList = {});
// d: deletes the named entries with what the name list leaves in; the temporary archive goes to
// workFolder.
QStringList deleteArguments(const QString& archive, const QStringList& entryPaths, const QString& workFolder,
                            const QStringList& nameList = {});
// x: extracts archive with its folders into the working folder (outputHere), overwriting without asking;
// a count below 1 means one thread. Links whose targets climb with ".." are restored as long as they stay
// inside the destination (-snld); 7-Zip refuses the others, and the caller checks every link again. With
// linkChecksOff (-snld20) 7-Zip restores every link, one through another link included: only for an
// archive whose listing was proved safe (SevenZipLinkChains).
QStringList extractArguments(const QString& archive, int threadCount, bool linkChecksOff = false);
// x -so: writes the named entries' data to standard output, in archive order; a link's data is its
// target.
QStringList printEntriesArguments(const QString& archive, const QStringList& entryPaths,
                                  const QStringList& nameList = {});

// Creating archives: "a", "-t<type>", "-mx=<n>"; formats other than zip and sevenZip have no 7-Zip type.
QString addCommand();
QString archiveType(CompressionFormat format);
QString level(CompressionLevel level);
// "-bsp1": percentages on standard output. No file log: a line per file through the pipe makes a
// compression of many small files a sixth slower, and progress reads the percentages alone.
QStringList progressSwitches();
QString storeLinks();              // -snl: a symbolic link is stored as a link, never followed
QString lzma2Method();             // -m0=lzma2
QString volumeSize(qint64 bytes);  // -v<bytes>b
QString headerEncryptionOff();     // -mhe=off
// "-p": on creation, 7-Zip then reads the password from standard input.
QString askPassword();
QString zipCryptoMethod();  // -mem=ZipCrypto: the ZIP encryption every unzip opens
// Leaves out dot-files and __MACOSX at every depth. These are wildcards, which -spd would switch off,
// so names that follow them are protected by "--" alone: only names that are not read as wildcards
// may follow them.
QStringList hiddenExclusions();
QStringList endOfSwitchesKeepingWildcards();  // "--"

// t: tests the named entries (every entry when none is named), writing nothing.
QStringList testArguments(const QString& archive, const QStringList& entryPaths = {},
                          const QStringList& nameList = {});
}  // namespace SevenZip

}  // namespace ArchiveTools
