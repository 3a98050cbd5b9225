/*
 * Tests the rules by which the coordinator shows, hides and keeps the main workbench window,
 * routes launches, files and action URLs, runs its delayed launch hooks, follows the tray and
 * decides when closing or quitting ends the app or asks first. Each test drives a coordinator from
 * CoordinatorFixture, which also holds the window, the fake scheduler, the tray and work switches
 * and the recorded preview calls. Time moves only through scheduler.advance, so timings are
 * checked to the millisecond. Tests that loop over cases rebuild the coordinator with
 * makeCoordinator and clear or cancel what a case leaves behind before the next one starts.
 */
#include "app/CoordinatorFixture.h"
#include "app/LaunchRequest.h"
#include "app/RequestRouter.h"

#include "app/QuitController.h"
#include "app/StatusMenu.h"
#include "app/TrayPresence.h"
#include "views/browser/ArchiveBrowserCommands.h"
#include "views/browser/ArchiveEntryTableModel.h"
#include "views/browser/ArchivePreviewWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeView>

namespace {

// Adds nothing to the fixture; it only names the tests.
class CoordinatorWindowRulesTest : public CoordinatorFixture {};

// Bundles the coordinator's four window flags so that one EXPECT_EQ checks them together and a
// failure shows all four.
struct Flags {
    bool isPreviewOnlyExternalOpen;
    bool shouldHide;
    bool suppressUntitled;
    bool hasPresented;

    bool operator==(const Flags&) const = default;
};

// Reads the flags in the same order as the Flags fields, so brace-initialised expectations line up
// with the getters.
Flags flagsOf(const AppCoordinator& c) {
    return {c.isPreviewOnlyExternalOpen(), c.shouldHideMainWorkbenchForPreviewOnlyOpen(),
            c.suppressUntitledMainWindowForExternalOpen(), c.hasPresentedMainWorkbenchWindow()};
}

// GoogleTest finds this PrintTo by argument-dependent lookup and uses it to print a Flags in
// failure messages instead of raw bytes.
void PrintTo(const Flags& f, std::ostream* out) {
    *out << "{previewOnly " << f.isPreviewOnlyExternalOpen << ", hide " << f.shouldHide << ", suppress "
         << f.suppressUntitled << ", presented " << f.hasPresented << "}";
}

TEST_F(CoordinatorWindowRulesTest, PlainLaunchShowsTheWindowAndCloseOnlyHidesIt) {
    // With no launch request routed yet, the coordinator wants an untitled window.
    EXPECT_TRUE(coordinator->shouldOpenUntitledWindow());
    mainWindow.show();
    coordinator->configureMainWorkbenchWindow(&mainWindow);
    // Configuring a window that is already visible counts as presenting it; none of the
    // external-open flags are set.
    EXPECT_EQ(flagsOf(*coordinator), (Flags{false, false, false, true}));

    // close() returns false because the coordinator ignores the close event and only hides the
    // window.
    EXPECT_FALSE(mainWindow.close());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_FALSE(coordinator->isMainWorkbenchWindowVisible());
    coordinator->handleReopen();
    EXPECT_TRUE(coordinator->isMainWorkbenchWindowVisible());
}

TEST_F(CoordinatorWindowRulesTest, ColdStartWithAFileKeepsTheWindowHiddenUntilReopened) {
    const QString text = files.writeFile("notes.txt", "x");
    RequestRouter::routeLaunch(*coordinator, LaunchRequest::fromCommandLine({text}, files.root()));
    // A file on the command line at cold start sets every external-open flag, and the window has
    // not been presented yet.
    EXPECT_EQ(flagsOf(*coordinator), (Flags{true, true, true, false}));
    EXPECT_FALSE(coordinator->shouldOpenUntitledWindow());
    EXPECT_EQ(coordinator->lastMessage(), QStringLiteral(u"收到文件：notes.txt"));

    coordinator->configureMainWorkbenchWindow(&mainWindow);
    EXPECT_FALSE(mainWindow.isVisible());
    // After 1200 ms of scheduled time the untitled-window suppression has been lifted, but the
    // window stays hidden.
    scheduler.advance(1200);
    EXPECT_FALSE(coordinator->suppressUntitledMainWindowForExternalOpen());
    // Still a preview-only open that never showed the window: it stays as it is.
    EXPECT_FALSE(coordinator->shouldOpenUntitledWindow());

    // Launching again always brings the main window back, the progress window up or not; the next
    // outside request leaves it open.
    const LaunchRequest plainLaunch = LaunchRequest::fromCommandLine({}, files.root());
    // A second launch with no files clears the preview-only state and presents the window.
    RequestRouter::route(*coordinator, plainLaunch);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(flagsOf(*coordinator), (Flags{false, false, false, true}));
    waitForOperations();
    // A later outside request, here a compress, must not hide the window that the relaunch showed,
    // either while it runs or after it ends.
    coordinator->compressIncoming({text});
    EXPECT_TRUE(mainWindow.isVisible());
    waitForOperations();
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(CoordinatorWindowRulesTest, BackgroundLoginHidesTheWindowUntilSettingsAreOpened) {
    // The true argument builds the coordinator as a login start, as the tray cases below also
    // show.
    makeCoordinator(true);
    // A login start wants no untitled window even before start() runs.
    EXPECT_FALSE(coordinator->shouldOpenUntitledWindow());
    coordinator->start(LaunchRequest::fromCommandLine({"--background-login"}, files.root()));
    QWidget* window = coordinator->mainWorkbenchWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());

    // Opening settings is enough to reveal the window and to end the background-login state.
    coordinator->openSettingsWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(coordinator->isBackgroundLoginLaunch());
    EXPECT_TRUE(coordinator->hasPresentedMainWorkbenchWindow());
}

// The refresh applies the switches as stored when it runs: one switched off since the launch (on the
// page, or by an uninstall) is not applied again.
TEST_F(CoordinatorWindowRulesTest, LaunchRunsDeferredHooksOnSchedule) {
    // refreshExpected is false only where no switch is left on once the default-handler switch
    // flips after launch: {true, false} turns both off, while every other case still has one on at
    // refresh time.
    struct Case {
        bool defaultHandler;
        bool contextMenu;
        bool refreshExpected;
    };
    for (const Case c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true},
                         Case{false, true, true}}) {
        makeCoordinator(false);
        changeSettings([&](AppSettings& s) {
            s.setAsDefaultExtractor = c.defaultHandler;
            s.contextMenuEnabled = c.contextMenu;
        });
        int watcherStarts = 0;
        std::optional<AppSettings> refreshedWith;
        coordinator->setLaunchHooks(
            {.startDragWatcher = [&] { ++watcherStarts; },
             .refreshSystemIntegration = [&](const AppSettings& s) { refreshedWith = s; }});
        coordinator->start(LaunchRequest::fromCommandLine({}, files.root()));
        EXPECT_TRUE(coordinator->mainWorkbenchWindow()->isVisible());
        // Flips the stored switch after start() but before either hook fires, so the refresh must
        // read the settings current when it runs.
        changeSettings([](AppSettings& s) { s.setAsDefaultExtractor = !s.setAsDefaultExtractor; });

        // The drag watcher starts at exactly 1000 ms: not at 999 ms, and once at 1000 ms.
        scheduler.advance(999);
        EXPECT_EQ(watcherStarts, 0);
        scheduler.advance(1);
        EXPECT_EQ(watcherStarts, 1);
        // The refresh is due at 1800 ms in total, 800 ms after the watcher, and not a millisecond
        // earlier.
        scheduler.advance(799);
        EXPECT_FALSE(refreshedWith);
        scheduler.advance(1);
        EXPECT_EQ(refreshedWith.has_value(), c.refreshExpected);
        if (refreshedWith) {
            // The refresh gets the flipped value, showing that the settings are read at run time,
            // not captured at launch.
            EXPECT_EQ(refreshedWith->setAsDefaultExtractor, !c.defaultHandler);
        }
        // Drops timers this coordinator left queued so they cannot fire into the next case.
        scheduler.pending.clear();
    }
}

TEST_F(CoordinatorWindowRulesTest, OpenedFilesGoToTheBrowserOrToTheOperation) {
    // The .zip holds no zip data, so its preview call is not preloaded.
    const QString zip = files.writeFile("a.zip", "not really");
    const QString volume = files.writeFile("b.7z.002", "x");
    const QString text = files.writeFile("t.txt", "x");

    const auto waitForWindows = [&](qsizetype count) {
        // Preview windows may open asynchronously, so the test waits up to 10 s for the expected
        // number of calls.
        return QTest::qWaitFor([&] { return previewCalls.size() == count; }, 10000);
    };
    coordinator->openFiles({zip, text});
    ASSERT_TRUE(waitForWindows(1));
    // Of a zip and a text file, only the archive goes to the browser.
    EXPECT_EQ(previewCalls[0].archives, QStringList{zip});
    EXPECT_FALSE(previewCalls[0].preloaded);
    EXPECT_TRUE(previewCalls[0].activatesApp);

    coordinator->openFiles({volume, zip});
    // A volume and a zip open in one call, with no wait needed before the count is checked.
    ASSERT_EQ(previewCalls.size(), 2);
    EXPECT_EQ(previewCalls[1].archives, (QStringList{volume, zip}));
    EXPECT_FALSE(previewCalls[1].preloaded);

    const QString real = files.path("real.zip");
    runTool("/usr/bin/zip", {"-q", "-j", real, text});
    // A real zip made by the zip tool arrives preloaded with its single entry.
    coordinator->openFiles({real});
    ASSERT_TRUE(waitForWindows(3));
    ASSERT_TRUE(previewCalls[2].preloaded);
    EXPECT_EQ(previewCalls[2].preloaded->size(), 1);

    // A preview URL for a plain text file opens no browser window, and the file ends in a compress
    // run whose message names t.zip.
    coordinator->handleActionURL("velmora://preview?path=" + QUrl::toPercentEncoding(text));
    EXPECT_EQ(previewCalls.size(), 3);
    waitForOperations();
    EXPECT_EQ(coordinator->lastMessage(), QStringLiteral(u"已压缩：t.zip"));
}

TEST_F(CoordinatorWindowRulesTest, ActionUrlsOutrankFilesAndUnknownActionsReport) {
    const QString text = files.writeFile("t.txt", "x");
    RequestRouter::route(*coordinator,
                         LaunchRequest::fromCommandLine({"velmora://shred", text}, files.root()));
    // An action URL without a path does nothing, even though a file follows it, and no preview
    // opens for that file.
    EXPECT_FALSE(coordinator->lastMessage());
    EXPECT_TRUE(previewCalls.isEmpty());
    RequestRouter::route(*coordinator,
                         LaunchRequest::fromCommandLine({"velmora://shred?path=%2Fx", text}, files.root()));
    // With a path, the unknown action is reported by name and no outside run starts.
    EXPECT_EQ(coordinator->lastMessage(), QStringLiteral(u"未知操作：shred"));
    EXPECT_TRUE(coordinator->outsideRuns().isEmpty());
}

TEST_F(CoordinatorWindowRulesTest, ServiceVerbsWithoutFilesReportTheirText) {
    // With no files, each service verb returns its own message; an http URL is not taken as a file
    // to compress.
    EXPECT_EQ(RequestRouter::route(*coordinator, LaunchRequest::fromCommandLine({"--service-extract"}, "/")),
              QStringLiteral(u"没有找到可解压的文件。"));
    EXPECT_EQ(RequestRouter::route(*coordinator,
                                   LaunchRequest::fromCommandLine({"--service-compress", "http://x/y"}, "/")),
              QStringLiteral(u"没有找到可压缩的文件。"));
    EXPECT_FALSE(coordinator->isPreviewOnlyExternalOpen());
}

// Without a tray all session, nothing is left to reach velmora by once its windows are gone; a tray
// that went away is a panel restarting, and a login start waits for requests whatever the desktop has.
TEST_F(CoordinatorWindowRulesTest, ClosingTheLastWindowQuitsOnlyWithoutATray) {
    // trayGoesAway and loginStart default to false, so the first cases list only five fields.
    struct Case {
        bool tray;
        bool taskRunning;
        bool otherWindowOpen;
        bool quitsAtOnce;
        bool asks;
        bool trayGoesAway = false;
        bool loginStart = false;
    };
    const Case cases[] = {
        {true, false, false, false, false},  // the tray brings it back
        {false, false, false, true, false},
        {false, true, false, false, true},
        {false, false, true, false, false},  // the other window is the last one now
        {true, false, false, false, false, true},
        {true, true, false, false, false, true},
        {false, false, false, false, false, false, true},
        {false, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // The fixture's tray switch is set before the coordinator is built, so it starts with or
        // without a tray.
        trayAvailable = c.tray;
        makeCoordinator(c.loginStart);
        if (c.trayGoesAway) {
            trayAvailable = false;
            // One poll interval is enough for TrayPresence to notice that the tray has gone.
            scheduler.advance(TrayPresence::kPollIntervalMs);
        }
        QSignalSpy quit(coordinator.get(), &AppCoordinator::quitRequested);
        mainWindow.show();
        coordinator->configureMainWorkbenchWindow(&mainWindow);
        // A login start keeps its window closed until asked for it.
        if (c.loginStart) coordinator->revealMainWorkbenchWindow();
        ASSERT_TRUE(mainWindow.isVisible());
        QWidget other;
        if (c.otherWindowOpen) other.show();
        const QUuid task = QUuid::createUuid();
        ArchiveTask running;
        running.id = task;
        // A task in the store is what makes closing the last window ask instead of quitting.
        if (c.taskRunning) coordinator->workbenchStore().addTask(running);

        // Close is always ignored; what follows depends only on the case.
        EXPECT_FALSE(mainWindow.close());
        QCoreApplication::processEvents();
        // The streamed fields name the failing case, since the loop has no scoped trace.
        EXPECT_EQ(quit.size(), c.quitsAtOnce ? 1 : 0)
            << c.tray << c.taskRunning << c.otherWindowOpen << c.trayGoesAway << c.loginStart;
        // The window stays visible only when the app quits at once or when the question is shown
        // over it.
        EXPECT_EQ(mainWindow.isVisible(), c.quitsAtOnce || c.asks);
        QMessageBox* question = coordinator->quitController().confirmation();
        ASSERT_EQ(question != nullptr, c.asks);
        if (question) {
            // Declining keeps the app running and the window shown, and closing again asks again.
            question->reject();
            QCoreApplication::processEvents();
            EXPECT_EQ(quit.size(), 0);
            EXPECT_TRUE(mainWindow.isVisible());
            EXPECT_FALSE(mainWindow.close());
            question = coordinator->quitController().confirmation();
            ASSERT_NE(question, nullptr);
            for (QAbstractButton* button : question->buttons()) {
                // Clicking the quit button confirms, and quitRequested fires once.
                if (button->text() == QStringLiteral(u"退出")) button->click();
            }
            EXPECT_EQ(quit.size(), 1);
            coordinator->workbenchStore().cancelTask(task);
        }
        // With another window open, closing the main window quits nothing until that other window,
        // now the last, closes.
        if (c.otherWindowOpen) {
            other.close();
            QCoreApplication::processEvents();
            EXPECT_EQ(quit.size(), 1);
        }
        if (c.taskRunning && !c.asks) coordinator->workbenchStore().cancelTask(task);
        mainWindow.hide();
    }
    // Puts the tray back for the tests that follow.
    trayAvailable = true;
}

// A tray that starts after velmora, and each one after a restart, gets the icon; one going away,
// while a task runs and a window closes, neither quits nor asks.
TEST_F(CoordinatorWindowRulesTest, TheIconFollowsTheTrayAsItComesAndGoes) {
    // There is no tray when the app starts, yet the status menu and its icon are still created.
    trayAvailable = false;
    makeCoordinator(false);
    coordinator->start(LaunchRequest::fromCommandLine({}, files.root()));
    ASSERT_NE(coordinator->statusMenu(), nullptr);
    QSystemTrayIcon* icon = coordinator->statusMenu()->trayIcon();
    QSignalSpy quit(coordinator.get(), &AppCoordinator::quitRequested);
    QSignalSpy appeared(&coordinator->trayPresence(), &TrayPresence::appeared);
    // Three polls without a tray leave the icon hidden.
    scheduler.advance(3 * TrayPresence::kPollIntervalMs);
    EXPECT_FALSE(icon->isVisible());

    trayAvailable = true;
    scheduler.advance(TrayPresence::kPollIntervalMs);
    // The first poll that finds a tray emits appeared once and shows the icon.
    EXPECT_EQ(appeared.size(), 1);
    EXPECT_TRUE(icon->isVisible());

    ArchiveTask running;
    running.id = QUuid::createUuid();
    // A running task plus a closed main window would ask on the last close if the tray were simply
    // missing; here it disappears only later.
    coordinator->workbenchStore().addTask(running);
    coordinator->mainWorkbenchWindow()->close();
    trayAvailable = false;
    scheduler.advance(TrayPresence::kPollIntervalMs);
    QWidget window;
    window.show();
    window.close();
    QCoreApplication::processEvents();
    // Because the tray went away after having been seen, closing the last window neither quits nor
    // asks.
    EXPECT_EQ(quit.size(), 0);
    EXPECT_EQ(coordinator->quitController().confirmation(), nullptr);
    EXPECT_FALSE(coordinator->mainWorkbenchWindow()->isVisible());

    trayAvailable = true;
    scheduler.advance(TrayPresence::kPollIntervalMs);
    // Each tray that returns emits appeared again and gets the icon back.
    EXPECT_EQ(appeared.size(), 2);
    EXPECT_TRUE(icon->isVisible());
    coordinator->workbenchStore().cancelTask(running.id);
}

// Ctrl+Q in any window and the tray's "退出" quit, also once the main window was hidden and shown
// again; while a task or a browser window's work runs they ask first, over a window the user sees and
// above the progress window, which stays on top. A left click on the tray icon shows the main window.
TEST_F(CoordinatorWindowRulesTest, EveryWayOutQuitsAndAsksFirstWhileATaskRuns) {
    coordinator->start(LaunchRequest::fromCommandLine({}, files.root()));
    QWidget* window = coordinator->mainWorkbenchWindow();
    ASSERT_NE(window, nullptr);
    QWidget browser;
    browser.show();
    // Finds the tray menu's quit item by its text; the dereference relies on the item being
    // present.
    const QList<QAction*> items = coordinator->statusMenu()->menu()->actions();
    QAction* trayQuit = *std::find_if(items.begin(), items.end(),
                                      [](QAction* item) { return item->text() == QStringLiteral(u"退出"); });
    // asksOver is the widget the confirmation must be parented to; in the tray case it is the main
    // window, although the case hid it first.
    const struct {
        const char* way;
        std::function<void()> quit;
        QWidget* asksOver;
    } cases[] = {
        {"Ctrl+Q, main window", [&] { QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier); }, window},
        {"Ctrl+Q, browser", [&] { QTest::keyClick(&browser, Qt::Key_Q, Qt::ControlModifier); }, &browser},
        {"tray, main window hidden",
         [&] {
             window->close();
             trayQuit->trigger();
         },
         window},
    };
    // Each way out is tried with nothing running, with a store task and with browser work.
    enum class Running { nothing, task, browserWork };
    for (const Running running : {Running::nothing, Running::task, Running::browserWork}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.way << ", running " << int(running));
            // Hiding and reopening first gives each case the same starting state, including after
            // the tray case hid the window.
            EXPECT_FALSE(window->close());
            coordinator->handleReopen();
            QSignalSpy quit(coordinator.get(), &AppCoordinator::quitRequested);
            ArchiveTask task;
            task.id = QUuid::createUuid();
            if (running == Running::task) coordinator->workbenchStore().addTask(task);
            // The fixture's browserWorkRunning switch stands for work running in a browser window.
            browserWorkRunning = running == Running::browserWork;
            c.quit();
            QMessageBox* question = coordinator->quitController().confirmation();
            // A question appears exactly when something runs; otherwise the quit happens at once.
            ASSERT_EQ(question != nullptr, running != Running::nothing);
            if (!question) {
                EXPECT_EQ(quit.size(), 1);
                continue;
            }
            EXPECT_EQ(quit.size(), 0);
            EXPECT_EQ(question->parentWidget(), c.asksOver);
            // The question's parent must be visible, so the tray case shows the hidden main window
            // again before asking.
            EXPECT_TRUE(c.asksOver->isVisible());
            EXPECT_TRUE(question->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            for (QAbstractButton* button : question->buttons()) {
                if (button->text() == QStringLiteral(u"退出")) button->click();
            }
            EXPECT_EQ(quit.size(), 1);
            // Clears the task and the work switch so that the next case starts with nothing
            // running.
            coordinator->workbenchStore().cancelTask(task.id);
            browserWorkRunning = false;
            QCoreApplication::processEvents();
        }
    }

    EXPECT_FALSE(window->close());
    // A context click on the tray icon leaves the window hidden; only a trigger click shows it.
    Q_EMIT coordinator->statusMenu()->trayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(window->isVisible());
    Q_EMIT coordinator->statusMenu()->trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
}

// The visible question's button with this text over the window, or nothing.
QAbstractButton* questionButton(const QWidget& window, const QString& text) {
    // Checks every message box under the window and returns a button only from one that is
    // visible.
    for (const QMessageBox* question : window.findChildren<QMessageBox*>()) {
        for (QAbstractButton* button : question->buttons()) {
            if (question->isVisible() && button->text() == text) return button;
        }
    }
    return nullptr;
}

// Quitting during a browser window's extraction or edit asks, stops the tool and waits for it to take
// away what it wrote, the rewritten copy of a solid 7Z included.
TEST_F(CoordinatorWindowRulesTest, BrowserWorkIsAskedAboutAndLeavesNothingWhenStopped) {
    files.writeFile("source/small.txt", "s");
    // 8 MB of random data keeps 7zz busy long enough to be caught while it runs.
    runTool("/bin/sh", {"-c", "head -c 8000000 /dev/urandom > p.bin"}, files.path("source"));
    const QString folder = files.makeFolder("p");
    const QString archive = folder + "/p.7z";
    // A PPMd archive is solid, so deleting one entry makes 7zz write a new copy of the whole
    // archive.
    runTool("/usr/bin/7zz", {"a", "-bd", "-m0=PPMd:mem=16m:o=2", archive, "p.bin", "small.txt"},
            files.path("source"));
    // Snapshot of every file under the folder, to compare after the stopped run.
    const QMap<QString, QByteArray> original = contentsBelow(folder);
    realBrowserWindows = true;
    using Command = ArchiveBrowserCommands::Command;
    for (const Command command : {Command::extractAll, Command::deleteSelected}) {
        SCOPED_TRACE(int(command));
        makeCoordinator(false);
        // Deletes browser windows left from the previous case so the scan below finds only this
        // case's window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the windows before
        QSignalSpy quit(coordinator.get(), &AppCoordinator::quitRequested);
        coordinator->openPreviewWindow({archive}, std::nullopt, false);
        ArchivePreviewWindow* browser = nullptr;
        // Takes the last visible ArchivePreviewWindow among the top-level widgets.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && qobject_cast<ArchivePreviewWindow*>(window))
                browser = qobject_cast<ArchivePreviewWindow*>(window);
        }
        ASSERT_NE(browser, nullptr);
        // Waits up to 60 s for the archive listing to show both entries.
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser->tableModel()->rowCount() == 2; }, 60000));
        const QModelIndexList small =
            browser->tableModel()->match(browser->tableModel()->index(0, 0), Qt::DisplayRole, "small.txt");
        browser->table()->setCurrentIndex(small.value(0));
        browser->commands().action(command)->trigger();
        // Deleting asks first; clicking its confirm button starts the 7zz run.
        if (command == Command::deleteSelected) questionButton(*browser, QStringLiteral(u"删除"))->click();
        // The test goes on only once holdRunningTool reports true for 7zz with the x or d command.
        ASSERT_TRUE(holdRunningTool("7zz", command == Command::extractAll ? "x" : "d"));

        QTest::keyClick(browser, Qt::Key_Q, Qt::ControlModifier);
        ASSERT_NE(coordinator->quitController().confirmation(), nullptr);
        questionButton(*browser, QStringLiteral(u"退出"))->click();
        EXPECT_EQ(quit.size(), 1);
        // Destroying the coordinator must stop the tool and wait until it has removed what it
        // wrote, so the checks below see the folder as it was.
        coordinator.reset();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"p.7z"});
        EXPECT_EQ(contentsBelow(folder), original);
    }
}

}  // namespace
