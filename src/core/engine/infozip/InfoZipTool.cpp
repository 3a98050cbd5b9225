#include "core/engine/infozip/InfoZipTool.h"

#include "core/base/ZipCentralDirectory.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureLines.h"
#include "core/engine/infozip/InfoZipArguments.h"
#include "core/engine/infozip/InfoZipWords.h"
#include "core/engine/infozip/UnzipListing.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// unzip and zip -e read the password on their terminal.
ProcessResult run(const QString& program, const QStringList& arguments,
                  const std::optional<QString>& workingFolder, const std::optional<QString>& password,
                  const CancellationToken& token, const ProcessRunner::OutputHandler& handler = {},
                  bool privateFiles = false) {
    return ProcessRunner::run({.program = program,
                               .arguments = arguments,
                               .workingFolder = workingFolder,
                               .standardInputLine = ArchiveTools::givenPassword(password),
                               .inputChannel = ProcessRunner::InputChannel::terminal,
                               .outputHandler = handler,
                               .handlerReads = ProcessRunner::HandlerReads::standardOutput,
                               .privateFiles = privateFiles},
                              token);
}

// unzip's "zipfile is empty" finishes the run only for an archive that claims no entries: an end record
// that claims some its directory does not hold is damage (ToolFailure::namedFailure).
bool foundNothingClaimed(const ToolRun& run, const QString& archive) {
    return run.result.status == 1 && InfoZipFailures::foundNoEntries(ToolFailureLines::combinedText(run)) &&
           ZipCentralDirectory::claimedEntryCount(archive).value_or(0) == 0;
}

// unzip ended with its warning status and still listed or wrote every entry: it skipped none ("skipping:
// a  incorrect password") and its words name no failure (ToolFailure::namedFailure). A few bytes before the
// first header or a comment cut short is such a warning; the run did its work.
bool onlyWarnings(const ToolRun& run, const QStringList& echoedNames) {
    // unzip names every entry it did not write on a line of its own.
    for (const QString& line : ToolFailureLines::combinedText(run).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(InfoZipWords::kSkipping)) return false;
    }
    return !ToolFailure::namedFailure(run, echoedNames);
}

// unzip doubts what it wrote of an entry: its recorded sizes disagree. Its other warnings (a comment cut
// short, bytes before the first header) are the archive's, every entry whole.
bool doubtsAnEntry(const ToolRun& run) {
    static const QRegularExpression sizes(InfoZipWords::kSizesDisagreeLine);
    for (const QString& line : ToolFailureLines::combinedText(run).split(QLatin1Char('\n'))) {
        if (sizes.match(line.trimmed()).hasMatch()) return true;
    }
    return false;
}

}  // namespace

ToolOutcome InfoZipTool::classify(const ToolRun& run, const QStringList& echoedNames) const {
    constexpr int kSucceeded = 0;
    constexpr int kWarning = 1;
    const int status = run.result.status;
    if (status == kSucceeded || foundNothingClaimed(run, echoedNames.value(0))) return ToolOutcome::success;
    if (status == kWarning && onlyWarnings(run, echoedNames))
        return doubtsAnEntry(run) ? ToolOutcome::warned : ToolOutcome::success;
    return ToolOutcome::failed;
}

ToolRun InfoZipTool::unzipped(ProcessResult result, const QStringList& echoedNames) const {
    // unzip prints its words on standard error, and on standard output the archive's comment and its
    // entries' names, which may read like them ("disk full").
    ToolRun run{std::move(result), program()};
    run.words = &words();
    run.wordsOnStandardErrorOnly = true;
    return withVerdict(std::move(run), echoedNames);
}

ToolRun InfoZipTool::list(const QString& archive, const std::optional<QString>&,
                          const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const {
    return unzipped(
        run(m_unzip, ArchiveTools::Unzip::listArguments(archive), std::nullopt, std::nullopt, token, handler),
        {archive});
}

std::optional<ToolRun> InfoZipTool::extract(const QString& archive, const QString& destination, int,
                                            const std::optional<QString>& password,
                                            const CancellationToken& token) const {
    return unzipped(run(m_unzip, ArchiveTools::Unzip::extractArguments(archive, destination), std::nullopt,
                        password, token),
                    {archive, destination});
}

std::optional<ToolRun> InfoZipTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                                   const QString& destination,
                                                   const std::optional<QString>& password,
                                                   const CancellationToken& token) const {
    // One run per entry: the first failure ends them, and a doubt about one entry stands for them all.
    ToolRun last = unzipped({}, {archive, destination});
    std::optional<ToolRun> doubted;
    for (const QString& path : entryPaths) {
        last = unzipped(run(m_unzip, ArchiveTools::Unzip::extractEntryArguments(archive, path, destination),
                            std::nullopt, password, token),
                        {archive, destination});
        if (last.outcome == ToolOutcome::failed) return last;
        if (last.outcome == ToolOutcome::warned && !doubted) doubted = last;
    }
    return doubted.value_or(last);
}

ToolRun InfoZipTool::create(const QString& archive, const QStringList& names, const QString& workingFolder,
                            const Creation& creation, const std::optional<QString>& password,
                            const CancellationToken& token) const {
    QStringList arguments = ArchiveTools::Zip::recursiveWithoutExtraAttributes();
    arguments += ArchiveTools::Zip::storeLinks();
    arguments << CompressionLevels::zipLevelSwitch(creation.level);
    if (ArchiveTools::givenPassword(password)) arguments += ArchiveTools::Zip::encrypt();
    if (creation.volumeSize) arguments += ArchiveTools::Zip::split(*creation.volumeSize);
    arguments << archive;
    if (creation.excludeHidden) arguments += ArchiveTools::Zip::hiddenExclusions();
    arguments += ArchiveTools::Zip::endOfSwitches();
    return judgedRun(run(m_zip, arguments + names, workingFolder, password, token), {archive});
}

ToolRun InfoZipTool::add(const QString& archive, const QStringList& items, const QString& password,
                         const QString& editedArchive, const QString& workFolder,
                         const CancellationToken& token) const {
    QList<std::pair<QString, QStringList>> folders;
    for (const QString& item : items) {
        const QFileInfo info(item);
        const auto folder = std::find_if(folders.begin(), folders.end(),
                                         [&info](const auto& names) { return names.first == info.path(); });
        if (folder == folders.end())
            folders.append({info.path(), {info.fileName()}});
        else
            folder->second << info.fileName();
    }
    std::optional<ToolRun> last;
    QString from = archive;
    for (const auto& [folder, names] : folders) {
        last = judgedRun(run(m_zip, ArchiveTools::Zip::addArguments(from, editedArchive, names, workFolder),
                             folder, password, token, {}, true),
                         QStringList{archive} + items);
        if (!last->succeeded()) break;
        from = editedArchive;
    }
    return last.value();
}

std::optional<ToolRun> InfoZipTool::remove(const QString& archive, const QStringList& entryPaths,
                                           const std::optional<QString>&, const QString& workFolder,
                                           const CancellationToken& token) const {
    // zip reads a name that is a folder in its current folder as that folder's ("a.txt/"), and then
    // deletes nothing; its own empty work folder holds no such name.
    return judgedRun(run(m_zip, ArchiveTools::Zip::deleteArguments(archive, entryPaths, workFolder),
                         workFolder, std::nullopt, token, {}, true),
                     {archive});
}

bool InfoZipTool::readsAsSwitch(const QString& name) const {
    return ArchiveTools::InfoZip::isReadAsSwitch(name);
}

ArchiveDriver::Listing InfoZipTool::readListing(const ArchiveRef& archive,
                                                const std::optional<QString>& password,
                                                const CancellationToken& token) const {
    const ToolRun run = list(archive.path(), password, token, {});
    if (run.outcome == ToolOutcome::failed) return {run, std::nullopt};
    PreviewListing rows;
    rows.entries = UnzipListing::parse(run.result.output, run.result.outputBytes);
    return {run, std::move(rows)};
}

QString InfoZipTool::volumeSize(qint64 bytes) {
    constexpr qint64 kKiB = Q_INT64_C(1) << 10;
    constexpr qint64 kMiB = Q_INT64_C(1) << 20;
    constexpr qint64 kGiB = Q_INT64_C(1) << 30;
    // zip reads at most seven digits ("10000000k" is a bad split size), so a size beyond that many KiB
    // is given in whole MiB, rounded down as the KiB are: no volume is larger than asked.
    constexpr qint64 kLargestNumber = 9999999;
    if (bytes < SplitCompressionPlanner::kZipSmallestVolume) throw SplitCompressionError::zipVolumeTooSmall();
    if (bytes % kGiB == 0) return QString::number(bytes / kGiB) + QLatin1Char('g');
    if (bytes % kMiB != 0 && bytes / kKiB <= kLargestNumber)
        return QString::number(bytes / kKiB) + QLatin1Char('k');
    return QString::number(bytes / kMiB) + QLatin1Char('m');
}
