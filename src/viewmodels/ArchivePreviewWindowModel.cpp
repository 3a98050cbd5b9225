/*
 * The model behind a window that browses one archive, or a flat list of several. It lists entries
 * on a worker into an outline and keeps the selection, current folder, expansion, preview and
 * password-prompt state. Every job goes through the shared archive work queue under this window's
 * identities: edits are asked for as edits and all other jobs as reads. workAsked, workEnded and
 * workReleased count the jobs, and while any job runs the model holds a shared_ptr to itself, so
 * it outlives its owner until the jobs end. Edits that other windows announce trigger a reload,
 * which is deferred while a listing loads or a password prompt is open. Closing cancels the shared
 * token and withdraws work that has not started.
 */
#include "viewmodels/ArchivePreviewWindowModel.h"

#include "core/base/FileNameHelper.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "platform/ByteCountFormatter.h"
#include "viewmodels/ArchiveBrowserPlatform.h"
#include "viewmodels/ArchiveBrowserServices.h"
#include "viewmodels/OperationFailure.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

namespace {

// A listing of the file identity names, and what the password it was made with did to an encrypted
// entry.
struct TestedListing {
    // Stored into m_listedIdentity only when the listing succeeds.
    std::optional<ArchiveIdentity> identity;
    ArchiveEntryOutline outline;
    // Stays unproven when no password was given, because the test then never runs.
    ArchivePasswordProbe::EntryTest passwordTest = ArchivePasswordProbe::EntryTest::unproven;
};

const QString kNoSelectionMessage = QStringLiteral(u"请选择一个文件进行预览");
// Shown while queued work waits for its turn. queueWork compares the status against it to decide
// whether to restore the earlier text.
const QString kWaitingMessage = QStringLiteral(u"正在等待此压缩包的其他操作完成...");

// Gives one queue identity per archive URL, in the same order. The queue and archiveEdited both
// match on this list.
QStringList identities(const QStringList& archiveURLs) {
    QStringList result;
    for (const QString& archive : archiveURLs) result << ArchiveWorkQueue::identity(archive);
    return result;
}

// A password made only of whitespace counts as no password; effectivePassword relies on this.
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

}  // namespace

std::shared_ptr<ArchivePreviewWindowModel> ArchivePreviewWindowModel::create(
    const QStringList& archiveURLs, ArchiveBrowserServices& services, SettingsStore& settingsStore,
    ArchivePasswordBookStore& passwordBookStore, std::shared_ptr<ArchiveBrowserPlatform> platform,
    const std::optional<QList<ArchivePreviewEntry>>& preloadedEntries, QThreadPool* workerPool) {
    // The last owner may let go inside one of the model's own deliveries: deleted once it returns.
    std::shared_ptr<ArchivePreviewWindowModel> model(
        new ArchivePreviewWindowModel(archiveURLs, services, settingsStore, passwordBookStore,
                                      std::move(platform), workerPool),
        [](ArchivePreviewWindowModel* doomed) { doomed->deleteLater(); });
    // start runs here rather than in the constructor. Anything it reaches that calls
    // shared_from_this, such as workAsked, works only once a shared_ptr owns the model.
    model->start(preloadedEntries);
    return model;
}

ArchivePreviewWindowModel::ArchivePreviewWindowModel(const QStringList& archiveURLs,
                                                     ArchiveBrowserServices& services,
                                                     SettingsStore& settingsStore,
                                                     ArchivePasswordBookStore& passwordBookStore,
                                                     std::shared_ptr<ArchiveBrowserPlatform> platform,
                                                     QThreadPool* workerPool)
    : m_previewMessage(kNoSelectionMessage),
      m_archiveURLs(archiveURLs),
      m_archiveIdentities(identities(archiveURLs)),
      m_services(services),
      m_settingsStore(settingsStore),
      m_passwordBookStore(passwordBookStore),
      m_platform(std::move(platform)),
      m_runner(this, workerPool) {
    // Hears every edit announced on the shared queue; archiveEdited filters out this window's own
    // edits and those to other archives.
    connect(&ArchiveWorkQueue::shared(), &ArchiveWorkQueue::archiveEdited, this,
            &ArchivePreviewWindowModel::archiveEdited);
}

// Unregisters this model from the shared queue before it is destroyed.
ArchivePreviewWindowModel::~ArchivePreviewWindowModel() { ArchiveWorkQueue::shared().forget(this); }

// Counts jobs. Going from 0 to 1 pins the model in m_keepAlive; going from 1 to 2 does not pin
// again, and only the release from 1 back to 0 unpins it. Extractions and edits are also counted
// as changing files, which is what isWorkRunning reads.
void ArchivePreviewWindowModel::workAsked(WorkKind kind) {
    if (m_runningWork++ == 0) m_keepAlive = shared_from_this();
    if (kind == WorkKind::extraction || kind == WorkKind::edit) ++m_changingFilesWork;
}

// Once the token is cancelled, start gets a null turn at once and nothing is queued. Otherwise the
// job waits on all of this window's identities. The second callback undoes both counts if the job
// is withdrawn before its turn.
void ArchivePreviewWindowModel::queueWork(WorkKind kind,
                                          std::function<void(const ArchiveWorkQueue::TurnHandle&)> start) {
    // A stopped window's work ends as cancelled at once: it waits for nothing, and nothing for it.
    if (m_workToken.isCancelled()) return start(nullptr);
    // Previews never touch the status line; every other kind shows the waiting message and later
    // clears it.
    const bool tells = kind != WorkKind::preview;
    // The status at queue time, put back when the turn comes. It is restored only if the waiting
    // text is still showing, so any newer message is kept.
    const QString running = m_statusMessage;
    const bool started = ArchiveWorkQueue::shared().enqueue(
        this, m_archiveIdentities,
        kind == WorkKind::edit ? ArchiveWorkQueue::Access::edits : ArchiveWorkQueue::Access::reads,
        [this, tells, running, start = std::move(start)](const ArchiveWorkQueue::TurnHandle& turn) {
            if (tells && m_statusMessage == kWaitingMessage) setStatusMessage(running);
            start(turn);
        },
        [this, kind] { workEnded(kind); });
    // A false return means the turn was not given right away.
    if (!started && tells) setStatusMessage(kWaitingMessage);
}

// Only edits are announced, and only for the first identity; m_isShutDown suppresses the
// announcement after shutDown.
void ArchivePreviewWindowModel::workDelivered(WorkKind kind) {
    // Whatever its outcome, the tool may have changed the archive.
    if (kind == WorkKind::edit && !m_isShutDown)
        ArchiveWorkQueue::shared().announceEdit(m_archiveIdentities.first(), this);
    workReleased();
}

// Undoes the changing-files count from workAsked; workReleased lowers the running count
// separately.
void ArchivePreviewWindowModel::workStopped(WorkKind kind) {
    if (kind == WorkKind::extraction || kind == WorkKind::edit) --m_changingFilesWork;
}

// Withdrawn before it started.
void ArchivePreviewWindowModel::workEnded(WorkKind kind) {
    // The job never ran, so both counts drop here.
    workStopped(kind);
    workReleased();
}

void ArchivePreviewWindowModel::workReleased() {
    if (--m_runningWork > 0) return;
    // Dropped last: the deleter only schedules the deletion.
    m_keepAlive.reset();
}

// Reacts only to another editor changing the one archive this window shows alone; a window of
// several archives never equals a one-identity list. The edit is skipped when the window is
// stopped or a listing is already queued, since that listing will read the new content. While
// loading or prompting for a password, the listing is only marked stale, and setIsLoading(false)
// later queues reloadIfStale.
void ArchivePreviewWindowModel::archiveEdited(const QString& identity, const QObject* editor) {
    if (editor == this || m_archiveIdentities != QStringList{identity} || m_workToken.isCancelled() ||
        m_listingQueued)
        return;
    if (m_isLoading || m_passwordPrompt) {
        m_listingStale = true;
        return;
    }
    reload();
}

// Rechecks every condition, because the state may change between queuing this call and running it.
void ArchivePreviewWindowModel::reloadIfStale() {
    if (m_listingStale && !m_isLoading && !m_passwordPrompt && !m_workToken.isCancelled()) reload();
}

// Listings and previews never count. Once the token is cancelled, nothing counts as running.
bool ArchivePreviewWindowModel::isWorkRunning() const {
    return m_changingFilesWork > 0 && !m_workToken.isCancelled();
}

// Returning true means the window may close now. Otherwise the platform asks the user, and the
// return value says whether the answer already stopped the work: a synchronous yes has cancelled
// the token, so isWorkRunning returns false.
bool ArchivePreviewWindowModel::mayCloseWindow() {
    if (!isWorkRunning()) {
        // Nobody would see what a listing or a preview finds.
        stopWork();
        return true;
    }
    // Held weakly, so an answer that arrives after the model is gone does nothing.
    std::weak_ptr<ArchivePreviewWindowModel> weak = weak_from_this();
    m_platform->confirmClosing(QStringLiteral(u"还有任务正在进行，关闭窗口会停止它。确定关闭吗？"),
                               [weak](bool close) {
                                   const auto self = weak.lock();
                                   if (!self || !close) return;
                                   self->stopWork();
                                   if (self->closeWindow) self->closeWindow();
                               });
    // An answer given at once has stopped the work already.
    return !isWorkRunning();
}

void ArchivePreviewWindowModel::stopWork() {
    // Cancelling the shared token reaches every job that holds a copy of it, and queueWork then
    // ends any new work at once.
    m_workToken.cancel();
    cancelPreview();
    // What has not started never will: its window is gone, or velmora ends.
    ArchiveWorkQueue::shared().withdraw(this);
}

void ArchivePreviewWindowModel::shutDown() {
    // Set before stopping, so no edit announcement goes out afterwards; the runner is then waited
    // on.
    m_isShutDown = true;
    stopWork();
    m_runner.waitForDone();
}

void ArchivePreviewWindowModel::start(const std::optional<QList<ArchivePreviewEntry>>& preloadedEntries) {
    // Non-empty preloaded entries are shown without listing, and the initial load is marked done
    // so it is never started. An empty preload lists as if none had been given.
    if (preloadedEntries && !preloadedEntries->isEmpty()) {
        setEntries(ArchiveEntryOutline(*preloadedEntries));
        m_listedIdentity = ArchiveIdentity::of(m_archiveURLs.value(0));
        setStatusMessage(QStringLiteral(u"已读取 %1 个项目。").arg(m_entries.size()));
        m_didStartInitialLoad = true;
        return;
    }
    startInitialLoadIfNeeded();
}

QString ArchivePreviewWindowModel::filterTitle(FilterOption option) {
    switch (option) {
        case FilterOption::all:
            return QStringLiteral(u"全部");
        case FilterOption::files:
            return QStringLiteral(u"文件");
        case FilterOption::folders:
            return QStringLiteral(u"文件夹");
    }
    // Reached only for a value outside the enum.
    return {};
}

void ArchivePreviewWindowModel::setEntries(ArchiveEntryOutline outline) {
    m_outline = std::move(outline);
    m_entries = m_outline.entries();
    Q_EMIT entriesChanged();
    Q_EMIT changed();
}
void ArchivePreviewWindowModel::setSelectedEntryID(const std::optional<QString>& value) {
    publish(this, m_selectedEntryID, value, &ArchivePreviewWindowModel::selectedEntryIDChanged);
}
void ArchivePreviewWindowModel::setFilterOption(FilterOption value) {
    publish(this, m_filterOption, value, &ArchivePreviewWindowModel::filterOptionChanged);
}
void ArchivePreviewWindowModel::setCurrentFolderPath(const QString& value) {
    publish(this, m_currentFolderPath, value, &ArchivePreviewWindowModel::currentFolderPathChanged);
}
void ArchivePreviewWindowModel::setExpandedFolderPaths(const QSet<QString>& value) {
    publish(this, m_expandedFolderPaths, value, &ArchivePreviewWindowModel::expandedFolderPathsChanged);
}
void ArchivePreviewWindowModel::setPassword(const QString& value) { publish(this, m_password, value); }
void ArchivePreviewWindowModel::setPasswordPrompt(const std::optional<PasswordPrompt>& value) {
    publish(this, m_passwordPrompt, value, &ArchivePreviewWindowModel::passwordPromptChanged);
}
void ArchivePreviewWindowModel::setIsLoading(bool value) {
    // The work a typed password was given to has ended without asking again.
    if (!value) m_promptPasswordPending = false;
    publish(this, m_isLoading, value);
    // After the delivery that ended the work has finished its changes.
    if (!value && m_listingStale)
        QMetaObject::invokeMethod(this, &ArchivePreviewWindowModel::reloadIfStale, Qt::QueuedConnection);
}
void ArchivePreviewWindowModel::setIsPreviewLoading(bool value) {
    publish(this, m_isPreviewLoading, value, &ArchivePreviewWindowModel::isPreviewLoadingChanged);
}
void ArchivePreviewWindowModel::setPreviewFileURL(const std::optional<QString>& value) {
    publish(this, m_previewFileURL, value, &ArchivePreviewWindowModel::previewFileURLChanged);
}
void ArchivePreviewWindowModel::setPreviewMessage(const QString& value) {
    publish(this, m_previewMessage, value, &ArchivePreviewWindowModel::previewMessageChanged);
}
void ArchivePreviewWindowModel::setStatusMessage(const QString& value) {
    publish(this, m_statusMessage, value);
}

QString ArchivePreviewWindowModel::title() const {
    if (m_archiveURLs.size() == 1) return m_archiveURLs.first();
    return QStringLiteral(u"%1 个压缩包").arg(m_archiveURLs.size());
}

QString ArchivePreviewWindowModel::archiveDisplayName() const {
    if (m_archiveURLs.size() == 1) return FileNameHelper::lastPathComponent(m_archiveURLs.first());
    return title();
}

QString ArchivePreviewWindowModel::currentFolderDisplayPath() const {
    return m_currentFolderPath.isEmpty() ? archiveDisplayName() : m_currentFolderPath;
}

// Sums byteSize over every entry of the listing, folders included.
QString ArchivePreviewWindowModel::archiveSizeDescription() const {
    qint64 total = 0;
    for (const ArchivePreviewEntry& entry : m_entries) total += entry.byteSize;
    return ByteCountFormatter::fileStyle(total);
}

// Folders are mentioned only when there is at least one; 3 files and no folders gives just the
// file part.
QString ArchivePreviewWindowModel::fileCountDescription() const {
    const QString files = QStringLiteral(u"%1 个文件").arg(m_outline.fileCount());
    if (m_outline.folderCount() == 0) return files;
    return files + QStringLiteral(u"，%1 个文件夹").arg(m_outline.folderCount());
}

void ArchivePreviewWindowModel::startInitialLoadIfNeeded() {
    if (m_didStartInitialLoad) return;
    m_didStartInitialLoad = true;
    load(false);
}

void ArchivePreviewWindowModel::load(bool force) {
    // A listing already loading is never started twice, and without force the archive is listed
    // only while nothing is shown.
    if (m_isLoading) return;
    if (!force && !m_entries.isEmpty()) return;
    setIsLoading(true);
    setStatusMessage(QStringLiteral(u"正在读取压缩包内容..."));
    // Several archives cannot be opened together: each one becomes a single row named by its file
    // name, and loading ends at once.
    if (m_archiveURLs.size() != 1) {
        QList<ArchivePreviewEntry> rows;
        for (const QString& url : m_archiveURLs) {
            ArchivePreviewEntry row;
            row.path = FileNameHelper::lastPathComponent(url);
            row.kindDescription = QStringLiteral(u"压缩包");
            rows << row;
        }
        showListing(ArchiveEntryOutline(rows));
        setIsLoading(false);
        return;
    }
    const QString archive = m_archiveURLs.first();
    const std::optional<QString> password = effectivePassword();
    ArchiveBrowserServices& services = m_services;
    // m_listingQueued makes archiveEdited ignore edits until this listing delivers. Clearing
    // m_listingStale now means any edit seen before this point is covered by this listing.
    m_listingQueued = true;
    m_listingStale = false;
    // A listing proves no password: a ZIP's names are not encrypted, so it lists with any.
    runInBackground(
        WorkKind::listing,
        [&services, archive, password, token = m_workToken] {
            // Taken first: a file put under the name while it is read is not the one listed.
            TestedListing listed;
            listed.identity = ArchiveIdentity::of(archive);
            // opened also sorts the top folder, so that cost stays on the worker.
            listed.outline = ArchiveEntryOutline::opened(services.previewEntries(archive, password, token));
            if (password) listed.passwordTest = services.testFirstEncryptedEntry(archive, *password, token);
            return listed;
        },
        [this](Outcome<TestedListing>& outcome) {
            // Cleared whatever the outcome, so later edits trigger a reload again.
            m_listingQueued = false;
            if (outcome.succeeded()) {
                m_listedIdentity = outcome.value().identity;
                listingSucceeded(std::move(outcome.value().outline), outcome.value().passwordTest);
            } else {
                listingFailed(outcome.error());
            }
        });
}

// Resets selection, folder and expansion. Any pending listing notice is appended to the status
// once and then emptied by the exchange.
void ArchivePreviewWindowModel::showListing(ArchiveEntryOutline outline) {
    setEntries(std::move(outline));
    setSelectedEntryID(std::nullopt);
    setCurrentFolderPath({});
    setExpandedFolderPaths({});
    setStatusMessage(OperationFailure::withNotices(
        QStringLiteral(u"已读取 %1 个项目。").arg(m_entries.size()), std::exchange(m_listingNotice, {})));
}

void ArchivePreviewWindowModel::listingSucceeded(ArchiveEntryOutline outline,
                                                 ArchivePasswordProbe::EntryTest passwordTest) {
    showListing(std::move(outline));
    // A password that decrypts is remembered, and any notice from saving it is added to the
    // status. A wrong password is dropped and asked for again; unproven leaves the password as it
    // is. Loading ends last, so a reload queued by setIsLoading already sees any prompt.
    if (passwordTest == ArchivePasswordProbe::EntryTest::decrypts)
        addToStatus(rememberPasswordIfNeeded(m_archiveURLs.first()));
    if (passwordTest == ArchivePasswordProbe::EntryTest::wrong) rejectWrongPassword();
    setIsLoading(false);
}

// Forgotten, so that nothing done without it later stores it, and asked for again.
void ArchivePreviewWindowModel::rejectWrongPassword() {
    setPassword({});
    setStatusMessage(ArchiveError::wrongPassword().message());
    requestPassword(m_statusMessage, LoadAction{});
}

// Clears everything shown first. Errors other than password errors end loading with the message;
// password errors try the password book first and prompt only if that fails, with loading ending
// after the attempt either way.
void ArchivePreviewWindowModel::listingFailed(const std::exception_ptr& error) {
    setEntries(ArchiveEntryOutline());
    setSelectedEntryID(std::nullopt);
    setCurrentFolderPath({});
    setExpandedFolderPaths({});
    setPreviewFileURL(std::nullopt);
    setPreviewMessage(kNoSelectionMessage);
    const QString text = OperationFailure::text(QStringLiteral(u"未知错误。"), error);
    if (!isPasswordError(error)) {
        setStatusMessage(QStringLiteral(u"无法读取压缩包：") + text);
        setIsLoading(false);
        return;
    }
    setStatusMessage(text);
    attemptPasswordBookAutofillIfNeeded(LoadAction{}, [this](bool worked) {
        if (!worked) requestPassword(m_statusMessage, LoadAction{});
        setIsLoading(false);
    });
}

std::optional<QString> ArchivePreviewWindowModel::effectivePassword() const {
    if (isBlank(m_password)) return std::nullopt;
    return m_password;
}

bool ArchivePreviewWindowModel::isPasswordError(const std::exception_ptr& error) {
    return OperationFailure::isWrongPassword(error);
}

// Reruns the action the password was asked for. A preview or a selected extraction reselects its
// own entry path first, so it works on the entry it was asked for, whatever is selected now.
void ArchivePreviewWindowModel::resume(const PendingPasswordAction& action) {
    if (std::holds_alternative<LoadAction>(action)) {
        reload();
    } else if (std::holds_alternative<ExtractAllAction>(action)) {
        extractAll();
    } else if (const auto* preview = std::get_if<PreviewAction>(&action)) {
        setSelectedEntryID(preview->path);
        updatePreviewForSelection();
    } else if (const auto* extraction = std::get_if<ExtractSelectedAction>(&action)) {
        setSelectedEntryID(extraction->path);
        extractSelected();
    } else if (const auto* addition = std::get_if<AddAction>(&action)) {
        runAdding(addition->fileURLs);
    }
}

// Drops the preview, its cache and the folder state, then forces a listing even when entries are
// already shown.
void ArchivePreviewWindowModel::reload() {
    clearPreview();
    m_previewFileCache.clear();
    setCurrentFolderPath({});
    setExpandedFolderPaths({});
    load(true);
}

void ArchivePreviewWindowModel::clearPreviewCacheAndReload() {
    m_previewFileCache.clear();
    reload();
    // Set after load has shown its reading message, so this text shows while the listing still
    // runs.
    setStatusMessage(QStringLiteral(u"已清理预览缓存并重新读取压缩包。"));
}

void ArchivePreviewWindowModel::revealArchiveInFileManager() {
    m_platform->revealInFileManager(m_archiveURLs);
}

// Said once, however many saves of the same password failed (the menu's and the listing's).
void ArchivePreviewWindowModel::addToStatus(const QString& notice) {
    // When the status already ends with the notice, it is not appended again; for example, the
    // menu's save and the listing's save failing with the same text leave one notice.
    if (!notice.isEmpty() && !m_statusMessage.endsWith(notice))
        setStatusMessage(OperationFailure::withNotices(m_statusMessage, notice));
}

const ArchivePreviewEntry* ArchivePreviewWindowModel::entryWithPath(const QString& path) const {
    return m_outline.entryWithPath(path);
}
