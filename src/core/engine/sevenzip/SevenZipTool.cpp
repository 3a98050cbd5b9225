/*
 * Drives the 7-Zip program to list, extract, test, print, create and edit archives, and classifies
 * each run's exit status and output into an outcome. Every run goes through ProcessRunner, with
 * any password handed over as one line of standard input, and then through judgedRun with the
 * names its output may echo. A compressed TAR is first unpacked whole into a work folder by
 * throughLayer, and its inner TAR file is then listed or extracted. Entry names go into list files
 * through SevenZipNameList. Beforehand, refuseHiddenNamesOffList refuses names that would have to
 * stay on the command line of an archive that encrypts its names.
 */
#include "core/engine/sevenzip/SevenZipTool.h"

#include "core/base/FileSystemError.h"
#include "core/base/ZipCentralDirectory.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureLines.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/run/ToolListFile.h"
#include "core/engine/sevenzip/CompoundTar.h"
#include "core/engine/sevenzip/SevenZipArguments.h"
#include "core/engine/sevenzip/SevenZipLineFeeds.h"
#include "core/engine/sevenzip/SevenZipLinkChains.h"
#include "core/engine/sevenzip/SevenZipListing.h"
#include "core/engine/sevenzip/SevenZipListingReader.h"
#include "core/engine/sevenzip/SevenZipNameList.h"
#include "core/engine/sevenzip/SevenZipProgress.h"
#include "core/engine/sevenzip/SevenZipWords.h"
#include "platform/PrivateTempDirectory.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <cerrno>

namespace {

// Its warnings on lines of their own ("WARNINGS:", "Archives with Warnings: 1"), which it may print with
// status 0: a TAR header it could not read (a name cut short, an entry skipped) is such a warning. The
// output is read without the archive's comment (SevenZipFailures::withoutCommentBlock), here and below.
bool warned(const QString& output) {
    // With MultilineOption, any anchors in the pattern match at each line rather than only at the
    // ends of the whole output.
    static const QRegularExpression line(SevenZipWords::kWarnedLine, QRegularExpression::MultilineOption);
    return line.match(output).hasMatch();
}

// Whether it warned of more than bytes after the archive's end: each warning stands on a line of its own
// after "WARNINGS:", up to a blank line or the report's next field ("Physical Size = 10240").
bool warnedOfMoreThanATail(const QString& output) {
    static const QRegularExpression start(SevenZipWords::kWarnedLine);
    static const QRegularExpression tail(SevenZipWords::kDataAfterEndLine);
    // This is true from a "WARNINGS:" line until a blank line or a "key = value" field line ends
    // the list.
    bool inWarnings = false;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // The "WARNINGS:" line is not a warning itself, so the loop skips the checks below for it.
        if (start.match(trimmed).hasMatch()) {
            inWarnings = true;
            continue;
        }
        if (trimmed.isEmpty() || trimmed.contains(QLatin1String(" = "))) inWarnings = false;
        // A single listed warning other than the data-after-end warning is enough to return true.
        // For example, a list holding only that warning gives false.
        if (inWarnings && !tail.match(trimmed).hasMatch()) return true;
    }
    return false;
}

// A run that failed only because the file system would not take the items' Unix modes (FAT: fusefat,
// many FUSE and network mounts, USB sticks): every line of its standard error is "ERROR: Cannot set file
// attribute : errno=38 : …" (not implemented, not supported, not permitted). Every item was written and
// checked.
bool onlyModesUnset(const ProcessResult& result) {
    // 7-Zip reports every error on standard error and ends such a run with 2.
    if (result.status != 2) return false;
    // This stays false when standard error holds only blank lines, so a status-2 run that printed
    // nothing is not taken as success.
    bool anyUnset = false;
    for (const QString& line : result.error.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        // A single line of any other kind means the run failed for a reason besides the modes.
        if (!SevenZipFailures::isUnsetMode(line)) return false;
        anyUnset = true;
    }
    return anyUnset;
}

// The first entry a technical listing marks as encrypted ("Encrypted = +"), with its method; the keys of
// a block come in no promised order.
struct FirstEncryptedEntry {
    // path, method and encrypted hold the block being read. firstPath and firstMethod keep the
    // first encrypted block's values once they are set.
    QString path;
    QString method;
    bool encrypted = false;
    std::optional<QString> firstPath;
    QString firstMethod;

    // Only path, method and encrypted are taken, and every other key is ignored. They are judged
    // together only when the block ends.
    void store(SevenZipListing::Key key, QStringView value, QStringView, qsizetype) {
        if (key == SevenZipListing::Key::path) path = value.toString();
        if (key == SevenZipListing::Key::method) method = SevenZipListing::trimmed(value).toString();
        if (key == SevenZipListing::Key::encrypted) encrypted = SevenZipListing::isPlus(value);
    }
    void finishBlock() {
        // Only the first encrypted block is kept, and later blocks leave it alone. firstPath being
        // set is what marks the listing as holding encrypted entries.
        if (encrypted && !firstPath) {
            firstPath = path;
            firstMethod = method;
        }
        // These are reset so that one block's flag or method never carries over into the next
        // block.
        encrypted = false;
        method.clear();
    }
};

// An extraction 7-Zip warned of skipped the entries whose headers it could not read: it read the file
// only in part, which is no success alone and says nothing beside another program's failure.
ToolRun extracted(ToolRun run) {
    // Only warned becomes unreadable. Success, failed and every other outcome pass through
    // unchanged.
    if (run.outcome == ToolOutcome::warned) run.outcome = ToolOutcome::unreadable;
    return run;
}

// The run on the TAR file inside, told as the archive's.
ToolRun asArchives(ToolRun run, const QString& tarFile, const QString& archive) {
    // Every occurrence of the work TAR's path in both streams is replaced, so that messages name
    // the archive the caller passed rather than the temporary file.
    run.result.output.replace(tarFile, archive);
    run.result.error.replace(tarFile, archive);
    return run;
}

// 7-Zip names the type of the archive it opened in its own field ("Type = tar").
bool openedTar(const QString& output) {
    static const QRegularExpression tarType(SevenZipWords::kTarTypeLine, QRegularExpression::MultilineOption);
    return tarType.match(output).hasMatch();
}

}  // namespace

// Status 0 is success, unless a TAR was opened and a warning other than data after its end was
// printed, which makes it warned. Status 2 with only unset-mode errors is success. Status 1 with a
// warning line, or any run that cannotHandle recognises, is unreadable. Everything else is failed.
ToolOutcome SevenZipTool::classify(const ToolRun& run, const QStringList& echoedNames) const {
    const ProcessResult& result = run.result;
    constexpr int kSucceeded = 0;
    constexpr int kWarning = 1;
    // The archive's comment is cut off first, so text inside it can never pass for a warning or a
    // type line.
    const QString output = SevenZipFailures::withoutCommentBlock(result.output);
    // For example, status 0 with "Type = tar" and a warning list holding only the data-after-end
    // warning gives success, while any further warning gives warned.
    if (result.status == kSucceeded)
        return openedTar(output) && warnedOfMoreThanATail(output) ? ToolOutcome::warned
                                                                  : ToolOutcome::success;
    // This is checked before the warning test, because such a run ends with status 2 and would
    // otherwise fall through to failed.
    if (onlyModesUnset(result)) return ToolOutcome::success;
    if ((result.status == kWarning && warned(output)) || SevenZipFailures::cannotHandle(run, echoedNames))
        return ToolOutcome::unreadable;
    return ToolOutcome::failed;
}

ToolRun SevenZipTool::run(const QStringList& arguments, const QStringList& echoedNames,
                          const CancellationToken& token, const std::optional<QString>& password,
                          const ProcessRunner::OutputHandler& handler,
                          ProcessRunner::HandlerReads handlerReads) const {
    // Any password passes through ArchiveTools::givenPassword to the standard-input line. The
    // handler, if given, reads the stream that handlerReads chooses, and echoedNames go to
    // judgedRun.
    return judgedRun(ProcessRunner::run({.program = m_program,
                                         .arguments = arguments,
                                         .standardInputLine = ArchiveTools::givenPassword(password),
                                         .outputHandler = handler,
                                         .handlerReads = handlerReads},
                                        token),
                     echoedNames);
}

ToolRun SevenZipTool::editRun(const QStringList& arguments, const QString& archive,
                              const std::optional<QString>& password, const CancellationToken& token) const {
    // Edits run with privateFiles on and are judged against the archive's name alone.
    return judgedRun(ProcessRunner::run({.program = m_program,
                                         .arguments = arguments,
                                         .standardInputLine = ArchiveTools::givenPassword(password),
                                         .privateFiles = true},
                                        token),
                     {archive});
}

ToolRun SevenZipTool::list(const QString& archive, const std::optional<QString>& password,
                           const CancellationToken& token,
                           const ProcessRunner::OutputHandler& handler) const {
    // CompoundTar::isCompoundTar decides on each call whether the outer compressed layer must be
    // unpacked first.
    return technicalListing(archive, CompoundTar::isCompoundTar(archive), password, token, handler);
}

ToolRun SevenZipTool::technicalListing(const QString& archive, bool compoundTar,
                                       const std::optional<QString>& password, const CancellationToken& token,
                                       const ProcessRunner::OutputHandler& handler) const {
    // The handler reads standard output alone, which is why readListing can finish its reader with
    // finishRead on exactly the pieces it read.
    const auto listing = [&](const QString& file, const std::optional<QString>& filePassword) {
        return run(ArchiveTools::SevenZip::technicalListArguments(file), {file}, token, filePassword, handler,
                   ProcessRunner::HandlerReads::standardOutput);
    };
    // For a compressed TAR, the password goes to unpacking the outer layer, and the inner TAR is
    // listed without one.
    if (!compoundTar) return listing(archive, password);
    return throughLayer(archive, password, std::nullopt, token,
                        [&](const QString& tarFile) { return listing(tarFile, std::nullopt); });
}

std::optional<ToolRun> SevenZipTool::listTechnical(const QString& archive,
                                                   const std::optional<QString>& password,
                                                   const CancellationToken& token) const {
    // No handler is given, so the whole output stays in the result for encryptionIn and the other
    // callers.
    return run(ArchiveTools::SevenZip::technicalListArguments(archive), {archive}, token, password);
}

// A failed listing counts as encrypted only when its output holds 7-Zip's password prompt, and
// then no entry is named. A successful listing reports the first entry marked encrypted, or none.
ArchiveDriver::Encryption SevenZipTool::encryptionIn(const ToolRun& technicalListing) const {
    const QString& output = technicalListing.result.output;
    if (!technicalListing.succeeded())
        return {output.contains(SevenZipWords::kPasswordPromptStart), std::nullopt};
    FirstEncryptedEntry fields;
    SevenZipListing::read(output, fields);
    return {fields.firstPath.has_value(), fields.firstPath};
}

// This returns an empty string when no entry is marked encrypted, because firstMethod keeps its
// default.
QString SevenZipTool::firstEncryptedMethod(const ProcessResult& technicalListing) const {
    FirstEncryptedEntry fields;
    SevenZipListing::read(technicalListing.output, fields);
    return fields.firstMethod;
}

std::optional<ToolRun> SevenZipTool::listWithLineFeeds(const QString& archive,
                                                       const std::optional<QString>& password,
                                                       const CancellationToken& token) const {
    const std::optional<QStringList> arguments = ArchiveTools::SevenZip::lineFeedListArguments(archive);
    // When lineFeedListArguments gives nothing for this archive, no run is made.
    if (!arguments) return std::nullopt;
    return run(*arguments, {archive}, token, password);
}

ToolRun SevenZipTool::listEntry(const QString& archive, const QString& entryPath,
                                const CancellationToken& token) const {
    // No password is passed. restoreLineFeeds below calls this only when no password was given.
    return run(ArchiveTools::SevenZip::exactListArguments(archive, entryPath), {archive}, token,
               std::nullopt);
}

ToolRun SevenZipTool::listPlain(const QString& archive, const std::optional<QString>& password,
                                const CancellationToken& token) const {
    return run(ArchiveTools::SevenZip::plainListArguments(archive), {archive}, token, password);
}

std::optional<ToolRun> SevenZipTool::extract(const QString& archive, const QString& destination,
                                             int threadCount, const std::optional<QString>& password,
                                             const CancellationToken& token) const {
    // A plain archive is extracted at once. A compressed TAR is unpacked in full using
    // threadCount, and its inner TAR is then extracted without the password.
    if (!CompoundTar::isCompoundTar(archive))
        return extractWhole(archive, destination, threadCount, password, token);
    return throughLayer(archive, password, threadCount, token, [&](const QString& tarFile) {
        return extractWhole(tarFile, destination, threadCount, std::nullopt, token);
    });
}

std::optional<ToolRun> SevenZipTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                                    const QString& destination,
                                                    const std::optional<QString>& password,
                                                    const CancellationToken& token) const {
    // Here threadCount is nullopt, so throughLayer unpacks the outer layer through extractNamed
    // with an empty name list.
    if (!CompoundTar::isCompoundTar(archive))
        return extractNamed(archive, entryPaths, destination, password, token);
    return throughLayer(archive, password, std::nullopt, token, [&](const QString& tarFile) {
        return extractNamed(tarFile, entryPaths, destination, std::nullopt, token);
    });
}

ToolRun SevenZipTool::throughLayer(const QString& archive, const std::optional<QString>& password,
                                   std::optional<int> threadCount, const CancellationToken& token,
                                   const std::function<ToolRun(const QString& tarFile)>& read) const {
    // The first callback unpacks the outer layer into the work folder that CompoundTar supplies.
    // The second reads the inner TAR file and rewrites that file's path into the archive's.
    return CompoundTar::throughInnerTar(
        archive,
        [&](const QString& work) {
            // The whole layer: gzip, bzip2 and xz cannot be entered in the middle.
            ToolRun unpacked = threadCount ? extractWhole(archive, work, *threadCount, password, token)
                                           : extractNamed(archive, {}, work, password, token);
            // namedFailure is given both the archive and the work folder, so a failure naming
            // either can be mapped.
            const std::optional<ArchiveError> named = ToolFailure::namedFailure(unpacked, {archive, work});
            const std::optional<QString> temporary = PrivateTempDirectory::base();
            // A disk-full failure whose payload is empty becomes an unwritable error with ENOSPC.
            // It names the folder holding the private temporary base; for example, a base of
            // /tmp/x names /tmp.
            if (named && named->kind() == ArchiveError::Kind::diskFull && named->payload().isEmpty() &&
                temporary)
                throw *ArchiveError::unwritable(QFileInfo(*temporary).path(), ENOSPC);
            return unpacked;
        },
        [&](const QString& tarFile) { return asArchives(read(tarFile), tarFile, archive); });
}

ToolRun SevenZipTool::extractionRun(const std::function<QStringList(const QString& archive)>& arguments,
                                    const QString& archive, const QString& destination,
                                    const std::optional<QString>& password,
                                    const CancellationToken& token) const {
    // The path is made absolute because 7-Zip runs with the destination as its working folder,
    // where a relative archive path would point elsewhere. Both paths are passed as names the
    // output may echo.
    const QString absolute = QFileInfo(archive).absoluteFilePath();
    return judgedRun(ProcessRunner::run({.program = m_program,
                                         .arguments = arguments(absolute),
                                         .workingFolder = destination,
                                         .standardInputLine = ArchiveTools::givenPassword(password)},
                                        token),
                     {absolute, destination});
}

ToolRun SevenZipTool::extractWhole(const QString& archive, const QString& destination, int threadCount,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const {
    // extracted turns warned into unreadable only after the link-check retry has settled which run
    // stands.
    return extracted(withLinkCheckRetry(archive, destination, password, token, [&](bool linkChecksOff) {
        return extractionRun(
            [&](const QString& absolute) {
                return ArchiveTools::SevenZip::extractArguments(absolute, threadCount, linkChecksOff);
            },
            archive, destination, password, token);
    }));
}

ToolRun SevenZipTool::extractNamed(const QString& archive, const QStringList& entryPaths,
                                   const QString& destination, const std::optional<QString>& password,
                                   const CancellationToken& token) const {
    // The refusal comes before any list file is written or any 7-Zip extraction starts.
    refuseHiddenNamesOffList(archive, entryPaths, token);
    // names is built once and outlives both attempts the lambda may make, so each attempt reads
    // the same names and switches.
    const SevenZipNameList names(entryPaths);
    return extracted(withLinkCheckRetry(archive, destination, password, token, [&](bool linkChecksOff) {
        return extractionRun(
            [&](const QString& absolute) {
                return ArchiveTools::SevenZip::extractEntriesArguments(absolute, names.names(), linkChecksOff,
                                                                       names.switches());
            },
            archive, destination, password, token);
    }));
}

ToolRun SevenZipTool::printEntries(const QString& archive, const QStringList& entryPaths,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const {
    refuseHiddenNamesOffList(archive, entryPaths, token);
    // The names go into a list file where they can, and 7-Zip then reads them through the -i@
    // switch instead of the command line.
    const SevenZipNameList names(entryPaths);
    return run(ArchiveTools::SevenZip::printEntriesArguments(archive, names.names(), names.switches()),
               {archive}, token, password);
}

std::optional<ToolRun> SevenZipTool::test(const QString& archive, const std::optional<QString>& password,
                                          const QStringList& entryPaths,
                                          const CancellationToken& token) const {
    refuseHiddenNamesOffList(archive, entryPaths, token);
    // An empty entryPaths yields no names and no switches.
    const SevenZipNameList names(entryPaths);
    return run(ArchiveTools::SevenZip::testArguments(archive, names.names(), names.switches()), {archive},
               token, password);
}

ToolRun SevenZipTool::create(const QString& archive, const QStringList& names, const QString& workingFolder,
                             const Creation& creation, const std::optional<QString>& password,
                             const ProgressHandler& progress, const CancellationToken& token) const {
    using namespace ArchiveTools::SevenZip;
    const bool sevenZipFormat = creation.format == CompressionFormat::sevenZip;
    QStringList arguments{addCommand(), archiveType(creation.format), level(creation.level),
                          threads(std::max(1, creation.threadCount)), storeLinks()};
    arguments += progressSwitches();
    if (sevenZipFormat) arguments << lzma2Method();
    if (creation.volumeSizeBytes) arguments << volumeSize(*creation.volumeSizeBytes);
    if (creation.excludeHidden) arguments += hiddenExclusions();
    const std::optional<QString> given = ArchiveTools::givenPassword(password);
    // A 7z archive gets the password switch with header encryption off. Any other format gets
    // ZipCrypto as its method.
    if (given && sevenZipFormat) arguments << askPassword() << headerEncryptionOff();
    if (given && !sevenZipFormat) arguments << zipCryptoMethod() << askPassword();
    // The wildcard exclusions stop working under -spd, so they get "--" alone.
    arguments += creation.excludeHidden ? endOfSwitchesKeepingWildcards() : endOfSwitches();
    arguments << archive;
    // The names follow the archive after the end of switches and are read relative to
    // workingFolder. The progress handler is empty when progress is.
    return judgedRun(
        ProcessRunner::run({.program = m_program,
                            .arguments = arguments + names,
                            .workingFolder = workingFolder,
                            .standardInputLine = given,
                            .outputHandler = SevenZipProgress::makeSevenZipProgressOutputHandler(progress)},
                           token),
        {archive});
}

ToolRun SevenZipTool::add(const QString& archive, const QString& type, const QStringList& items,
                          const std::optional<QString>& password, const QStringList& encryption,
                          const QString& editedArchive, const CancellationToken& token) const {
    // A name that the list file cannot carry is refused here when the archive encrypts its names.
    refuseHiddenNamesOffList(archive, items, token);
    const SevenZipNameList names(items);
    return editRun(ArchiveTools::SevenZip::addArguments(archive, type, names.names(), editedArchive, encryption,
                                                        names.switches()),
                   archive, password, token);
}

std::optional<ToolRun> SevenZipTool::remove(const QString& archive, const QStringList& entryPaths,
                                            const std::optional<QString>& password, const QString& workFolder,
                                            const CancellationToken& token) const {
    refuseHiddenNamesOffList(archive, entryPaths, token);
    // 7-Zip takes a name for the entry and everything below it; "a/" names folders alone, so a file's
    // name keeps what lies below a folder of the same name.
    QStringList below;
    // For example, removing "docs" and "notes/" gives below = {"docs/"}. "docs" is removed while
    // what lies under a folder "docs/" is kept, and "notes/" gets no exclusion.
    for (const QString& path : entryPaths) {
        if (!path.endsWith(QLatin1Char('/'))) below << path + QLatin1Char('/');
    }
    const SevenZipNameList names(entryPaths, below);
    return editRun(
        ArchiveTools::SevenZip::deleteArguments(archive, names.names(), workFolder, names.switches()),
        archive, password, token);
}

void SevenZipTool::refuseHiddenNamesOffList(const QString& archive, const QStringList& names,
                                            const CancellationToken& token) const {
    // When the list file can carry every name, there is nothing to check and no listing is run.
    const auto offList = std::find_if_not(names.begin(), names.end(), ToolListFile::carries);
    if (offList == names.end()) return;
    // 7-Zip asks for a password before it lists the names it encrypts.
    const std::optional<ToolRun> listing = listTechnical(archive, std::nullopt, token);
    // Only a failed listing that showed the password prompt stops the call. A successful listing,
    // or a failure without the prompt, lets the names go on the command line.
    if (listing->succeeded() || !encryptionIn(*listing).shown) return;
    // The message names the first name that the list file cannot carry.
    throw ArchiveError::commandFailed(
        QStringLiteral(u"压缩包的文件名已加密，而“") + *offList +
        QStringLiteral(
            u"”含换行符或非 UTF-8 字节，只能写在 7-Zip 的命令行上，其他用户可以看到，因此未执行。"));
}

ToolRun SevenZipTool::withLinkCheckRetry(const QString& archive, const QString& destination,
                                         const std::optional<QString>& password,
                                         const CancellationToken& token,
                                         const std::function<ToolRun(bool linkChecksOff)>& runWith) const {
    // The first attempt keeps 7-Zip's link checks on.
    const ToolRun refused = runWith(false);
    // A retry happens only when this run failed over a refused link and SevenZipLinkChains proves
    // the archive's links safe. Otherwise the first run stands.
    if (refused.succeeded() || !SevenZipLinkChains::refusedLink(refused)) return refused;
    if (!SevenZipLinkChains::provedSafe(*this, archive, password, token)) return refused;
    // The destination is emptied before the second attempt, so nothing the refused run wrote is
    // left mixed in.
    ExtractionSteps::emptyFolder(destination);
    return runWith(true);
}

namespace {

// The Unicode names of a ZIP's directory, in its order; nothing where it cannot be read.
std::optional<QStringList> storedZipNames(const ArchiveRef& archive) {
    std::optional<ZipCentralDirectory::Directory> directory;
    // A FileSystemError while reading the directory, or an absent directory, gives nullopt.
    try {
        directory = archive.zipDirectory().directory();
    } catch (const FileSystemError&) {
        return std::nullopt;
    }
    if (!directory) return std::nullopt;
    QStringList names;
    ZipCentralDirectory::walk(directory->bytes, directory->entryCount,
                              [&names](const ZipCentralDirectory::Header& header) {
                                  // An entry without a Unicode name still gets an empty string, so
                                  // there is one string per header in the directory's order.
                                  names.append(ZipCentralDirectory::unicodeName(header).value_or(QString()));
                              });
    return names;
}

// 7-Zip prints a line feed in a name as "_": a ZIP's directory tells which rows hold one, else its
// listings of the entries that hold one and of the forms each printed name may stand for. Those forms
// go on its command line, where no name an archive encrypts may stand: with a password, none is tried.
void restoreLineFeeds(const SevenZipTool& sevenZip, const ArchiveRef& archive,
                      const std::optional<QString>& password, const CancellationToken& token,
                      QList<ArchivePreviewEntry>& entries) {
    // Nothing more is read or run unless some row may hold a line feed.
    if (!SevenZipLineFeeds::mayHoldLineFeeds(entries)) return;
    if (archive.family() == ArchiveFormat::Family::zip) {
        // For a ZIP, a readable central directory settles the names without another 7-Zip run.
        // When it cannot be read, the listing below is used.
        if (const std::optional<QStringList> names = storedZipNames(archive))
            return SevenZipLineFeeds::restoreFromDirectory(entries, *names);
    }
    const std::optional<ToolRun> run = sevenZip.listWithLineFeeds(archive.path(), password, token);
    // A missing or failed line-feed listing leaves the entries as they are.
    if (!run || !run->succeeded()) return;
    QHash<QString, int> paths;
    // paths counts the rows that print each path. For example, two entries both printed as "a_b"
    // give paths["a_b"] == 2.
    for (const ArchivePreviewEntry& row : SevenZipListingReader::parse(run->result.output).entries)
        ++paths[row.path];
    // Each form is tried through listEntry on the command line, so when a password was given the
    // callback returns nothing for every name.
    const bool formsMayBeTried = !ArchiveTools::givenPassword(password);
    SevenZipLineFeeds::restore(entries, paths,
                               [&](const QString& name) -> std::optional<QList<ArchivePreviewEntry>> {
                                   if (!formsMayBeTried) return std::nullopt;
                                   const ToolRun listed = sevenZip.listEntry(archive.path(), name, token);
                                   if (!listed.succeeded()) return std::nullopt;
                                   return SevenZipListingReader::parse(listed.result.output).entries;
                               });
}

// The technical listing's rows, for the browser. 7-Zip names the systems of ZIP entries: without a
// legacy name among them, the format's own code page stands.
PreviewListing technicalRows(const SevenZipTool& sevenZip, PreviewListing rows, const ArchiveRef& archive,
                             const std::optional<QString>& password, const CancellationToken& token) {
    rows.zipLegacySource = rows.zipSource();
    // An encrypted listing read without a password throws wrongPassword, except when
    // containsMojibakePath finds a garbled path among the rows.
    if (rows.isEncrypted && !ArchiveTools::givenPassword(password) &&
        !PreviewEntryRules::containsMojibakePath(rows.entries))
        throw ArchiveError::wrongPassword();
    // This is skipped for a compressed TAR, whose rows were listed from the inner TAR file rather
    // than from archive.path().
    if (!archive.isCompoundTar()) restoreLineFeeds(sevenZip, archive, password, token, rows.entries);
    return rows;
}

}  // namespace

// The technical listing is tried first. On failure, a wrong password is thrown, a compressed TAR
// gives no rows, and any other archive falls back to the plain listing.
ArchiveDriver::Listing SevenZipTool::readListing(const ArchiveRef& archive,
                                                 const std::optional<QString>& password,
                                                 const CancellationToken& token) const {
    // Parsed as it arrives, so that the parse of a long listing overlaps the tool's run.
    SevenZipListingReader reader;
    const ToolRun run = technicalListing(archive.path(), archive.isCompoundTar(), password, token,
                                         [&reader](const QString& piece) { reader.read(piece); });
    if (run.succeeded())
        return {run,
                technicalRows(*this, reader.finishRead(run.result.outputBytes), archive, password, token)};
    const ArchiveError error =
        ToolFailure::mapExternalError(run, ToolFailureText::extractingToolFailed(run), {archive.path()});
    // The failure is mapped only to tell a wrong password apart, and any other kind of error leads
    // on to the fallback.
    if (error.kind() == ArchiveError::Kind::wrongPassword) throw error;
    if (archive.isCompoundTar()) return {run, std::nullopt};
    const ToolRun plain = listPlain(archive.path(), password, token);
    if (!plain.succeeded()) return {plain, std::nullopt};
    PreviewListing rows;
    rows.entries = SevenZipPlainListing::parse(plain.result.output, plain.result.outputBytes);
    // The plain listing names no host systems, so the ZIP default source is set.
    rows.zipLegacySource = LegacyNames::kZipDefault;
    return {plain, std::move(rows)};
}

bool SevenZipTool::takesZipPassword(const QString& password) {
    // Only ASCII is accepted, and any character at 0x80 or above makes this false. An empty
    // password passes.
    return std::all_of(password.begin(), password.end(),
                       [](QChar character) { return character.unicode() < 0x80; });
}

bool SevenZipTool::isZipCrypto(const QString& zipMethod) {
    // Only the first word of the method counts. For example, "ZipCrypto Deflate" is ZipCrypto,
    // while "AES-256 Deflate" is not.
    return zipMethod.section(QLatin1Char(' '), 0, 0) == QLatin1String("ZipCrypto");
}

bool SevenZipTool::readsAsWildcard(const QString& name) {
    // Only '*' and '?' are checked.
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

std::optional<QStringList> SevenZipTool::addedEncryption(const QString& type, const QString& zipMethod) {
    // A 7z archive gets the password switch with header encryption off, whatever zipMethod says.
    if (type == QStringLiteral("7z"))
        return QStringList{ArchiveTools::SevenZip::askPassword(),
                           ArchiveTools::SevenZip::headerEncryptionOff()};
    // The listing's names of the methods -mem takes.
    static const std::pair<QLatin1String, QLatin1String> kZipMethods[] = {
        {QLatin1String("AES-256"), QLatin1String("AES256")},
        {QLatin1String("AES-192"), QLatin1String("AES192")},
        {QLatin1String("AES-128"), QLatin1String("AES128")},
        {QLatin1String("ZipCrypto"), QLatin1String("ZipCrypto")}};
    // For example, "AES-256 Deflate" gives the cipher "AES-256" and the switches for the password
    // and "-mem=AES256". A cipher missing from the table gives nullopt.
    const QString cipher = zipMethod.section(QLatin1Char(' '), 0, 0);
    for (const auto& [listed, switchValue] : kZipMethods) {
        if (cipher == listed)
            return QStringList{ArchiveTools::SevenZip::askPassword(), QStringLiteral("-mem=") + switchValue};
    }
    return std::nullopt;
}
