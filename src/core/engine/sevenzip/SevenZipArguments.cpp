/*
 * Builds 7-Zip command lines as QStringLists. Small functions return single switches, and each
 * command builder joins a command letter, its fixed switches, an optional name list, the end of
 * switches, and then the archive and entry names. Every switch, nameList included, must come
 * before endOfSwitches, because 7-Zip reads whatever follows "--" as names. The archive is always
 * the first name after it.
 */
#include "core/engine/sevenzip/SevenZipArguments.h"

#include "core/engine/run/CommandLocator.h"

#include <algorithm>

namespace ArchiveTools {

namespace SevenZip {

QStringList toolNames() { return {QStringLiteral("7zz")}; }

QStringList systemPaths() {
    // Every 7zz path is listed ahead of every 7z path.
    return {QStringLiteral("/usr/local/bin/7zz"), QStringLiteral("/usr/bin/7zz"),
            QStringLiteral("/usr/local/bin/7z"), QStringLiteral("/usr/bin/7z")};
}

std::optional<QString> locate() { return CommandLocator::firstBundledOrExisting(toolNames(), systemPaths()); }

QStringList endOfSwitches() { return {QStringLiteral("-spd"), QStringLiteral("--")}; }

QString outputHere() { return QStringLiteral("-o."); }

// For example, threads(4) gives "-mmt=4".
QString threads(int count) { return QStringLiteral("-mmt=") + QString::number(count); }

QStringList technicalListArguments(const QString& archive) {
    return QStringList{QStringLiteral("l"), QStringLiteral("-slt")} << endOfSwitches() << archive;
}

QStringList plainListArguments(const QString& archive) {
    return QStringList{QStringLiteral("l")} << endOfSwitches() << archive;
}

std::optional<QStringList> lineFeedListArguments(const QString& archive) {
    // This list leaves out -spd, because -spd would make the "-ir!" pattern literal. That leaves
    // the archive path open to wildcard reading, so a path such as "a*.7z" or "a?.7z" gives
    // nullopt.
    if (archive.contains(QLatin1Char('*')) || archive.contains(QLatin1Char('?'))) return std::nullopt;
    return QStringList{QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ir!*\n*"),
                       QStringLiteral("--"), archive};
}

QStringList exactListArguments(const QString& archive, const QString& entryPath) {
    return QStringList{QStringLiteral("l"), QStringLiteral("-slt")} << endOfSwitches() << archive
                                                                    << entryPath;
}

QString linkChecks(bool off) { return off ? QStringLiteral("-snld20") : QStringLiteral("-snld"); }

QStringList extractEntriesArguments(const QString& archive, const QStringList& entryPaths, bool linkChecksOff,
                                    const QStringList& nameList) {
    // nameList holds switches, so it goes before endOfSwitches. The entry paths come after the
    // archive.
    return QStringList{QStringLiteral("x"), outputHere(), QStringLiteral("-y"), linkChecks(linkChecksOff)}
           << nameList << endOfSwitches() << archive << entryPaths;
}

QString workFolder(const QString& folder) { return QStringLiteral("-w") + folder; }

QStringList addArguments(const QString& archive, const QString& type, const QStringList& items,
                         const QString& editedArchive, const QStringList& encryption,
                         const QStringList& nameList) {
    // For example, addArguments("a.zip", "zip", {"/x/f"}, "/t/n.zip") gives: a -tzip -u-
    // -u!/t/n.zip -spd -- a.zip /x/f.
    return QStringList{QStringLiteral("a"), QStringLiteral("-t") + type, QStringLiteral("-u-"),
                       QStringLiteral("-u!") + editedArchive}
           << encryption << nameList << endOfSwitches() << archive << items;
}

QStringList deleteArguments(const QString& archive, const QStringList& entryPaths, const QString& workFolder,
                            const QStringList& nameList) {
    // The call is qualified because the parameter workFolder hides the function of the same name
    // here.
    return QStringList{QStringLiteral("d"), SevenZip::workFolder(workFolder)} << nameList << endOfSwitches()
                                                                              << archive << entryPaths;
}

QStringList extractArguments(const QString& archive, int threadCount, bool linkChecksOff) {
    // std::max turns a thread count of 0 or below into "-mmt=1".
    return QStringList{QStringLiteral("x"), outputHere(), QStringLiteral("-y"), linkChecks(linkChecksOff),
                       threads(std::max(threadCount, 1))}
           << endOfSwitches() << archive;
}

QStringList printEntriesArguments(const QString& archive, const QStringList& entryPaths,
                                  const QStringList& nameList) {
    return QStringList{QStringLiteral("x"), QStringLiteral("-so")} << nameList << endOfSwitches() << archive
                                                                   << entryPaths;
}

QString addCommand() { return QStringLiteral("a"); }

QString archiveType(CompressionFormat format) {
    // Every format other than zip maps to "-t7z".
    return format == CompressionFormat::zip ? QStringLiteral("-tzip") : QStringLiteral("-t7z");
}

QString level(CompressionLevel level) {
    return QStringLiteral("-mx=") + QString::number(CompressionLevels::sevenZipLevelNumber(level));
}

QStringList progressSwitches() { return {QStringLiteral("-bsp1")}; }

QString storeLinks() { return QStringLiteral("-snl"); }

QString lzma2Method() { return QStringLiteral("-m0=lzma2"); }

// The trailing 'b' makes the number a count of bytes. For example, volumeSize(1048576) gives
// "-v1048576b".
QString volumeSize(qint64 bytes) { return QStringLiteral("-v") + QString::number(bytes) + QLatin1Char('b'); }

QString headerEncryptionOff() { return QStringLiteral("-mhe=off"); }

QString askPassword() { return QStringLiteral("-p"); }

QString zipCryptoMethod() { return QStringLiteral("-mem=ZipCrypto"); }

QStringList hiddenExclusions() { return {QStringLiteral("-xr!.*"), QStringLiteral("-xr!__MACOSX")}; }

// This goes after hiddenExclusions in place of endOfSwitches, so that their "-xr!" wildcards stay
// in effect.
QStringList endOfSwitchesKeepingWildcards() { return {QStringLiteral("--")}; }

QStringList testArguments(const QString& archive, const QStringList& entryPaths,
                          const QStringList& nameList) {
    // With no entryPaths the line ends at the archive, so 7-Zip tests every entry.
    return QStringList{QStringLiteral("t")} << nameList << endOfSwitches() << archive << entryPaths;
}

}  // namespace SevenZip

}  // namespace ArchiveTools
