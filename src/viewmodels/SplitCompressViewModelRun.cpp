// Turns the split-compress page's form into one workbench task: pre-flight checks, the output name
// settled against existing files, the engine run, and the clean-up after a cancellation.

#include "platform/ToolText.h"
#include "viewmodels/SplitCompressViewModel.h"

#include "core/engine/WorkbenchEngine.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"
#include "core/state/WorkbenchStore.h"
#include "viewmodels/WorkbenchPlatform.h"

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Tells a file that was already there when the run started from one the run wrote in its place.
struct FileIdentity {
    // Device and inode tell which file carries the name; modification time and size tell whether
    // its contents were touched since the identity was taken.
    dev_t device = 0;
    ino_t inode = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 size = 0;

    // The defaulted comparison checks all four fields, so a file with the same name but a new
    // inode, time or size counts as a different file.
    bool operator==(const FileIdentity&) const = default;
};

// Gives nothing when lstat fails, as when no file has that path. lstat describes a symbolic link
// itself rather than its target, so a link is judged by its own identity.
std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat status {};
    if (::lstat(ToolText::encodedName(path).constData(), &status) != 0) return std::nullopt;
    // Seconds and nanoseconds of the modification time are folded into one count: 2 s plus 5 ns
    // becomes 2,000,000,005.
    return FileIdentity{status.st_dev, status.st_ino,
                        qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                        status.st_size};
}

}  // namespace

// Everything a run needs, taken when it starts.
struct SplitCompressViewModel::SplitCompressionRun {
    QStringList sources;
    QString outputDirectory;
    QString baseName;
    CompressionFormat format = CompressionFormat::sevenZip;
    CompressionLevel level = CompressionLevel::standard;
    // Stays empty unless a password is enabled and not empty, so an enabled but blank password
    // creates an unencrypted archive.
    std::optional<QString> password;
    // Left at 1 by makeSplitCompressionRun; startSplitCompression sets the context's thread count
    // once the work has begun.
    int threadCount = 1;
    bool excludeHiddenFiles = true;
    bool splitEnabled = true;
    // Empty when splitting is off, so the engine writes a single archive.
    std::optional<qint64> volumeSize;
    // True only with the overwrite strategy. Auto-rename avoids clashes by changing the name, and
    // cancel refuses to start.
    bool overwriteExisting = false;
    bool validateAfterCompletion = true;
    bool notifyAfterCompletion = true;
    bool openAfterCompletion = true;
    ArchiveTaskMetadata metadata;
    // Filled in after the task is opened. Success uses it to update that task's record and to
    // complete it.
    QUuid id;
    // Files carrying a planned output name before the run began: the user's, kept by the clean-up
    // unless the run wrote over them.
    QHash<QString, std::optional<FileIdentity>> earlierOutputs;
};

// The checks run in order, and the first failure throws, so the message names the earliest
// problem.
void SplitCompressViewModel::validateSplitCompressionBeforeStart() const {
    if (m_splitCompressionItems.isEmpty()) throw SplitCompressionError::noInput();
    if (std::ranges::find(SplitCompressionPlanner::supportedCreationFormats(), m_splitCompressionFormat) ==
        SplitCompressionPlanner::supportedCreationFormats().end()) {
        throw SplitCompressionError::unsupportedFormat();
    }
    if (m_splitCompressionEnabled) {
        // Run here only as a check of the volume value and unit against the format. The byte count
        // itself is taken later through splitCompressionVolumeSizeBytes.
        SplitCompressionPlanner::volumeBytes(m_splitCompressionVolumeValue, m_splitCompressionVolumeUnit,
                                             m_splitCompressionFormat);
    }
    if (m_splitCompressionPasswordEnabled &&
        m_splitCompressionPassword != m_splitCompressionPasswordConfirmation) {
        throw SplitCompressionError::passwordMismatch();
    }
    // An enabled but empty password passes this check, because no password then reaches the
    // engine.
    if (m_splitCompressionEnabled && m_splitCompressionFormat == CompressionFormat::zip &&
        m_splitCompressionPasswordEnabled && !m_splitCompressionPassword.isEmpty()) {
        throw ArchiveError::compressFailed(
            QStringLiteral(u"当前 ZIP 分卷压缩暂不支持加密，请关闭密码或改用 7Z 分卷。"));
    }
    const std::optional<QString> folder = splitCompressionOutputDirectory();
    // Fails when no folder is chosen, when the folder is gone, or when it is not writable.
    if (!folder || !QFileInfo::exists(*folder) || !QFileInfo(*folder).isWritable()) {
        throw SplitCompressionError::outputNotWritable();
    }
    // Each source is checked for existence, then readability; the first failing item's file name
    // goes into the error.
    for (const SplitCompressionSourceItem& item : m_splitCompressionItems) {
        const QFileInfo info(item.url);
        if (!info.exists()) throw SplitCompressionError::sourceUnavailable(info.fileName());
        if (!info.isReadable()) throw SplitCompressionError::sourceUnreadable(info.fileName());
    }
    const QStringList conflicts = SplitCompressionPlanner::outputConflictURLs(
        m_splitCompressionFormat, m_splitCompressionBaseName, *folder, m_splitCompressionEnabled);
    // Existing outputs block the start only under the cancel strategy. Auto-rename settles a free
    // name later, and overwrite hands the clash to the engine.
    if (!conflicts.isEmpty() &&
        m_splitCompressionConflictStrategy == SplitCompressionConflictStrategy::cancel) {
        throw SplitCompressionError::existingOutput(QFileInfo(conflicts.first()).fileName());
    }
    // When the free capacity cannot be read, the check is skipped rather than failed.
    const std::optional<qint64> free = m_context.platform().availableCapacityBytes(*folder);
    // The estimate comes from the preview, which has a compressed size only while the last given
    // estimate still matches the sources, format and level.
    const qint64 required = SplitCompressionPlanner::estimatedRequiredSpaceBytes(
        splitCompressionOriginalSizeBytes(), splitCompressionPreview().estimatedCompressedBytes);
    if (free && *free < required) throw SplitCompressionError::insufficientDiskSpace();
}

// With automatic renaming, "Backup" becomes "Backup 1", "Backup 2", ... until no planned name clashes.
QString SplitCompressViewModel::settleSplitCompressionBaseName(const QString& baseName,
                                                               const QString& outputDirectory) {
    const auto clashes = [&](const QString& name) {
        return !SplitCompressionPlanner::outputConflictURLs(m_splitCompressionFormat, name, outputDirectory,
                                                            m_splitCompressionEnabled)
                    .isEmpty();
    };
    // Any other strategy, or a name that is already free, keeps the name unchanged.
    if (m_splitCompressionConflictStrategy != SplitCompressionConflictStrategy::autoRename ||
        !clashes(baseName)) {
        return baseName;
    }
    QString candidate;
    // Numbers are tried from 1 upward with no limit, and the first free one wins: with "Backup"
    // and "Backup 1" taken, the result is "Backup 2".
    for (int number = 1;; ++number) {
        candidate = baseName + QLatin1Char(' ') + QString::number(number);
        if (!clashes(candidate)) break;
    }
    // The settled name is stored back in the page's field, so the form and the run agree.
    setSplitCompressionBaseName(candidate);
    return candidate;
}

// The page's choices as one run, with the record its task keeps; settles the base name.
SplitCompressViewModel::SplitCompressionRun SplitCompressViewModel::makeSplitCompressionRun() {
    SplitCompressionRun run;
    run.sources = splitCompressionSourceURLs();
    // Dereferenced without a check; validateSplitCompressionBeforeStart has already thrown if no
    // folder is chosen.
    run.outputDirectory = *splitCompressionOutputDirectory();
    // The name is sanitized before settling, so clashes are tested against the name that will
    // actually be written.
    run.baseName = settleSplitCompressionBaseName(
        SplitCompressionPlanner::sanitizedBaseName(m_splitCompressionBaseName), run.outputDirectory);
    run.format = m_splitCompressionFormat;
    run.level = m_splitCompressionLevel;
    run.splitEnabled = m_splitCompressionEnabled;
    run.volumeSize = m_splitCompressionEnabled ? splitCompressionVolumeSizeBytes() : std::nullopt;
    run.overwriteExisting = m_splitCompressionConflictStrategy == SplitCompressionConflictStrategy::overwrite;
    run.validateAfterCompletion = m_splitCompressionValidateAfterCompletion;
    run.notifyAfterCompletion = m_splitCompressionNotifyAfterCompletion;
    run.openAfterCompletion = m_splitCompressionOpenAfterCompletion;
    run.excludeHiddenFiles = m_context.settings().ignoreHiddenFilesWhenCompressing;
    if (m_splitCompressionPasswordEnabled && !m_splitCompressionPassword.isEmpty()) {
        run.password = m_splitCompressionPassword;
    }
    // Records the identity of every file that already carries a planned name of the settled base
    // name. Under auto-rename none are found, so entries come from overwrite or from files that
    // appeared after validation.
    for (const QString& path : SplitCompressionPlanner::outputConflictURLs(
             run.format, run.baseName, run.outputDirectory, run.splitEnabled)) {
        run.earlierOutputs.insert(path, identityOf(path));
    }

    // An estimate from the preview; on success it is replaced by the number of files actually
    // written.
    const int partCount = splitCompressionPreview().estimatedPartCount;
    run.metadata = {
        .archiveFormat = CompressionFormats::displayName(run.format),
        .primaryPartPath = QDir(run.outputDirectory)
                               .filePath(SplitCompressionPlanner::primaryOutputFileName(
                                   run.format, run.baseName, run.splitEnabled)),
        .totalPartCount = partCount,
        .destinationPath = run.outputDirectory,
        .validationStatus =
            run.validateAfterCompletion ? QStringLiteral(u"等待校验") : QStringLiteral(u"未开启"),
        .sourcePaths = run.sources,
        .outputBaseName = run.baseName,
        .splitSizeBytes = run.volumeSize,
        .estimatedPartCount = partCount,
        .compressionLevel = CompressionLevels::displayName(run.level),
        .encryptionEnabled = m_splitCompressionPasswordEnabled,
        .validationEnabled = run.validateAfterCompletion,
    };
    return run;
}

void SplitCompressViewModel::startSplitCompression() {
    try {
        // A validation failure only sets the alert and status messages; no task is opened and no
        // work begins.
        validateSplitCompressionBeforeStart();
    } catch (const VelmoraError& error) {
        m_context.setAlertMessage(error.message());
        m_context.setStatusMessage(QStringLiteral(u"分卷压缩无法开始。"), StatusKind::error);
        return;
    }

    // Built after validation, because it relies on the output folder being set, and it may rename
    // the base name.
    SplitCompressionRun run = makeSplitCompressionRun();
    m_context.beginWork(run.splitEnabled ? QStringLiteral(u"正在创建分卷压缩包...")
                                         : QStringLiteral(u"正在创建压缩包..."));
    run.threadCount = m_context.effectiveThreadCount();
    // Opens one task for the whole run. Its first id becomes the run's id, and all ids go to
    // start.
    const QList<QUuid> ids = m_context.tasks().open({{
        .name = run.baseName,
        .path = QFileInfo(run.sources.first()).absolutePath(),
        .targetPath = run.outputDirectory,
        .sizeBytes = splitCompressionOriginalSizeBytes(),
        .kind = ArchiveActivityKind::splitCompression,
        .metadata = run.metadata,
    }});
    run.id = ids.first();

    WorkbenchEngine& engine = m_context.engine();
    // The job captures the run by value, so later changes on the page do not reach it. The engine
    // is captured by reference and must outlive the task.
    m_context.tasks().start<SplitCompressionResult>(
        ids, ArchiveActivityKind::splitCompression,
        [&engine, run](const CancellationToken& token, const ProgressHandler& progress) {
            return engine.compressSplit({.files = run.sources,
                                         .destinationDirectoryURL = run.outputDirectory,
                                         .baseName = run.baseName,
                                         .format = run.format,
                                         .level = run.level,
                                         .password = run.password,
                                         .threadCount = run.threadCount,
                                         .excludeHiddenFiles = run.excludeHiddenFiles,
                                         .splitEnabled = run.splitEnabled,
                                         .splitSizeBytes = run.volumeSize,
                                         .overwriteExisting = run.overwriteExisting,
                                         .validateAfterCompletion = run.validateAfterCompletion},
                                        progress, token);
        },
        {
            .progressText = QStringLiteral(u"正在创建分卷压缩包 "),
            .progressed = [this](const QString& text) { m_context.setStatusMessage(text); },
            .succeeded = [this,
                          run](SplitCompressionResult& result) { splitCompressionSucceeded(run, result); },
            .failed = [this](const QString& text) { m_context.endWork(text, StatusKind::error); },
            .stopped =
                [this, run] {
                    // A stop does not call endWork. It clears the working flag, deletes what the
                    // run wrote, and leaves a warning status.
                    m_context.setIsWorking(false);
                    cleanupSplitCompressionOutputs(run);
                    m_context.setStatusMessage(QStringLiteral(u"任务已停止"), StatusKind::warning);
                },
        });
}

// Builds the task's final record from the files the engine reports, not from the preview's
// estimate.
void SplitCompressViewModel::splitCompressionSucceeded(const SplitCompressionRun& run,
                                                       const SplitCompressionResult& result) {
    const QStringList& outputs = result.outputURLs;
    ArchiveTaskMetadata metadata = run.metadata;
    metadata.outputFilePaths = outputs;
    metadata.totalPartCount = int(outputs.size());
    metadata.actualPartCount = int(outputs.size());
    // The status reads "not enabled" when validation was off; otherwise it reads passed or not
    // validated, according to the result.
    metadata.validationStatus = !run.validateAfterCompletion ? QStringLiteral(u"未开启")
                                : result.validationPassed    ? QStringLiteral(u"校验通过")
                                                             : QStringLiteral(u"未校验");
    // With no outputs, the primary part path is cleared rather than left at its planned value.
    metadata.primaryPartPath = outputs.isEmpty() ? std::nullopt : std::optional<QString>(outputs.first());
    m_context.workbenchStore().updateTaskMetadata(run.id, metadata);
    // The completion text is the first output's path, or a generic "done" when nothing was
    // reported.
    m_context.tasks().complete(run.id, outputs.isEmpty() ? QStringLiteral(u"处理完成") : outputs.first());
    if (run.notifyAfterCompletion) {
        m_context.workbenchStore().addNotification(
            QStringLiteral(u"分卷压缩完成"),
            run.baseName + QStringLiteral(u"：%1 个文件").arg(outputs.size()));
    }
    // The file manager is opened only when asked for and when at least one file exists to show.
    if (run.openAfterCompletion && !outputs.isEmpty()) m_context.platform().revealInFileManager(outputs);
    m_context.endWork(QStringLiteral(u"分卷压缩完成：%1 个文件").arg(outputs.size()), StatusKind::success);
}

// Removes what a stopped run wrote: the files that carry a planned name of this run (its name and
// format as they were at the start) and that were not there, unchanged, before it began.
void SplitCompressViewModel::cleanupSplitCompressionOutputs(const SplitCompressionRun& run) {
    // Planned names are recomputed from the run's start-time name, format and split choice, not
    // from the page's current fields.
    const QStringList planned = SplitCompressionPlanner::outputConflictURLs(
        run.format, run.baseName, run.outputDirectory, run.splitEnabled);
    for (const QString& path : planned) {
        const auto earlier = run.earlierOutputs.constFind(path);
        // A file is kept only if it was recorded before the run and its identity still matches. A
        // file absent before, or one the run replaced or rewrote, is removed. A path recorded
        // without identity that is still absent compares equal and is skipped.
        if (earlier != run.earlierOutputs.constEnd() && *earlier == identityOf(path)) continue;
        QFile::remove(path);
    }
}
