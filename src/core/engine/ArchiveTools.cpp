/*
 * Builds the command lines for the outside archive programs (7-Zip, Info-ZIP's zip and unzip, tar
 * and unrar) and finds their executables through CommandLocator. Each function returns one switch
 * or a whole argument list; callers assemble them and start the program, so nothing here runs a
 * process. Names of archives and entries follow an end-of-switches marker, so a name that starts
 * with "-" is read as a name. No list holds a password: the 7-Zip, zip and unrar lists only carry
 * the switch that makes the program ask for one, and givenPassword decides whether there is one to
 * give.
 */
#include "core/engine/ArchiveTools.h"

#include "core/base/ArchiveFormat.h"
#include "core/engine/run/CommandLocator.h"
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace ArchiveTools {

// An empty string counts as no password, so every caller that tests the result treats "" and
// nullopt alike; a non-empty password comes back unchanged.
std::optional<QString> givenPassword(const std::optional<QString>& password) {
    if (!password || password->isEmpty()) return std::nullopt;
    return password;
}

namespace SevenZip {

// Only "7zz" is searched for among bundled programs, while systemPaths also accepts the older "7z"
// name.
QStringList toolNames() { return {QStringLiteral("7zz")}; }

// Tried in this order, so 7zz in either folder wins over 7z in either folder.
QStringList systemPaths() {
    return {QStringLiteral("/usr/local/bin/7zz"), QStringLiteral("/usr/bin/7zz"),
            QStringLiteral("/usr/local/bin/7z"), QStringLiteral("/usr/bin/7z")};
}

// The bundled name is tried first, then these fixed paths; nullopt when none is found.
std::optional<QString> locate() { return CommandLocator::firstBundledOrExisting(toolNames(), systemPaths()); }

// -spd turns off 7-Zip's wildcard matching and "--" ends switch parsing, so "a*.txt" or "-x" after
// it is taken literally; every 7-Zip list here ends its switches with these two, except
// lineFeedListArguments and users of endOfSwitchesKeepingWildcards.
QStringList endOfSwitches() { return {QStringLiteral("-spd"), QStringLiteral("--")}; }

// 7-Zip takes the folder glued to the switch with no space: "/tmp/out" gives "-o/tmp/out".
QString outputFolder(const QString& folder) { return QStringLiteral("-o") + folder; }

// No clamping here: threads(4) gives "-mmt=4", and extractArguments is what keeps the count at 1
// or more.
QString threads(int count) { return QStringLiteral("-mmt=") + QString::number(count); }

// -slt asks for the technical listing, one property per line, which is easier to read field by
// field than the plain table.
QStringList technicalListArguments(const QString& archive) {
    return QStringList{QStringLiteral("l"), QStringLiteral("-slt")} << endOfSwitches() << archive;
}

QStringList plainListArguments(const QString& archive) {
    return QStringList{QStringLiteral("l")} << endOfSwitches() << archive;
}

// This list leaves out -spd on purpose so the include pattern stays a wildcard that keeps only
// entries whose names hold a line feed; with wildcards on, an archive name holding * or ? would
// itself be read as a pattern, so such a name gets nullopt instead of a list.
std::optional<QStringList> lineFeedListArguments(const QString& archive) {
    if (archive.contains(QLatin1Char('*')) || archive.contains(QLatin1Char('?'))) return std::nullopt;
    return QStringList{QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ir!*\n*"),
                       QStringLiteral("--"), archive};
}

// The off flag picks the -snld20 form of the link-check switch, otherwise plain -snld.
QString linkChecks(bool off) { return off ? QStringLiteral("-snld20") : QStringLiteral("-snld"); }

// "x" keeps each entry's folder path and -y answers yes to every question, so a run never stops
// waiting on input; nameList goes before the end of switches, while the entry paths come after the
// archive and are read as literal names.
QStringList extractEntriesArguments(const QString& archive, const QStringList& entryPaths,
                                    const QString& destination, bool linkChecksOff,
                                    const QStringList& nameList) {
    return QStringList{QStringLiteral("x"), outputFolder(destination), QStringLiteral("-y"),
                       linkChecks(linkChecksOff)}
           << nameList << endOfSwitches() << archive << entryPaths;
}

// Glued like -o: the folder 7-Zip uses for the temporary archive it writes while updating one in
// place.
QString workFolder(const QString& folder) { return QStringLiteral("-w") + folder; }

// type is the bare format name, as "zip", which becomes "-tzip"; the order is command, type, work
// folder, encryption switches, name list, end of switches, archive, then the items to add.
QStringList addArguments(const QString& archive, const QString& type, const QStringList& items,
                         const QString& workFolder, const QStringList& encryption,
                         const QStringList& nameList) {
    return QStringList{QStringLiteral("a"), QStringLiteral("-t") + type, SevenZip::workFolder(workFolder)}
           << encryption << nameList << endOfSwitches() << archive << items;
}

// For "7z" the prompt goes with header encryption off, so entry names stay listable without the
// password; for other types the first word of zipMethod picks the cipher: "AES-256 Deflate" gives
// "-p" and "-mem=AES256". A method not in the table, or an empty one, gives nullopt.
std::optional<QStringList> addedEncryption(const QString& type, const QString& zipMethod) {
    if (type == QStringLiteral("7z")) return QStringList{askPassword(), headerEncryptionOff()};
    // The listing's names of the methods -mem takes.
    static const std::pair<QLatin1String, QLatin1String> kZipMethods[] = {
        {QLatin1String("AES-256"), QLatin1String("AES256")},
        {QLatin1String("AES-192"), QLatin1String("AES192")},
        {QLatin1String("AES-128"), QLatin1String("AES128")},
        {QLatin1String("ZipCrypto"), QLatin1String("ZipCrypto")}};
    // The text before the first space, or the whole string when it has none.
    const QString cipher = zipMethod.section(QLatin1Char(' '), 0, 0);
    for (const auto& [listed, switchValue] : kZipMethods) {
        if (cipher == listed) return QStringList{askPassword(), QStringLiteral("-mem=") + switchValue};
    }
    return std::nullopt;
}

// "d" deletes the named entries; the work folder holds the rewritten archive until it replaces the
// old one.
QStringList deleteArguments(const QString& archive, const QStringList& entryPaths, const QString& workFolder,
                            const QStringList& nameList) {
    return QStringList{QStringLiteral("d"), SevenZip::workFolder(workFolder)} << nameList << endOfSwitches()
                                                                              << archive << entryPaths;
}

// std::max keeps the count at least 1: a threadCount of 0 or -3 still gives "-mmt=1".
QStringList extractArguments(const QString& archive, const QString& destination, int threadCount,
                             bool linkChecksOff) {
    return QStringList{QStringLiteral("x"), outputFolder(destination), QStringLiteral("-y"),
                       linkChecks(linkChecksOff), threads(std::max(threadCount, 1))}
           << endOfSwitches() << archive;
}

// -so writes the extracted bytes to standard output instead of files, so the caller reads the
// entries' content from the pipe.
QStringList printEntriesArguments(const QString& archive, const QStringList& entryPaths,
                                  const QStringList& nameList) {
    return QStringList{QStringLiteral("x"), QStringLiteral("-so")} << nameList << endOfSwitches() << archive
                                                                   << entryPaths;
}

QString addCommand() { return QStringLiteral("a"); }

// Only zip maps to -tzip; every other format, rar and tarGzip included, yields -t7z.
QString archiveType(CompressionFormat format) {
    return format == CompressionFormat::zip ? QStringLiteral("-tzip") : QStringLiteral("-t7z");
}

// The number comes from CompressionLevels::sevenZipLevelNumber; a level it maps to 5 gives
// "-mx=5".
QString level(CompressionLevel level) {
    return QStringLiteral("-mx=") + QString::number(CompressionLevels::sevenZipLevelNumber(level));
}

// -bsp1 sends the progress percentages to standard output, where a reader of the run can pick them
// up.
QStringList progressSwitches() { return {QStringLiteral("-bsp1")}; }

// -snl stores symbolic links as links instead of the files they point to.
QString storeLinks() { return QStringLiteral("-snl"); }

QString lzma2Method() { return QStringLiteral("-m0=lzma2"); }

// Given in bytes with the "b" suffix, so no unit rounding happens: 1048576 gives "-v1048576b".
QString volumeSize(qint64 bytes) { return QStringLiteral("-v") + QString::number(bytes) + QLatin1Char('b'); }

QString headerEncryptionOff() { return QStringLiteral("-mhe=off"); }

QString askPassword() { return QStringLiteral("-p"); }

QString zipCryptoMethod() { return QStringLiteral("-mem=ZipCrypto"); }

// True only when every character is below 0x80, that is ASCII; an empty password passes.
// CompressionService::compressZip hands any other password to zip instead of 7-Zip.
bool takesZipPassword(const QString& password) {
    return std::all_of(password.begin(), password.end(),
                       [](QChar character) { return character.unicode() < 0x80; });
}

// -xr! excludes by wildcard at every depth: names starting with a dot and __MACOSX folders
// wherever they sit.
QStringList hiddenExclusions() { return {QStringLiteral("-xr!.*"), QStringLiteral("-xr!__MACOSX")}; }

// Without -spd, 7-Zip reads these two characters in a name as wildcards.
bool isReadAsWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// Only "--", without -spd, so the names after it still match as wildcards.
QStringList endOfSwitchesKeepingWildcards() { return {QStringLiteral("--")}; }

// "t" tests the archive, or only the entries named, in the same order of parts as the other lists.
QStringList testArguments(const QString& archive, const QStringList& entryPaths,
                          const QStringList& nameList) {
    return QStringList{QStringLiteral("t")} << nameList << endOfSwitches() << archive << entryPaths;
}

}  // namespace SevenZip

namespace InfoZip {

// A name starting with "-" would be taken by zip or unzip as an option.
bool isReadAsSwitch(const QString& name) { return name.startsWith(QLatin1Char('-')); }

// A pattern character inside brackets stands for itself.
QString literalPattern(const QString& name) {
    // Each "[", "*" and "?" is wrapped in brackets and all other characters pass as they are:
    // "a[1]*.zip" becomes "a[[]1][*].zip".
    QString literal;
    for (const QChar character : name) {
        const bool special =
            character == QLatin1Char('[') || character == QLatin1Char('*') || character == QLatin1Char('?');
        literal += special ? QLatin1Char('[') + character + QLatin1Char(']') : QString(character);
    }
    return literal;
}

// After the bracket wrapping each backslash is doubled, so "a\b" becomes "a\\b" and the backslash
// is matched as itself.
QString entryPattern(const QString& name) {
    return literalPattern(name).replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

}  // namespace InfoZip

namespace Unzip {

// Only the fixed path kUnzipPath is tried; there is no bundled unzip.
std::optional<QString> locate() { return CommandLocator::firstExisting({kUnzipPath}); }

// -o overwrites without asking; the archive path is made absolute and literal, and the folder
// after -d is made absolute too.
QStringList extractArguments(const QString& archive, const QString& destination) {
    return QStringList{QStringLiteral("-o")} << InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())
                                             << QStringLiteral("-d")
                                             << QFileInfo(destination).absoluteFilePath();
}

// unzip also reads the archive's own name as a pattern: a[1].zip could open its neighbour a1.zip.
QStringList listArguments(const QString& archive) {
    return {QStringLiteral("-l"), InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())};
}

// The entry path becomes a literal pattern, so a name holding "*" or "[" extracts only itself; the
// destination is passed as given.
QStringList extractEntryArguments(const QString& archive, const QString& entryPath,
                                  const QString& destination) {
    return QStringList{QStringLiteral("-o")} << InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())
                                             << InfoZip::entryPattern(entryPath) << QStringLiteral("-d")
                                             << destination;
}

}  // namespace Unzip

namespace Zip {

// Only the fixed path kZipPath is tried.
std::optional<QString> locate() { return CommandLocator::firstExisting({kZipPath}); }

QStringList deleteArguments(const QString& archive, const QStringList& entryPaths,
                            const QString& workFolder) {
    // -b names the folder for zip's temporary archive and -d deletes the matching entries from the
    // archive that follows.
    QStringList arguments{QStringLiteral("-b"), workFolder, QStringLiteral("-d"), archive};
    // zip matches a folder's name to its own entry ("docs/") only with the "/", and "*" spans "/".
    for (const QString& path : entryPaths) {
        const QString pattern = InfoZip::entryPattern(path);
        arguments << pattern << pattern + QStringLiteral("/*");
    }
    return arguments;
}

// -r recurses into folders and -X leaves out extra file attributes.
QStringList recursiveWithoutExtraAttributes() { return {QStringLiteral("-r"), QStringLiteral("-X")}; }

// -y stores symbolic links as links.
QStringList storeLinks() { return {QStringLiteral("-y")}; }

// -e makes zip encrypt and ask for the password itself.
QStringList encrypt() { return {QStringLiteral("-e")}; }

QStringList split(const QString& volumeSize) { return {QStringLiteral("-s"), volumeSize}; }

// Worked cases: 2147483648 bytes divides by a GiB and gives "2g"; 1610612736 divides by a MiB and
// gives "1536m"; 10000000000 gives 9765625 KiB, within seven digits, so "9765625k"; 20000000000
// gives 19531250 KiB, too many digits, so "19073m", rounded down.
QString volumeSize(qint64 bytes) {
    constexpr qint64 kKiB = Q_INT64_C(1) << 10;
    constexpr qint64 kMiB = Q_INT64_C(1) << 20;
    constexpr qint64 kGiB = Q_INT64_C(1) << 30;
    // zip reads at most seven digits ("10000000k" is a bad split size), so a size beyond that many KiB
    // is given in whole MiB, rounded down as the KiB are: no volume is larger than asked.
    constexpr qint64 kLargestNumber = 9999999;
    // Checked before any unit is picked, so a size under
    // SplitCompressionPlanner::kZipSmallestVolume gives no switch at all.
    if (bytes < SplitCompressionPlanner::kZipSmallestVolume) throw SplitCompressionError::zipVolumeTooSmall();
    // Tried first, so a whole number of GiB always gives the shortest form.
    if (bytes % kGiB == 0) return QString::number(bytes / kGiB) + QLatin1Char('g');
    if (bytes % kMiB != 0 && bytes / kKiB <= kLargestNumber)
        return QString::number(bytes / kKiB) + QLatin1Char('k');
    return QString::number(bytes / kMiB) + QLatin1Char('m');
}

QStringList hiddenExclusions() {
    return {QStringLiteral("-x"), QStringLiteral("*/.*"), QStringLiteral(".*"),
            QStringLiteral("*/__MACOSX/*"), QStringLiteral("__MACOSX/*")};
}

QStringList endOfSwitches() { return {QStringLiteral("--")}; }

}  // namespace Zip

namespace Tar {

std::optional<QString> locate() { return CommandLocator::firstExisting({kTarPath}); }

// -c creates, -z gzips and -f takes the next argument as the archive, which is why the archive
// follows directly.
QStringList createGzip(const QString& archive) { return {QStringLiteral("-czf"), archive}; }

QStringList hiddenExclusions() {
    return {QStringLiteral("--exclude=*/.*"), QStringLiteral("--exclude=.*"),
            QStringLiteral("--exclude=*/__MACOSX"), QStringLiteral("--exclude=__MACOSX")};
}

QStringList endOfSwitches() { return {QStringLiteral("--")}; }

namespace {

// Names in C quoting, in a listing and in the failures alike (ExtractionSteps reads them so).
QStringList readingSwitches(const QString& archive) {
    // --force-local keeps a name holding ":" from being read as a remote host, and --file= glued
    // to the name keeps an archive named "-x" from being read as an option.
    return {QStringLiteral("--quoting-style=c"), QStringLiteral("--force-local"),
            QStringLiteral("--file=") + archive};
}

}  // namespace

QStringList listArguments(const QString& archive, const QStringList& decompression) {
    // Long lines with full timestamps and numeric owners; decompression is what decompressor
    // returned, empty or one --use-compress-program switch.
    return QStringList{QStringLiteral("--list"), QStringLiteral("--verbose"), QStringLiteral("--full-time"),
                       QStringLiteral("--numeric-owner")} +
           readingSwitches(archive) + decompression;
}

QStringList extractArguments(const QString& archive, const QString& destination,
                             const QStringList& entryPaths, const QStringList& decompression) {
    // --no-same-owner and --no-same-permissions leave the extracted files owned by the user
    // running tar, under the usual permissions; --no-wildcards and --no-unquote make each entry
    // path after "--" match only itself.
    return QStringList{QStringLiteral("--extract")} + readingSwitches(archive) + decompression +
           QStringList{QStringLiteral("--directory=") + destination, QStringLiteral("--no-same-owner"),
                       QStringLiteral("--no-same-permissions"), QStringLiteral("--no-wildcards"),
                       QStringLiteral("--no-unquote")} +
           endOfSwitches() + entryPaths;
}

// A gzip layer with sevenZip "/usr/bin/7zz" gives "--use-compress-program=/usr/bin/7zz e -si -so
// -tgzip -bd -- *", so 7-Zip unpacks that layer from standard input to standard output.
QStringList decompressor(const QString& archive, const QString& sevenZip) {
    // Letters, digits and "/._+@-" only, at least one of them; a path with a space or quote does
    // not match.
    static const QRegularExpression plainPath(QStringLiteral("^[A-Za-z0-9/._+@-]+$"));
    // The layer the bytes show, whatever the name says: a plain TAR may keep its .tar.gz name.
    const ArchiveFormat::Signature layer =
        ArchiveFormat::fileSignature(archive).value_or(ArchiveFormat::Signature::none);
    const char* type = layer == ArchiveFormat::Signature::gzip    ? "gzip"
                       : layer == ArchiveFormat::Signature::bzip2 ? "bzip2"
                       : layer == ArchiveFormat::Signature::xz    ? "xz"
                       : layer == ArchiveFormat::Signature::zstd  ? "zstd"
                                                                  : nullptr;
    // No switch when the bytes show none of the four layers, or when the 7-Zip path holds any
    // other character.
    if (!type || !plainPath.match(sevenZip).hasMatch()) return {};
    return {QStringLiteral("--use-compress-program=%1 e -si -so -t%2 -bd -- *")
                .arg(sevenZip, QLatin1String(type))};
}

}  // namespace Tar

namespace Rar {

QStringList toolNames() { return {QStringLiteral("unrar")}; }

// Debian calls the real RARLAB program unrar-nonfree; plain unrar may be a free clone with another
// command line, so it comes last.
QStringList systemPaths() {
    return {QStringLiteral("/usr/local/bin/unrar"), QStringLiteral("/usr/bin/unrar-nonfree"),
            QStringLiteral("/usr/bin/unrar")};
}

std::optional<QString> locate() { return CommandLocator::firstBundledOrExisting(toolNames(), systemPaths()); }

// unrar reads "*" and "?" in the archive name as wildcards.
bool isReadAsWildcard(const QString& archive) {
    return archive.contains(QLatin1Char('*')) || archive.contains(QLatin1Char('?'));
}

QStringList passwordSwitches(const std::optional<QString>& password) {
    // Bare -p makes unrar ask for the password; -p- tells it not to ask, so an encrypted archive
    // fails instead of waiting on input.
    return {givenPassword(password) ? QStringLiteral("-p") : QStringLiteral("-p-")};
}

// Overwrite without asking, and answer every other question yes: a write that fails (a full disk) then
// ends the run with unrar's own words and status 5, where its "[R]etry, [A]bort" question would read the
// end of standard input and stop the run with 255 and the words run together.
QStringList extractionSwitches(const std::optional<QString>& password) {
    return QStringList{QStringLiteral("x"), QStringLiteral("-o+"), QStringLiteral("-y")}
           << passwordSwitches(password);
}

QStringList extractArguments(const QString& archive, const QString& destination,
                             const std::optional<QString>& password) {
    // The destination ends in "/" so unrar takes it as the folder to extract into.
    return extractionSwitches(password) << QStringLiteral("--") << archive << destination + QLatin1Char('/');
}

// A list file of names, read as UTF-8 whatever the locale.
QStringList listFileSwitches(const QString& listFile) {
    return {QStringLiteral("-scfl"), QStringLiteral("-n@") + listFile};
}

QStringList testArguments(const QString& archive, const std::optional<QString>& password,
                          const std::optional<QString>& listFile) {
    // With a list file only the named entries are tested, else the whole archive.
    return QStringList{QStringLiteral("t")} << passwordSwitches(password)
                                            << (listFile ? listFileSwitches(*listFile) : QStringList())
                                            << QStringLiteral("--") << archive;
}

// -v lists every volume of a set, not only the one named.
QStringList technicalListArguments(const QString& archive, const std::optional<QString>& password) {
    return QStringList{QStringLiteral("lt"), QStringLiteral("-v")} << passwordSwitches(password)
                                                                   << QStringLiteral("--") << archive;
}

QStringList extractEntryArguments(const QString& archive, const QString& listFile, const QString& destination,
                                  const std::optional<QString>& password) {
    // Like extractArguments, but the list file limits the run to the entries it names.
    return extractionSwitches(password)
           << listFileSwitches(listFile) << QStringLiteral("--") << archive << destination + QLatin1Char('/');
}

}  // namespace Rar

}  // namespace ArchiveTools
