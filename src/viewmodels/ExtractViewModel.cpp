// Extraction of one or more archives: one task record per archive, one engine call for all of them.

#include "viewmodels/ExtractViewModel.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/FileNameHelper.h"
#include "core/engine/WorkbenchEngine.h"
#include "core/engine/extract/SourceTrash.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/WorkbenchStore.h"
#include "viewmodels/BatchPasswords.h"
#include "viewmodels/ExtractionSettings.h"
#include "viewmodels/FileSizeHelper.h"
#include "viewmodels/OperationFailure.h"
#include "viewmodels/Publish.h"
#include "viewmodels/WorkbenchPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <memory>

ExtractViewModel::ExtractViewModel(WorkbenchContext& context, QObject* parent)
    : QObject(parent), m_context(context) {}

// An empty list does not count, so a cancelled pick is refused like a wrong one.
bool ExtractViewModel::allCountAsArchives(const QStringList& urls) {
    return !urls.isEmpty() && std::all_of(urls.begin(), urls.end(), ArchiveFormat::isArchive);
}

void ExtractViewModel::setSelectedArchiveURL(const std::optional<QString>& value) {
    publish(this, m_selectedArchiveURL, value);
}
void ExtractViewModel::setSelectedArchivesForExtraction(const QStringList& value) {
    publish(this, m_selectedArchivesForExtraction, value);
}
void ExtractViewModel::setExtractionPassword(const QString& value) {
    // Any direct change clears the book flag; fillPasswordFromBook sets the flag only after
    // publishing.
    m_passwordFilledFromBook = false;
    publish(this, m_extractionPassword, value);
}

void ExtractViewModel::fillPasswordFromBook(const QString& password) {
    publish(this, m_extractionPassword, password);
    m_passwordFilledFromBook = true;
}

void ExtractViewModel::forgetFilledPassword() {
    // Only a password the book put there is cleared; a typed one stays.
    if (m_passwordFilledFromBook) setExtractionPassword({});
}

// archives must not be empty, because its first element becomes the selection.
void ExtractViewModel::handOver(const QStringList& archives) {
    forgetFilledPassword();
    m_context.setHandedOverArchives(archives);
    setSelectedArchiveURL(archives.first());
    setSelectedArchivesForExtraction(archives);
}

// Handed-over archives come first, then the page's list, then the single selection.
QStringList ExtractViewModel::archivesToExtract() const {
    if (!m_context.handedOverArchives().isEmpty()) return m_context.handedOverArchives();
    if (!m_selectedArchivesForExtraction.isEmpty()) return m_selectedArchivesForExtraction;
    if (m_selectedArchiveURL) return {*m_selectedArchiveURL};
    return {};
}

QString ExtractViewModel::destinationRoot(const QStringList& archives,
                                          const std::optional<QString>& overrideURL) const {
    if (overrideURL) return *overrideURL;
    if (m_context.destinationURL()) return *m_context.destinationURL();
    if (!archives.isEmpty()) return QFileInfo(archives.first()).absolutePath();
    return QDir::homePath();
}

// Everything an extraction needs, taken when it starts.
struct ExtractViewModel::ExtractionRun {
    QString root;
    BatchPasswords::Request passwords;
    AppSettings settings;
    int threadCount = 1;
};

struct ExtractViewModel::ExtractionResult {
    OperationOutputs operation;
    // Each archive's password, and which archives needed one.
    BatchPasswords::Choice passwords;
};

// The typed password is kept untrimmed, but probing every archive needs a non-blank one and
// auto-save: a typed "  " is still tried, yet does not make every archive probed.
ExtractViewModel::ExtractionRun ExtractViewModel::makeExtractionRun(const QStringList& archives,
                                                                    const QString& root) {
    const AppSettings& settings = m_context.settings();
    ExtractionRun run{
        .root = root,
        .passwords = {.archives = archives,
                      .typed = m_extractionPassword.isEmpty() ? std::nullopt
                                                              : std::optional<QString>(m_extractionPassword),
                      .candidates = {},
                      .probeEvery = !m_extractionPassword.trimmed().isEmpty() &&
                                    settings.archivePasswordBookAutoSaveEnabled},
        .settings = settings,
        .threadCount = m_context.effectiveThreadCount(),
    };
    if (settings.archivePasswordBookEnabled) {
        // One candidate list per archive, in the same order, so the index matches; with the book
        // off the lists stay empty.
        for (const QString& archive : archives)
            run.passwords.candidates << m_context.passwordBookStore().candidatePasswords(archive);
    }
    return run;
}

// Runs on a worker: each archive's password is chosen, then all are extracted in one engine call.
ExtractViewModel::ExtractionResult ExtractViewModel::extractArchives(
    WorkbenchEngine& engine, const ExtractionRun& run, const CancellationToken& token,
    const std::function<void(const QString&)>& bookPasswordFound) {
    ExtractionResult result{
        .operation = {},
        .passwords = BatchPasswords::choose(engine, run.passwords, token, bookPasswordFound)};
    // The chosen passwords go in the archives' order.
    result.operation = engine.extract(run.passwords.archives, run.root, result.passwords.passwords,
                                      extractionOptions(run.settings), run.threadCount, token);
    return result;
}

void ExtractViewModel::selectArchive() {
    m_context.choosePaths(this,
                          {.multipleSelection = true,
                           .purpose = QStringLiteral("archives"),
                           .currentItem = m_selectedArchiveURL.value_or(QString())},
                          [this](const QStringList& urls) { selectArchivesForExtraction(urls); });
}

void ExtractViewModel::selectArchivesForExtraction(const QStringList& urls) {
    // One item that is not an archive rejects the whole selection.
    if (!allCountAsArchives(urls)) {
        m_context.setAlertMessage(QStringLiteral(u"请选择 ZIP、RAR 或 7Z 压缩包。"));
        return;
    }
    m_context.clearHandedOverArchives();
    forgetFilledPassword();
    Q_EMIT selectionReplaced();
    setSelectedArchiveURL(urls.first());
    setSelectedArchivesForExtraction(urls);
    m_context.setStatusMessage(
        urls.size() == 1 ? QStringLiteral(u"已选择：") + FileNameHelper::lastPathComponent(urls.first())
                         : QStringLiteral(u"已选择 %1 个压缩包，点击“立即解压”开始。").arg(urls.size()));
}

void ExtractViewModel::clearExtractionSelection() {
    m_context.clearHandedOverArchives();
    forgetFilledPassword();
    setSelectedArchiveURL(std::nullopt);
    setSelectedArchivesForExtraction({});
    Q_EMIT selectionReplaced();
    m_context.setStatusMessage(QStringLiteral(u"已清空解压列表。"));
}

void ExtractViewModel::extract() { extract(ExtractionOptions{}); }

void ExtractViewModel::extract(const ExtractionOptions& options) {
    const QStringList archives = archivesToExtract();
    if (archives.isEmpty()) {
        m_context.setAlertMessage(QStringLiteral(u"请先选择 ZIP、RAR 或 7Z 压缩包。"));
        return;
    }
    // Marked busy before the run is built, so it stays busy until extractionEnded.
    m_context.setIsWorking(true);
    const ExtractionRun run =
        makeExtractionRun(archives, destinationRoot(archives, options.destinationOverrideURL));

    const bool split = options.kindOverride == ArchiveActivityKind::splitExtraction;
    if (split) {
        m_context.setStatusMessage(QStringLiteral(u"正在处理分卷压缩包..."));
    } else if (archives.size() >= 2) {
        m_context.setStatusMessage(QStringLiteral(u"正在解压 %1 个压缩包...").arg(archives.size()));
    } else {
        m_context.setStatusMessage(QStringLiteral(u"正在解压..."));
    }

    // One task record per archive; a name override gives them all the same name.
    QList<WorkbenchTaskDraft> drafts;
    for (const QString& archive : archives) {
        drafts.append({
            .name = options.taskNameOverride.value_or(FileNameHelper::lastPathComponent(archive)),
            .path = QFileInfo(archive).absolutePath(),
            .targetPath = run.root,
            .sizeBytes = FileSizeHelper::archiveSize(archive),
            .kind = options.kindOverride,
            .metadata = options.taskMetadata,
        });
    }
    const QList<QUuid> ids = m_context.tasks().open(drafts);

    WorkbenchEngine& engine = m_context.engine();
    BackgroundRunner& background = m_context.background();
    // The first password the book gave is shown in the field.
    const auto bookPasswordFound =
        [this, &background, shown = std::make_shared<std::atomic_bool>(false)](const QString& password) {
            if (shown->exchange(true)) return;
            background.post([this, password] {
                fillPasswordFromBook(password);
                m_context.setStatusMessage(QStringLiteral(u"已从密码本自动填充密码。"));
            });
        };
    // A lone archive's failure reaches the handlers as text only; whether it wants a password is kept here.
    const auto lockedAlone = std::make_shared<std::atomic_bool>(false);
    m_context.tasks().start<ExtractionResult>(
        ids, options.kindOverride,
        [&engine, run, bookPasswordFound, lockedAlone](const CancellationToken& token,
                                                       const ProgressHandler&) {
            try {
                return extractArchives(engine, run, token, bookPasswordFound);
            } catch (...) {
                *lockedAlone = OperationFailure::isWrongPassword(std::current_exception());
                // Thrown on, so the task's failed path still receives the error.
                throw;
            }
        },
        {
            .succeeded =
                [this, ids, archives, options](ExtractionResult& result) {
                    extractionSucceeded(ids, archives, result, options);
                },
            .failed =
                [this, archives, options, lockedAlone](const QString& text) {
                    extractionEnded(text, StatusKind::error);
                    // The prompt names only the first archive, prefixed to the failure text.
                    if (*lockedAlone)
                        askForPassword(
                            FileNameHelper::shownName(archives.first()) + QStringLiteral(u"：") + text,
                            options);
                },
            .stopped = [this] { extractionEnded(QStringLiteral(u"任务已停止"), StatusKind::warning); },
        });
}

// Archives the run moved to the trash leave the page's list, so the next run does not fail on them.
void ExtractViewModel::dropTrashedArchives(const QStringList& trashed) {
    // If the selected archive was trashed, the first remaining one becomes the selection, or none.
    if (trashed.isEmpty()) return;
    QStringList remaining = m_selectedArchivesForExtraction;
    remaining.removeIf([&](const QString& archive) { return trashed.contains(archive); });
    if (m_selectedArchiveURL && trashed.contains(*m_selectedArchiveURL))
        setSelectedArchiveURL(remaining.isEmpty() ? std::nullopt : std::optional<QString>(remaining.first()));
    setSelectedArchivesForExtraction(remaining);
    Q_EMIT archivesTrashed(trashed);
}

void ExtractViewModel::extractionEnded(const QString& statusText, StatusKind kind) {
    m_context.setIsWorking(false);
    // With the handed-over archives cleared, the next extraction takes the page's list.
    m_context.clearHandedOverArchives();
    m_context.setStatusMessage(statusText, kind);
}

void ExtractViewModel::extractionSucceeded(const QList<QUuid>& ids, const QStringList& archives,
                                           const ExtractionResult& result, const ExtractionOptions& options) {
    const OperationOutputs& operation = result.operation;
    const QStringList& outputs = operation.outputs;
    m_context.tasks().finishByArchive(ids, archives, options.kindOverride, operation);
    // Archives that went to the trash are said as news; those that stayed, or a password not saved, warn.
    const QString notices =
        SourceTrash::untrashedNotice(operation.untrashed) + rememberPasswords(archives, result);
    const QString trashed = SourceTrash::trashedNotice(operation.trashed);
    // On partial failure the list keeps only the failed archives; the status is an error when
    // nothing was extracted, and a warning otherwise.
    if (!operation.failures.isEmpty()) {
        keepOnlyFailed(operation.failures);
        extractionEnded(
            OperationFailure::batchText(options.kindOverride, outputs.size(),
                                        operation.renamedNote() + trashed + notices, operation.failures),
            outputs.isEmpty() ? StatusKind::error : StatusKind::warning);
    } else {
        extractionEnded(options.successMessagePrefix + QStringLiteral(u"：") +
                            (outputs.size() >= 2 ? QStringLiteral(u"%1 个压缩包").arg(outputs.size())
                                                 : outputs.value(0)) +
                            operation.renamedNote() + trashed + notices,
                        notices.isEmpty() ? StatusKind::success : StatusKind::warning);
    }
    // Runs after keepOnlyFailed, so trashed archives also leave the reduced list.
    dropTrashedArchives(operation.trashed);
    if (options.notifyAfterCompletion && options.kindOverride == ArchiveActivityKind::splitExtraction) {
        m_context.workbenchStore().addNotification(
            QStringLiteral(u"分卷解压完成"),
            options.taskNameOverride.value_or(FileNameHelper::shownName(archives.first())));
    }
    if (options.openAfterCompletion && !outputs.isEmpty()) m_context.platform().revealInFileManager(outputs);
    // Only the first archive that failed for its password is asked about.
    const auto locked = std::find_if(
        operation.failures.begin(), operation.failures.end(),
        [](const ArchiveFailure& failure) { return OperationFailure::isWrongPassword(failure.error); });
    if (locked != operation.failures.end())
        askForPassword(OperationFailure::archiveText(options.kindOverride, *locked), options);
}

// An archive none of the passwords opened: its password is asked for by name, and the archives that
// failed (the page's list now) are extracted again with it.
void ExtractViewModel::askForPassword(const QString& message, const ExtractionOptions& options) {
    // The answer can come after the model is gone; the guard skips it then. A blank or cancelled
    // answer does nothing.
    const QPointer<ExtractViewModel> alive(this);
    m_context.platform().askPassword(message, [alive, options](const std::optional<QString>& password) {
        if (!alive || !password || password->trimmed().isEmpty()) return;
        alive->setExtractionPassword(password->trimmed());
        // The same options run again on what archivesToExtract now returns, which after a partial
        // failure is only the failed archives.
        alive->extract(options);
    });
}

// Remembered only for an archive that needed the password it opened with; a save that failed is told once.
QString ExtractViewModel::rememberPasswords(const QStringList& archives, const ExtractionResult& result) {
    std::optional<QString> unsaved;
    for (qsizetype index = 0; index < archives.size(); ++index) {
        // Skipped when the archive needed no password or failed.
        if (!result.passwords.encrypted.value(index) || result.operation.failureOf(archives[index])) continue;
        const std::optional<QString> failure =
            m_context.rememberPasswordIfNeeded(archives[index], result.passwords.passwords.value(index));
        // Only the first save failure is kept.
        if (!unsaved) unsaved = failure;
    }
    return OperationFailure::unsavedNotice(QStringLiteral(u"密码"), unsaved);
}

// The list keeps the archives that failed, so that starting again runs only them.
void ExtractViewModel::keepOnlyFailed(const QList<ArchiveFailure>& failures) {
    QStringList failed;
    for (const ArchiveFailure& failure : failures) failed << failure.archive;
    // Only called with at least one failure, since first() needs a non-empty list.
    setSelectedArchiveURL(failed.first());
    setSelectedArchivesForExtraction(failed);
}
