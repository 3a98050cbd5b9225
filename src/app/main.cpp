#include "app/AppCoordinator.h"
#include "app/DesktopWorkbenchPlatform.h"
#include "app/DragWatcher.h"
#include "app/LaunchRequest.h"
#include "app/RequestRouter.h"
#include "app/Scheduler.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/TrayDropMonitor.h"
#include "core/content/EditWorkFolder.h"
#include "core/state/SettingsStore.h"
#include "platform/DefaultsStore.h"
#include "platform/LoginItemService.h"
#include "platform/PrivateTempDirectory.h"
#include "platform/SystemIntegrationService.h"
#include "platform/ToolText.h"
#include "platform/VelmoraError.h"
#include "platform/WorkJournal.h"
#include "viewmodels/OperationFailure.h"
#include "views/kit/Icons.h"
#include "views/kit/Theme.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// A file name need not be UTF-8: its bytes are kept (ToolText::escapedName) for the tools and the file
// system to get back.
QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(ToolText::escapedName(argv[i]));
    return arguments;
}

// Leaving main waits for running work to stop and clean up. A tool that will not stop must not keep
// velmora alive after a logout; what is left then is removed at the next start.
constexpr auto kTeardownLimit = std::chrono::seconds(10);

void printError(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

void limitTeardown() {
    std::thread([] {
        std::this_thread::sleep_for(kTeardownLimit);
        std::_Exit(EXIT_FAILURE);
    }).detach();
}

// `make uninstall` runs this before it removes the program: what velmora registered on the desktop
// would otherwise point at a program that is gone. Each step is tried; any failure makes the status 1.
// The settings page's switches for the default and the file-manager entries end off.
int uninstallDesktop(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    bool failed = false;
    const auto attempt = [&failed](const std::function<void()>& step) {
        try {
            step();
        } catch (const VelmoraError& error) {
            printError(error.message());
            failed = true;
        }
    };
    // The switches go off first: a later start, of this install or of a new one, applies what they
    // say, and would put back what this takes away.
    SettingsStore settingsStore;
    const AppSettings settings = settingsStore.load();
    if (settings.setAsDefaultExtractor || settings.contextMenuEnabled) {
        if (const std::optional<QString> failure = settingsStore.update([](AppSettings& changed) {
                changed.setAsDefaultExtractor = false;
                changed.contextMenuEnabled = false;
            })) {
            printError(OperationFailure::saveFailed(*failure));
            failed = true;
        }
    }
    attempt([] { SystemIntegrationService().removeIntegration(); });
    attempt([] { LoginItemService().removeAutostartEntry(); });
    return failed ? EXIT_FAILURE : EXIT_SUCCESS;
}

// The application's names, icon and look. Closing windows never ends velmora; only the tray's quit does.
void setUpApplication(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("velmora"));
    QApplication::setOrganizationDomain(QStringLiteral("velmora.com"));
    QApplication::setDesktopFileName(QStringLiteral("com.velmora.pro"));
    QApplication::setWindowIcon(Icons::applicationIcon());
    Theme::apply(application);
    QApplication::setQuitOnLastWindowClosed(false);
}

// No other velmora of this user runs: what earlier runs left behind is nobody's work now.
void removeLeftovers() {
    WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
    DefaultsStore().removeStaleTemporaries();
    PrivateTempDirectory::recordFoldersInJournal();
}

// The drag watcher, and the default handler and file-manager entries applied again off the GUI thread;
// the service serialises its mimeapps.list edits with the settings page's.
AppCoordinator::LaunchHooks launchHooks(TrayDropMonitor& dropMonitor) {
    AppCoordinator::LaunchHooks hooks;
    hooks.startDragWatcher = [&dropMonitor] { dropMonitor.startTrayDropMonitor(); };
    hooks.refreshSystemIntegration = [](const AppSettings& settings) {
        QThreadPool::globalInstance()->start([settings] {
            SystemIntegrationService().refreshIntegration(settings.setAsDefaultExtractor,
                                                          settings.contextMenuEnabled);
        });
    };
    return hooks;
}

// What stops velmora before it can start: a private temporary folder or a runtime folder it cannot use.
std::optional<QString> startupProblem() {
    if (const std::optional<PrivateTempDirectory::Problem> problem = PrivateTempDirectory::problem()) {
        return QStringLiteral(u"无法使用临时文件夹 ") + problem->folder + QStringLiteral(u"（") +
               problem->reason + QStringLiteral(u"），velmora 无法启动。");
    }
    if (!SingleInstance::standardRuntimeDirectory())
        return QStringLiteral(
            u"找不到只属于当前用户的运行目录（XDG_RUNTIME_DIR 或临时文件夹），velmora 无法启动。");
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--uninstall-desktop") == 0) return uninstallDesktop(argc, argv);
    const LaunchRequest request =
        LaunchRequest::fromCommandLine(commandLineArguments(argc, argv), QDir::currentPath());
    if (request.helpRequested) {
        std::fputs(LaunchRequest::usage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    std::optional<QString> problem = request.problem();
    if (!problem) problem = startupProblem();
    if (problem) {
        printError(*problem);
        return 1;
    }
    // Settle who is primary before any GUI starts, so a forwarding launch ends quickly.
    SingleInstance instance(*SingleInstance::standardRuntimeDirectory());
    if (request.backgroundLogin && !instance.tryClaim()) return 0;
    const SingleInstance::Outcome outcome = instance.claimOrForward(request);
    if (!outcome.isPrimary) {
        if (outcome.error) printError(*outcome.error);
        return outcome.error ? 1 : 0;
    }
    removeLeftovers();
    // Destroyed after the coordinator and the windows, whose work has ended by then.
    const auto removeRecordedFolders = qScopeGuard([] { PrivateTempDirectory::removeRecordedFolders(); });

    // Qt reads options such as -platform or -reverse from its argv, names after "--" included: it gets
    // the program name alone, and velmora's own reading above is the only one.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    TerminationSignals terminationSignals;
    setUpApplication(application);

    // Listen before the windows are built, so a launch forwarded meanwhile connects at once; its
    // request waits in the socket until the event loop runs, when the coordinator exists. A signal
    // not yet handled means velmora ends: what comes then is left to the next primary.
    AppCoordinator* coordinatorReady = nullptr;
    if (!instance.listen({
            .refusal = &RequestRouter::refusal,
            .carryOut =
                [&coordinatorReady](const LaunchRequest& forwarded) {
                    RequestRouter::route(*coordinatorReady, forwarded);
                },
            .declines = [&] { return !coordinatorReady || terminationSignals.isPending(); },
        })) {
        printError(QStringLiteral(u"无法打开 velmora 的本地通信端口：") + instance.serverName());
    }

    TimerScheduler scheduler;
    DesktopWorkbenchPlatform platform;
    AppCoordinator coordinator(
        {.scheduler = scheduler, .platform = platform, .isBackgroundLoginLaunch = request.backgroundLogin});
    // The loop ends at once: QApplication::quit() would first send every window a close event, and
    // the main window, which only hides, would cancel it. Nothing is taken from then on: a launch
    // that comes while velmora ends is served by the next one.
    QObject::connect(&coordinator, &AppCoordinator::quitRequested, &application, [&instance] {
        instance.stopListening();
        QCoreApplication::exit(EXIT_SUCCESS);
    });
    // A signal asks nothing: the session is going.
    QObject::connect(&terminationSignals, &TerminationSignals::received, &coordinator,
                     &AppCoordinator::quitRequested);
    const auto dropMonitor =
        TrayDropMonitor::forCoordinator(coordinator, DefaultsStore(), DragWatcher::forCurrentSession());
    coordinator.setLaunchHooks(launchHooks(*dropMonitor));
    coordinatorReady = &coordinator;
    if (const std::optional<QString> error = coordinator.start(request)) printError(*error);
    const int status = QApplication::exec();
    instance.stopListening();
    // The coordinator and the main window's model cancel their work and wait for it as they go.
    limitTeardown();
    return status;
}
