/*
 * Connects the application's stores, archive services, tray presence, quit controller and main
 * window, and turns outside requests into preview windows, extractions or compressions. `start`
 * sets up the tray and routes the launch request before the main window exists. The flags that
 * request sets (preview-only, suppression, hide, login launch) therefore decide whether that
 * window is shown, and `revealMainWorkbenchWindow` or `openSettingsWindow` clear them later. Each
 * outside extraction or compression is an `OutsideRun` kept in `m_runs`: its engine work goes to
 * `m_runner`, `finishRun` reports the outcome, and the run's `done` signal removes and deletes it.
 * The destructor cancels these runs and waits for the runner before deleting them.
 */
#include "app/AppCoordinator.h"

#include "app/ActionUrl.h"
#include "app/OutsideOperationPlan.h"
#include "app/OutsideRun.h"
#include "app/QuitController.h"
#include "app/RequestRouter.h"
#include "app/Scheduler.h"
#include "app/StatusMenu.h"
#include "app/TrayPresence.h"
#include "core/base/ArchiveFormat.h"
#include "core/base/FileNameHelper.h"
#include "core/engine/compress/CompressionService.h"
#include "viewmodels/ExtractionSettings.h"
#include "viewmodels/WorkbenchModels.h"
#include "viewmodels/WorkbenchPlatform.h"
#include "views/kit/WindowKeys.h"
#include "views/main/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

// The drag watcher starts one second after launch work is scheduled. The system-integration
// refresh is scheduled only once that step has run, so it comes about 1,800 ms after launch.
constexpr int kDragWatcherDelayMs = 1000;
constexpr int kSystemIntegrationDelayMs = 800;
// The suppression set for an outside preview request is lifted 1,200 ms after that request.
constexpr int kSuppressionDelayMs = 1200;

// "a.zip, b.txt"
QString namesOf(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths) names.append(FileNameHelper::shownName(path));
    return names.join(QStringLiteral(", "));
}

}  // namespace

// The quit controller's `revealMainWindow` hook reveals the window and then returns
// `m_mainWorkbenchWindow`, which is null if no main window has been configured yet.
// `m_startedAtLogin` copies the login flag but, unlike `m_isBackgroundLoginLaunch`, nothing here
// ever clears it.
AppCoordinator::AppCoordinator(Environment environment, QObject* parent)
    : QObject(parent),
      m_scheduler(environment.scheduler),
      m_platform(environment.platform),
      m_settingsStore(environment.defaults),
      m_archiveService(ArchiveService::standardExtractors(), std::make_shared<CompressionService>()),
      m_passwordBookStore(environment.defaults),
      m_workbenchStore(environment.defaults),
      m_previewWindowOpener(environment.makePreviewWindowOpener(
          {m_archivePreviewService, m_archiveService, m_settingsStore, m_passwordBookStore, m_platform})),
      m_isBackgroundLoginLaunch(environment.isBackgroundLoginLaunch),
      m_startedAtLogin(environment.isBackgroundLoginLaunch),
      m_trayPresence(std::make_unique<TrayPresence>(m_scheduler, environment.isSystemTrayAvailable)),
      m_quitController(std::make_unique<QuitController>(QuitController::Hooks{
          .keepsRunningWithoutWindows = [this] { return keepsRunningWithoutWindows(); },
          .isWorkRunning = [this] { return isWorkRunning(); },
          .revealMainWindow =
              [this] {
                  revealMainWorkbenchWindow();
                  return m_mainWorkbenchWindow.data();
              },
      })),
      m_runner(this, environment.workerPool) {
    connect(m_quitController.get(), &QuitController::quitRequested, this, &AppCoordinator::quitRequested);
}

bool AppCoordinator::defaultSystemTrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

// The order matters. The settings opener is cleared so `WindowKeys` no longer calls into this
// object. Each run's token is cancelled, and the runner is waited on so no completion callback
// reaches `finishRun` for a deleted run. Only then are the runs deleted.
AppCoordinator::~AppCoordinator() {
    WindowKeys::setSettingsOpener({});
    for (OutsideRun* run : std::as_const(m_runs)) run->token().cancel();
    // The browsers' work stops too, and cleans up while the services it uses still exist.
    m_previewWindowOpener.reset();
    m_runner.waitForDone();
    qDeleteAll(m_runs);
}

// The launch request is routed before the main window is created, so flags it sets are already in
// place when `shouldOpenUntitledWindow` decides whether to show that window. The router's error,
// if any, is returned only after the deferred work has been scheduled.
std::optional<QString> AppCoordinator::start(const LaunchRequest& request) {
    configureTrayIcon();
    const std::optional<QString> error = RequestRouter::routeLaunch(*this, request);
    createMainWorkbenchWindow();
    startDeferredLaunchWork();
    return error;
}

void AppCoordinator::startDeferredLaunchWork() {
    m_scheduler.schedule(kDragWatcherDelayMs, this, [this] {
        if (m_launchHooks.startDragWatcher) m_launchHooks.startDragWatcher();
        m_scheduler.schedule(kSystemIntegrationDelayMs, this, [this] {
            // As stored now: a switch turned off since the start (on the page, or by an uninstall) stays off.
            const AppSettings settings = m_settingsStore.load();
            // With both switches off, the refresh hook is not called at all.
            if (!settings.setAsDefaultExtractor && !settings.contextMenuEnabled) return;
            if (m_launchHooks.refreshSystemIntegration) m_launchHooks.refreshSystemIntegration(settings);
        });
    });
}

// The main window is not shown for login launches, for suppressed outside opens, or when a run
// asked for it to stay hidden. When called from `createMainWorkbenchWindow`,
// `m_mainWorkbenchWindow` is still unset, so the preview-only case yields false there.
bool AppCoordinator::shouldOpenUntitledWindow() const {
    if (m_isBackgroundLoginLaunch || m_suppressUntitledMainWindowForExternalOpen) return false;
    if (m_shouldHideMainWorkbenchForPreviewOnlyOpen) return false;
    if (m_isPreviewOnlyExternalOpen && !m_hasPresentedMainWorkbenchWindow)
        return isMainWorkbenchWindowVisible();
    return true;
}

void AppCoordinator::handleReopen() { revealMainWorkbenchWindow(); }

// ---- Main window

void AppCoordinator::createMainWorkbenchWindow() {
    // A second call does nothing, so the models and window are built once.
    if (m_workbenchModels) return;
    m_workbenchModels = std::make_unique<WorkbenchModels>(m_archiveService, m_settingsStore,
                                                          m_passwordBookStore, m_workbenchStore, m_platform);
    m_ownedMainWindow = std::make_unique<MainWindow>(*m_workbenchModels, m_workbenchStore, m_settingsStore,
                                                     m_passwordBookStore);
    if (const QScreen* screen = m_ownedMainWindow->screen())
        m_ownedMainWindow->fitTo(screen->availableGeometry());
    // Cleared again in the destructor.
    WindowKeys::setSettingsOpener([this] { openSettingsWindow(); });
    if (shouldOpenUntitledWindow()) m_ownedMainWindow->show();
    // Configuring after the show decision lets the visibility check below record that the window
    // was presented.
    configureMainWorkbenchWindow(m_ownedMainWindow.get());
}

void AppCoordinator::configureMainWorkbenchWindow(QWidget* window) {
    window->setObjectName(QStringLiteral("velmoraMainWorkbenchWindow"));
    window->setWindowTitle(QStringLiteral("velmora"));
    // The filter is installed only when the window changes, so configuring the same window twice
    // does not install it twice.
    if (m_mainWorkbenchWindow != window) window->installEventFilter(this);
    m_mainWorkbenchWindow = window;
    if (!m_shouldHideMainWorkbenchForPreviewOnlyOpen && !m_isBackgroundLoginLaunch) {
        if (window->isVisible()) m_hasPresentedMainWorkbenchWindow = true;
    } else {
        // A preview-only open or a login launch keeps the window hidden even if something showed
        // it.
        window->hide();
    }
}

bool AppCoordinator::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the close, so Qt never closes the window. Whether it hides is left
    // to the quit controller, and when that says no the window stays as it is.
    if (watched != m_mainWorkbenchWindow || event->type() != QEvent::Close) return false;
    // The window outlives its close button; without a tray, closing the last window quits.
    event->ignore();
    if (m_quitController->mainWindowMayHide(m_mainWorkbenchWindow)) m_mainWorkbenchWindow->hide();
    return true;
}

bool AppCoordinator::isMainWorkbenchWindowVisible() const {
    // A minimized window counts as not visible.
    return m_mainWorkbenchWindow && m_mainWorkbenchWindow->isVisible() &&
           !m_mainWorkbenchWindow->isMinimized();
}

void AppCoordinator::revealMainWorkbenchWindow() {
    // The flags are cleared before the null check, so they reset even when no window exists yet.
    // The suppression flag is not touched here.
    m_isPreviewOnlyExternalOpen = false;
    m_isBackgroundLoginLaunch = false;
    m_shouldHideMainWorkbenchForPreviewOnlyOpen = false;
    if (!m_mainWorkbenchWindow) return;
    m_hasPresentedMainWorkbenchWindow = true;
    // `showNormal` also restores a minimized window before it is raised and activated.
    m_mainWorkbenchWindow->showNormal();
    m_mainWorkbenchWindow->raise();
    m_mainWorkbenchWindow->activateWindow();
}

void AppCoordinator::openSettingsWindow() {
    m_isPreviewOnlyExternalOpen = false;
    // Unlike a plain reveal, this also lifts the suppression of the untitled window.
    m_suppressUntitledMainWindowForExternalOpen = false;
    m_shouldHideMainWorkbenchForPreviewOnlyOpen = false;
    revealMainWorkbenchWindow();
    if (m_ownedMainWindow) m_ownedMainWindow->showSettingsPage();
}

// ---- Outside requests

void AppCoordinator::setLastMessage(const QString& message) { m_lastMessage = message; }

void AppCoordinator::markExternalOpen() {
    m_suppressUntitledMainWindowForExternalOpen = true;
    // `hide` is true only when the window is not visible and has never been presented. A visible
    // window, or a hidden one shown earlier, stays as the user left it.
    const bool hide = isMainWorkbenchWindowVisible() ? false : !m_hasPresentedMainWorkbenchWindow;
    m_isPreviewOnlyExternalOpen = true;
    m_shouldHideMainWorkbenchForPreviewOnlyOpen = hide;
}

void AppCoordinator::openFiles(const QStringList& paths) {
    if (paths.isEmpty()) return;
    // The message shows the received file names after a fixed Chinese prefix, and the files then
    // go to a preview-only open.
    setLastMessage(QStringLiteral(u"收到文件：") + namesOf(paths));
    previewIncoming(paths, true);
}

void AppCoordinator::handleActionURL(const QString& url) {
    const std::optional<ActionUrl> request = ActionUrl::read(url);
    // An unreadable URL, or one without paths, is ignored without a message. An unknown action
    // only sets the status message.
    if (!request || request->paths.isEmpty()) return;
    if (request->action == QLatin1String("extract")) {
        handleIncoming(request->paths);
    } else if (request->action == QLatin1String("compress")) {
        compressIncoming(request->paths);
    } else if (request->action == QLatin1String("preview")) {
        previewIncoming(request->paths, true);
    } else {
        setLastMessage(QStringLiteral(u"未知操作：") + request->action);
    }
}

void AppCoordinator::resetPreviewOnlyFlags() {
    // The request is marked preview-only while the hide flag is cleared, so
    // `shouldOpenUntitledWindow` falls back to whether the window is already visible.
    m_isPreviewOnlyExternalOpen = true;
    m_shouldHideMainWorkbenchForPreviewOnlyOpen = false;
}

void AppCoordinator::clearExternalOpenSuppressionSoon() {
    // Each call schedules its own clear, and the flag stays set until the last scheduled one runs.
    m_scheduler.schedule(kSuppressionDelayMs, this,
                         [this] { m_suppressUntitledMainWindowForExternalOpen = false; });
}

void AppCoordinator::previewIncoming(const QStringList& paths, bool previewOnly) {
    if (previewOnly) {
        clearExternalOpenSuppressionSoon();
        resetPreviewOnlyFlags();
    }
    QStringList archives;
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(archives), ArchiveFormat::isArchive);
    // When nothing among the paths is an archive, they take the extract-or-compress path instead.
    if (archives.isEmpty()) {
        handleIncoming(paths);
        return;
    }
    // A login launch opens previews without activating the application.
    const bool activatesApp = !m_isBackgroundLoginLaunch;
    // Tray choices (`previewOnly` false) and several archives open directly, with no preloaded
    // listing.
    if (!previewOnly || archives.size() != 1) {
        openPreviewWindow(archives, std::nullopt, activatesApp);
        return;
    }
    // A large ZIP's directory takes a moment to read, so it is read off the GUI thread.
    const ArchivePreviewService& service = m_archivePreviewService;
    const QString archive = archives.first();
    m_runner.run([&service, archive] { return service.fastPreviewEntriesIfAvailable(archive); },
                 [this, archive, activatesApp](Outcome<std::optional<QList<ArchivePreviewEntry>>>& listing) {
                     // A failed fast listing is passed on as `nullopt`, the same as no fast
                     // listing.
                     openPreviewWindow({archive}, listing.succeeded() ? listing.value() : std::nullopt,
                                       activatesApp);
                 });
}

bool AppCoordinator::openPreviewWindow(const QStringList& paths,
                                       const std::optional<QList<ArchivePreviewEntry>>& preloadedEntries,
                                       bool activatesApp) {
    QStringList archives;
    // Non-archives are filtered here as well; when none remain the opener is not called and false
    // is returned.
    std::copy_if(paths.begin(), paths.end(), std::back_inserter(archives), ArchiveFormat::isArchive);
    if (archives.isEmpty()) return false;
    m_previewWindowOpener->openPreviewWindow(archives, preloadedEntries, activatesApp);
    return true;
}

OutsideRun& AppCoordinator::beginRun(ArchiveActivityKind kind) {
    // The run is owned through the raw pointer in `m_runs` until `forgetRun` deletes it later.
    auto* run = new OutsideRun(kind, m_scheduler);
    m_runs.append(run);
    connect(run, &OutsideRun::done, this, [this, run] { forgetRun(run); });
    // A main window the user has open stays; one that is not open is not opened by the launch.
    if (!isMainWorkbenchWindowVisible()) m_shouldHideMainWorkbenchForPreviewOnlyOpen = true;
    return *run;
}

void AppCoordinator::forgetRun(OutsideRun* run) {
    // `removeOne` is checked so that only a run still listed is scheduled for deletion.
    if (m_runs.removeOne(run)) run->deleteLater();
}

void AppCoordinator::handleIncoming(const QStringList& paths) {
    if (paths.isEmpty()) return;
    processIncoming(paths);
}

void AppCoordinator::compressIncoming(const QStringList& paths) {
    if (paths.isEmpty()) return;
    resetPreviewOnlyFlags();
    // Inputs are deduplicated in order, and settings are read afresh on each request.
    processCompression(OutsideOperationPlan::uniqueInOrder(paths), m_settingsStore.load());
}

// Outside requests run the pages' engine steps through the same engine; what is theirs alone: no task
// records, a progress window per run, unique inputs, the default folder read afresh, and ZIP at the
// standard level without a password. Items that are gone or are no file or folder are refused before
// any tool runs and named in the window from the start while the rest runs; with nothing left the
// engine refuses them itself, as on the pages.
void AppCoordinator::processIncoming(const QStringList& paths) {
    const AppSettings settings = m_settingsStore.load();
    const QStringList inputs = OutsideOperationPlan::uniqueInOrder(paths);
    // If any input does not count as an archive, the whole set is compressed. For example, `a.zip`
    // with `notes.txt` becomes one compression.
    if (!ExtractViewModel::allCountAsArchives(inputs)) {
        processCompression(inputs, settings);
        return;
    }
    const OutsideOperationPlan::CheckedInputs checked =
        OutsideOperationPlan::checkedInputs(OutsideOperationPlan::archivesForEngine(inputs));
    OutsideRun& run = beginRun(ArchiveActivityKind::extract);
    // Refused items are named in the run's window from the start, while the usable ones go to the
    // engine.
    run.start(checked.usable, checked.refused);
    const QString root = OutsideOperationPlan::destinationRoot(inputs, settings);
    const int threadCount = m_platform.activeProcessorCount();
    WorkbenchEngine& engine = m_archiveService;
    // The worker lambda takes copies of the archives, root, options, thread count and token, and
    // reaches the engine through a reference to `m_archiveService`. The run pointer is captured
    // only for the completion callback.
    m_runner.run(
        [&engine, archives = checked.usable, root, options = extractionOptions(settings), threadCount,
         token = run.token()] { return engine.extract(archives, root, {}, options, threadCount, token); },
        [this, run = &run](Outcome<OperationOutputs>& outcome) { finishRun(*run, outcome); });
}

void AppCoordinator::processCompression(const QStringList& inputs, const AppSettings& settings) {
    const OutsideOperationPlan::CheckedInputs checked = OutsideOperationPlan::checkedInputs(inputs);
    OutsideRun& run = beginRun(ArchiveActivityKind::compress);
    run.start(checked.usable, checked.refused);
    // The settings supply the destination, the hidden-file rule and the separate-archives choice.
    // Format, level, password and trashing are fixed for outside requests.
    const SourceCompression compression{
        .sources = checked.usable,
        .root = OutsideOperationPlan::destinationRoot(checked.usable, settings),
        .format = CompressionFormat::zip,
        .level = CompressionLevel::standard,
        .password = std::nullopt,
        .excludeHiddenFiles = settings.ignoreHiddenFilesWhenCompressing,
        .separateArchives = settings.compressToSeparateFolder,
        // The compress page's "压缩后删除原文件" is that page's choice: a request from elsewhere never
        // takes the user's items away.
        .trashSources = false,
        .threadCount = m_platform.activeProcessorCount(),
    };
    WorkbenchEngine& engine = m_archiveService;
    BackgroundRunner& runner = m_runner;
    // A run lives until it has finished, so reports that reach it find it.
    const ProgressHandler progress = [&runner, run = &run](double fraction) {
        runner.post([run, fraction] { run->reportProgress(fraction); });
    };
    m_runner.run([&engine, compression, token = run.token(),
                  progress] { return engine.compressSources(compression, progress, token); },
                 [this, run = &run](Outcome<OperationOutputs>& outcome) { finishRun(*run, outcome); });
}

void AppCoordinator::finishRun(OutsideRun& run, Outcome<OperationOutputs>& outcome) {
    run.finish(outcome);
    setLastMessage(run.outcomeText());
    // Outputs are revealed only on success with at least one output, deduplicated in order.
    if (outcome.succeeded() && !outcome.value().outputs.isEmpty())
        m_platform.revealInFileManager(OutsideOperationPlan::uniqueInOrder(outcome.value().outputs));
    // The signal is emitted after the run's outcome text has become the status message.
    Q_EMIT externalOperationFinished();
}

// ---- Tray

void AppCoordinator::configureTrayIcon() {
    // The tray is set up once, and the status text is read only when the menu asks for it.
    if (m_statusMenu) return;
    m_statusMenu = std::make_unique<StatusMenu>([this] { return statusText(); });
    connect(m_statusMenu.get(), &StatusMenu::openSettingsRequested, this,
            &AppCoordinator::openSettingsWindow);
    connect(m_statusMenu.get(), &StatusMenu::chooseArchivesRequested, this, &AppCoordinator::chooseArchives);
    connect(m_statusMenu.get(), &StatusMenu::chooseFilesRequested, this, &AppCoordinator::chooseFiles);
    connect(m_statusMenu.get(), &StatusMenu::quitRequested, this,
            [this] { m_quitController->requestQuit(nullptr); });
    connect(m_statusMenu.get(), &StatusMenu::showMainWindowRequested, this,
            &AppCoordinator::revealMainWorkbenchWindow);
    // An icon is shown at once when a tray is available, and otherwise whenever the tray appears
    // later.
    connect(m_trayPresence.get(), &TrayPresence::appeared, m_statusMenu.get(), &StatusMenu::showIcon);
    if (m_trayPresence->isAvailable()) m_statusMenu->showIcon();
}

// A tray that went away is a panel restarting: it comes back, and the icon with it. A login start
// is there to wait for requests, tray or not; a later launch shows its window.
bool AppCoordinator::keepsRunningWithoutWindows() const {
    // This stays true for a login start even after the window has been revealed.
    return m_startedAtLogin || m_trayPresence->hasAppeared();
}

bool AppCoordinator::isWorkRunning() const {
    // Work counts as running if any outside run is working, any browser has work, or any stored
    // task is still running.
    if (std::any_of(m_runs.cbegin(), m_runs.cend(), [](const OutsideRun* run) { return run->isWorking(); }))
        return true;
    if (m_previewWindowOpener && m_previewWindowOpener->isWorkRunning()) return true;
    const QList<ArchiveTask>& tasks = m_workbenchStore.tasks();
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const ArchiveTask& task) { return task.status == ArchiveActivityStatus::running; });
}

QString AppCoordinator::statusText() const {
    // This default text is shown until a first message is set.
    return m_lastMessage.value_or(QStringLiteral(u"velmora 已就绪"));
}

void AppCoordinator::chooseArchives() {
    // The `QPointer` guards the dialog callback against a coordinator deleted while the dialog was
    // open. An empty selection is ignored.
    const QPointer<AppCoordinator> coordinator(this);
    m_platform.openFileDialog({.multipleSelection = true, .purpose = QStringLiteral("archives")},
                              [coordinator](const QStringList& paths) {
                                  if (coordinator && !paths.isEmpty())
                                      coordinator->previewIncoming(paths, false);
                              });
}

void AppCoordinator::chooseFiles() {
    const QPointer<AppCoordinator> coordinator(this);
    m_platform.openFileDialog({.choosesFiles = true,
                               .choosesFolders = true,
                               .multipleSelection = true,
                               .purpose = QStringLiteral("sources")},
                              [coordinator](const QStringList& paths) {
                                  // The chosen files and folders go through `handleIncoming`,
                                  // which extracts them if all count as archives and otherwise
                                  // compresses them.
                                  if (coordinator && !paths.isEmpty()) coordinator->handleIncoming(paths);
                              });
}
