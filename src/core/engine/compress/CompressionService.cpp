/*
 * Writes archives by running the outside tools: compress writes one archive under the next free
 * name, compressSplit a ZIP or 7Z archive whole or in volumes under a name that must be free. Both
 * check the inputs, create the destination folder, open a WorkJournal record, let
 * CompressionStaging prepare a workspace (a staged copy is removed by StagingRemoval however the
 * call ends), write into CompressionTarget's work location, then commit the written files to their
 * final names. The per-format writers choose between 7-Zip, zip and tar, and throwCompressionError
 * turns a failed ToolRun into a typed ArchiveError.
 */
#include "core/engine/compress/CompressionService.h"

#include "core/base/FileNameHelper.h"
#include "core/base/InputItem.h"
#include "core/engine/compress/CompressionOutputs.h"
#include "core/engine/compress/CompressionStaging.h"
#include "core/engine/compress/CompressionTarget.h"
#include "core/engine/compress/ZipCreationChoice.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/SourceTrash.h"
#include "core/engine/programs/ToolFallback.h"
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {
// Fixed progress points reported around zip and tar runs, which report no percentages of their
// own: 0.12 before, 0.95 after.
constexpr double kBeforeRun = 0.12;
constexpr double kAfterRun = 0.95;

// Removes a staged workspace's folder when the operation ends, however it ends.
class StagingRemoval {
public:
    // Holds a reference: the workspace must outlive this object, which holds where both are locals
    // and the removal is declared second.
    explicit StagingRemoval(const CompressionWorkspace& workspace) : m_workspace(workspace) {}
    // A destructor runs during stack unwinding too, so a failed tool run or a cancellation still
    // removes the staged folder.
    ~StagingRemoval() { m_workspace.removeStagingRoot(); }
    // Copying is deleted so the staging folder is removed once, by one object.
    StagingRemoval(const StagingRemoval&) = delete;
    StagingRemoval& operator=(const StagingRemoval&) = delete;

private:
    const CompressionWorkspace& m_workspace;
};

// A caller may pass an empty handler; then nothing is reported.
void report(const ProgressHandler& progressHandler, double value) {
    if (progressHandler) progressHandler(value);
}

// The tools run in the inputs' common parent and receive only these last components: "/a/b/x.txt"
// gives "x.txt", so entries start at the items' own names.
QStringList namesOf(const QStringList& files) {
    QStringList names;
    for (const QString& file : files) names << FileNameHelper::lastPathComponent(file);
    return names;
}

// Hidden entries inside folders are left out by the tool's switches when the items are used in place; a
// staged copy holds none.
bool toolExcludes(const CompressionWorkspace& workspace, bool excludeHiddenFiles) {
    // A set stagingRootURL means the inputs are a staged copy, which already holds no hidden
    // entries.
    return excludeHiddenFiles && !workspace.stagingRootURL;
}

// Only inputs that are folders can hold hidden entries to leave out: a single ".env" chosen
// directly is still packed, with no exclusion switches.
bool exclusionsApply(bool excludeHiddenFiles, const QStringList& files) {
    return excludeHiddenFiles && CompressionStaging::containsDirectory(files);
}

// 7-Zip writes a ZIP or 7Z archive of the inputs, named from their common folder, with its percentages
// reported as progress.
void createWithSevenZip(const SevenZipTool& sevenZip, const QString& destinationURL, const QStringList& files,
                        SevenZipTool::Creation creation, bool excludeHiddenFiles,
                        const std::optional<QString>& password, const ProgressHandler& progressHandler,
                        const CancellationToken& token) {
    // Set here from the inputs, overriding whatever the caller put in creation.
    creation.excludeHidden = exclusionsApply(excludeHiddenFiles, files);
    const ToolRun created =
        sevenZip.create(destinationURL, namesOf(files), CompressionStaging::commonParent(files), creation,
                        password, progressHandler, token);
    // The archive path is passed as the name the tool's messages may echo.
    if (created.outcome != ToolOutcome::success) {
        CompressionService::throwCompressionError(created, ToolFailureText::compressingToolFailed(created),
                                                  {destinationURL});
    }
}

void handleExistingOutputs(CompressionFormat format, const QString& baseName,
                           const QString& destinationDirectoryURL, bool splitEnabled,
                           bool overwriteExisting) {
    // The planner lists the outputs of this name that already exist in the folder; none means
    // nothing to do.
    const QStringList conflicts =
        SplitCompressionPlanner::outputConflictURLs(format, baseName, destinationDirectoryURL, splitEnabled);
    if (conflicts.isEmpty()) return;
    if (!overwriteExisting) {
        throw SplitCompressionError::existingOutput(FileNameHelper::lastPathComponent(conflicts.first()));
    }
    // "Overwrite" takes the old outputs out of the way into the trash, never deletes them for good.
    const QStringList stayed = SourceTrash::moveToTrash(conflicts);
    if (!stayed.isEmpty())
        throw SplitCompressionError::existingOutput(FileNameHelper::lastPathComponent(stayed.first()));
}

// The volumes the tool wrote into the work folder, in order.
QStringList collectOutputs(CompressionFormat format, const QString& workFolder, const QString& baseName,
                           const QString& workURL, bool splitEnabled) {
    // A split 7Z set is the .7z.NNN files, a split ZIP the .zNN files and the .zip; a whole
    // archive is just workURL, which must exist.
    if (splitEnabled && format == CompressionFormat::sevenZip) {
        return CompressionOutputs::findSevenZipOutputs(workFolder, baseName);
    }
    if (splitEnabled) return CompressionOutputs::findZipSplitOutputs(workFolder, baseName);
    if (InputItem::stateOf(workURL) == InputItem::State::missing)
        throw ArchiveError::compressFailed(QStringLiteral(u"未找到生成的压缩包。"));
    return {workURL};
}

// The name a set is known by, which it takes last: the first 7Z volume, the ZIP main volume.
QString setName(const QString& primaryName, CompressionFormat format, bool splitEnabled) {
    // "Backup.7z" split gives "Backup.7z.001"; a ZIP set and a whole archive keep the primary
    // name, as "Backup.zip".
    return splitEnabled && format == CompressionFormat::sevenZip ? primaryName + QStringLiteral(".001")
                                                                 : primaryName;
}
// Runs the tool's work for an archive in folder: a full disk or a read-only file system it met is the
// folder's, and named so.
template <typename Work>
void writingInto(const QString& folder, const Work& work) {
    // Only ArchiveError is rewrapped with the folder; a cancellation or any other error passes
    // unchanged.
    try {
        work();
    } catch (const ArchiveError& error) {
        throw ExtractionSteps::atDestination(error, folder);
    }
}

}  // namespace

CompressionService::CompressionService(ArchivePrograms programs) : m_programs(std::move(programs)) {}

QString CompressionService::compress(const QStringList& files, const QString& destinationURL,
                                     CompressionFormat format, CompressionLevel level,
                                     const std::optional<QString>& password, int threadCount,
                                     bool excludeHiddenFiles, const ProgressHandler& progressHandler,
                                     const CancellationToken& token) {
    // Both checks come before the folder is created or anything is staged.
    checkEncryptionSupported(format, password);
    checkInputsExist(files);
    const QString folder = QFileInfo(destinationURL).path();
    ExtractionSteps::createFolder(folder);
    // open fills journalError, and requireDescriptors checks it against the folder before any work
    // starts.
    int journalError = 0;
    const std::unique_ptr<WorkJournal::Record> journal = WorkJournal::open(&journalError);
    ExtractionSteps::requireDescriptors(journalError, folder);
    const CompressionWorkspace workspace = CompressionStaging::prepareCompressionWorkspace(
        files, excludeHiddenFiles, token, folder, journal.get());
    // Declared after workspace, so it is destroyed first and the staged folder goes after the
    // commit or on any throw.
    const StagingRemoval removal(workspace);
    // nextFreeName lets the commit move the result to another free name when destinationURL is
    // taken.
    CompressionTarget target(destinationURL, CompressionFormats::fileExtension(format),
                             CompressionTarget::WhenTaken::nextFreeName, journal.get());
    const QString workURL = target.workURL(FileNameHelper::lastPathComponent(destinationURL));
    writingInto(folder, [&] {
        compressWorkspace(workspace, workURL, format, level, password, threadCount,
                          toolExcludes(workspace, excludeHiddenFiles), progressHandler, token);
    });
    // Checked before commit so a cancelled run gives no archive its final name.
    token.throwIfCancelled();
    if (InputItem::stateOf(workURL) == InputItem::State::missing)
        throw ArchiveError::compressFailed(QStringLiteral(u"未找到生成的压缩包。"));
    // One written file goes in, so the first committed path is the archive's final location.
    return target.commit({workURL}, token).first();
}

SplitCompressionResult CompressionService::compressSplit(const SplitCompressionRequest& request,
                                                         const ProgressHandler& progressHandler,
                                                         const CancellationToken& token) {
    const CompressionFormat format = request.format;
    const bool splitEnabled = request.splitEnabled;
    const QStringList& inputs = request.files;
    // Empty inputs and an unsupported format are refused before the disk is touched.
    if (inputs.isEmpty()) throw ArchiveError::noInputFiles();
    if (format != CompressionFormat::zip && format != CompressionFormat::sevenZip) {
        throw SplitCompressionError::unsupportedFormat();
    }
    // A split needs a size of at least one byte: a missing size or 0 is refused.
    if (splitEnabled && (!request.splitSizeBytes || *request.splitSizeBytes < 1))
        throw SplitCompressionError::invalidVolumeSize();
    // A split ZIP that would be refused is refused before earlier outputs are deleted.
    const bool splitZip = splitEnabled && format == CompressionFormat::zip;
    std::optional<QString> zipVolumeSize;
    if (splitZip) {
        // An encrypted split ZIP is refused; an encrypted split 7Z goes on.
        if (ArchiveTools::givenPassword(request.password)) {
            throw ArchiveError::compressFailed(
                QStringLiteral(u"当前 ZIP 分卷压缩暂不支持加密，请关闭密码或改用 7Z 分卷。"));
        }
        // volumeSize throws when the size is too small, so this refusal also comes before any old
        // output is moved.
        zipVolumeSize = InfoZipTool::volumeSize(*request.splitSizeBytes);
    }
    checkInputsExist(inputs);
    const QString folder = QDir::cleanPath(request.destinationDirectoryURL);
    ExtractionSteps::createFolder(folder);
    const QString name = SplitCompressionPlanner::sanitizedBaseName(request.baseName);
    // Old outputs are moved away only after every validation has passed.
    handleExistingOutputs(format, name, folder, splitEnabled, request.overwriteExisting);

    int journalError = 0;
    const std::unique_ptr<WorkJournal::Record> journal = WorkJournal::open(&journalError);
    ExtractionSteps::requireDescriptors(journalError, folder);
    const CompressionWorkspace workspace = CompressionStaging::prepareCompressionWorkspace(
        inputs, request.excludeHiddenFiles, token, folder, journal.get());
    const StagingRemoval removal(workspace);
    const QString primaryName = name + QLatin1Char('.') + CompressionFormats::fileExtension(format);
    // Named after the set's final name, with fail so a name taken since the check is not quietly
    // replaced.
    CompressionTarget target(folder + QLatin1Char('/') + setName(primaryName, format, splitEnabled),
                             CompressionFormats::fileExtension(format), CompressionTarget::WhenTaken::fail,
                             journal.get());
    const QString workURL = target.workURL(primaryName);
    const bool excludeHidden = toolExcludes(workspace, request.excludeHiddenFiles);
    writingInto(folder, [&] {
        // A split ZIP always goes through zip without a password; a whole ZIP through compressZip,
        // which chooses its tool; a 7Z archive gets a volume size only when split.
        if (splitZip) {
            compressPlainZip(workspace.files, workURL, request.level, zipVolumeSize, excludeHidden,
                             progressHandler, token);
        } else if (format == CompressionFormat::zip) {
            compressZip(workspace.files, workURL, request.level, request.password, request.threadCount,
                        excludeHidden, progressHandler, token);
        } else {
            compressSevenZip(workspace.files, workURL, request.level, request.password, request.threadCount,
                             excludeHidden, splitEnabled ? request.splitSizeBytes : std::nullopt,
                             progressHandler, token);
        }
    });
    token.throwIfCancelled();

    // The outputs are searched in the target's work folder, where the tool wrote them, not in the
    // destination.
    const QStringList written = collectOutputs(format, target.workFolder(), name, workURL, splitEnabled);
    // Tested before it gets its name: a set that fails its test is not left behind as if it were done.
    const bool validated =
        request.validateAfterCompletion && testArchive(written.first(), request.password, token);
    // The commit moves every written volume to its final name and returns the final paths.
    return {target.commit(written, token), validated};
}

void CompressionService::checkInputsExist(const QStringList& files) {
    if (files.isEmpty()) throw ArchiveError::noInputFiles();
    // requireItem throws for the first input that is not there.
    for (const QString& file : files) ExtractionSteps::requireItem(file);
}

void CompressionService::checkEncryptionSupported(CompressionFormat format,
                                                  const std::optional<QString>& password) {
    // A present, non-empty password is refused for formats without encryption, such as TAR.GZ,
    // before any other work.
    if (ArchiveTools::givenPassword(password) && !CompressionFormats::supportsEncryption(format)) {
        throw ArchiveError::compressFailed(CompressionFormats::displayName(format) +
                                           QStringLiteral(u" 格式不支持加密，请改用 ZIP 或 7Z。"));
    }
}

void CompressionService::compressZip(const QStringList& files, const QString& destinationURL,
                                     CompressionLevel level, const std::optional<QString>& password,
                                     int threadCount, bool excludeHiddenFiles,
                                     const ProgressHandler& progressHandler,
                                     const CancellationToken& token) const {
    const std::optional<QString> given = ArchiveTools::givenPassword(password);
    const std::optional<SevenZipTool> sevenZip = m_programs.sevenZipTool();
    // zip is used when 7-Zip is missing, or when zip is present and ZipCreationChoice prefers it
    // for these inputs; if both tools are missing, infoZip throws later.
    const bool byZip =
        !sevenZip ||
        (m_programs.infoZipTool() && ZipCreationChoice::byZip(files, excludeHiddenFiles, threadCount, token));
    // A password goes to zip when zip was chosen, or when it holds non-ASCII characters:
    // "pässwort" uses zip even where 7-Zip was preferred.
    if (given && (byZip || !SevenZipTool::takesZipPassword(*given))) {
        report(progressHandler, kBeforeRun);
        compressMacCompatibleEncryptedZip(files, destinationURL, level, *given, excludeHiddenFiles, token);
        report(progressHandler, kAfterRun);
        return;
    }
    if (byZip) {
        compressPlainZip(files, destinationURL, level, std::nullopt, excludeHiddenFiles, progressHandler,
                         token);
        return;
    }
    // Reached only with 7-Zip present and, when there is a password, an ASCII one.
    createWithSevenZip(*sevenZip, destinationURL, files,
                       {.format = CompressionFormat::zip,
                        .level = level,
                        .threadCount = threadCount,
                        .volumeSizeBytes = std::nullopt},
                       excludeHiddenFiles, given, progressHandler, token);
}

void CompressionService::compressMacCompatibleEncryptedZip(const QStringList& files,
                                                           const QString& destinationURL,
                                                           CompressionLevel level, const QString& password,
                                                           bool excludeHiddenFiles,
                                                           const CancellationToken& token) const {
    // Options are level, hidden exclusion and no volume size; infoZip throws when zip is missing,
    // so a non-ASCII password without zip fails as a missing dependency.
    const ToolRun created =
        infoZip().create(destinationURL, namesOf(files), CompressionStaging::commonParent(files),
                         {level, exclusionsApply(excludeHiddenFiles, files), std::nullopt}, password, token);
    if (created.outcome != ToolOutcome::success) {
        throwCompressionError(created, ToolFailureText::compressingToolFailed(created), {destinationURL});
    }
}

void CompressionService::compressTarGzip(const QStringList& files, const QString& destinationURL,
                                         bool excludeHiddenFiles, const ProgressHandler& progressHandler,
                                         const CancellationToken& token) const {
    // There is no fallback: without tar a TAR.GZ cannot be written.
    const std::optional<TarTool> tar = m_programs.tarTool();
    if (!tar) {
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"创建 TAR.GZ 压缩包需要 tar 工具")));
    }
    report(progressHandler, kBeforeRun);
    const ToolRun created =
        tar->createGzip(destinationURL, namesOf(files), CompressionStaging::commonParent(files),
                        exclusionsApply(excludeHiddenFiles, files), token);
    report(progressHandler, kAfterRun);
    if (created.outcome != ToolOutcome::success) {
        throwCompressionError(created, ToolFailureText::compressingToolFailed(created), {destinationURL});
    }
}

bool CompressionService::testArchive(const QString& primaryPartURL, const std::optional<QString>& password,
                                     const CancellationToken& token) const {
    // Only 7-Zip tests archives, so a ZIP set written by zip still needs 7-Zip installed to be
    // validated.
    const std::optional<SevenZipTool> sevenZip = m_programs.sevenZipTool();
    if (!sevenZip) {
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"校验压缩包需要 7-Zip 工具")));
    }
    // 7-Zip tests every archive it opens.
    const ToolRun tested = *sevenZip->test(primaryPartURL, password, {}, token);
    if (tested.outcome != ToolOutcome::success)
        throwCompressionError(tested, QStringLiteral(u"分卷压缩包校验失败。"), {primaryPartURL});
    return true;
}

void CompressionService::throwCompressionError(const ToolRun& run, const QString& fallback,
                                               const QStringList& echoedNames) {
    // The tool's own named failure wins, then an input the tool reported missing, then the
    // fallback text with the tool's error line.
    if (std::optional<ArchiveError> named = ToolFailure::namedFailure(run, echoedNames)) throw *named;
    if (std::optional<QString> input = ToolFailure::missingInput(run))
        throw ArchiveError::fileNotFound(*input);
    throw ArchiveError::compressFailed(ToolFailureText::withErrorLine(fallback, run));
}

void CompressionService::compressSevenZip(const QStringList& files, const QString& destinationURL,
                                          CompressionLevel level, const std::optional<QString>& password,
                                          int threadCount, bool excludeHiddenFiles,
                                          std::optional<qint64> volumeSizeBytes,
                                          const ProgressHandler& progressHandler,
                                          const CancellationToken& token) const {
    const std::optional<SevenZipTool> sevenZip = m_programs.sevenZipTool();
    if (!sevenZip) {
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"创建 7Z 压缩包需要 7-Zip 工具")));
    }
    // volumeSizeBytes stays nullopt for a whole archive; compressSplit passes it only when
    // splitting.
    createWithSevenZip(*sevenZip, destinationURL, files,
                       {.format = CompressionFormat::sevenZip,
                        .level = level,
                        .threadCount = threadCount,
                        .volumeSizeBytes = volumeSizeBytes},
                       excludeHiddenFiles, password, progressHandler, token);
}

// No password is ever passed: an encrypted ZIP goes through compressMacCompatibleEncryptedZip.
void CompressionService::compressPlainZip(const QStringList& files, const QString& destinationURL,
                                          CompressionLevel level, const std::optional<QString>& volumeSize,
                                          bool excludeHiddenFiles, const ProgressHandler& progressHandler,
                                          const CancellationToken& token) const {
    const InfoZipTool zip = infoZip();
    report(progressHandler, kBeforeRun);
    const ToolRun created =
        zip.create(destinationURL, namesOf(files), CompressionStaging::commonParent(files),
                   {level, exclusionsApply(excludeHiddenFiles, files), volumeSize}, std::nullopt, token);
    report(progressHandler, kAfterRun);
    if (created.outcome != ToolOutcome::success) {
        throwCompressionError(created, ToolFailureText::compressingToolFailed(created), {destinationURL});
    }
}

// Returns a copy of the tool, or throws when zip is not found.
InfoZipTool CompressionService::infoZip() const {
    const std::optional<InfoZipTool> tool = m_programs.infoZipTool();
    if (!tool) {
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"创建 ZIP 压缩包需要 zip 工具")));
    }
    return *tool;
}

void CompressionService::compressWorkspace(const CompressionWorkspace& workspace,
                                           const QString& destinationURL, CompressionFormat format,
                                           CompressionLevel level, const std::optional<QString>& password,
                                           int threadCount, bool excludeHiddenFiles,
                                           const ProgressHandler& progressHandler,
                                           const CancellationToken& token) const {
    // Level, password and thread count are not used for TAR.GZ; RAR creation is always refused
    // with the format's own refusal text.
    switch (format) {
        case CompressionFormat::zip:
            return compressZip(workspace.files, destinationURL, level, password, threadCount,
                               excludeHiddenFiles, progressHandler, token);
        case CompressionFormat::sevenZip:
            return compressSevenZip(workspace.files, destinationURL, level, password, threadCount,
                                    excludeHiddenFiles, std::nullopt, progressHandler, token);
        case CompressionFormat::rar:
            throw ArchiveError::dependencyMissing(CompressionFormats::rarCreationRefusal());
        case CompressionFormat::tarGzip:
            return compressTarGzip(workspace.files, destinationURL, excludeHiddenFiles, progressHandler,
                                   token);
    }
}
