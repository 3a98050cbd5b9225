/*
 * Tests the tray drop monitor, which shows a drop panel while files are dragged and passes dropped
 * local files on. A fake DragWatcher controls when drags start, move and end. A FakeScheduler
 * controls time, so the 650 ms hide delay can be stepped through exactly. The option comes from a
 * settings store backed by a defaults store in a temporary home. Drops are delivered as Qt drag
 * events sent straight to the panel view. The last test builds the monitor for a real coordinator
 * and checks that a drop ends in a zip file.
 */
#include "app/CoordinatorFixture.h"
#include "app/FakeScheduler.h"
#include "app/TrayDropMonitor.h"
#include "app/TrayDropPlacement.h"
#include "app/TrayDropView.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QUrl>

namespace {

// Drags as a test tells them: each drag() is one owner change of the drag selection.
class FakeDragWatcher : public DragWatcher {
public:
    // Counts starts so a test can check that repeated starts start the watcher once, and always
    // reports success.
    bool start() override {
        ++startCount;
        return true;
    }
    // Starts at 7, and each drag() adds one; a moveOn() keeps it, so the monitor can tell a new
    // drag from the same one going on.
    qint64 changeCount() const override { return m_changeCount; }
    bool isDraggingFiles() const override { return m_files; }

    // The count and the files flag are set before the signal, because the monitor reads both when
    // it reacts to mouseDragged.
    void drag(bool files) {
        ++m_changeCount;
        m_files = files;
        Q_EMIT mouseDragged();
    }
    // The same drag moving on: the signal fires but the change count stays as it was.
    void moveOn() { Q_EMIT mouseDragged(); }
    void release() { Q_EMIT mouseReleased(); }

    int startCount = 0;

private:
    qint64 m_changeCount = 7;
    bool m_files = false;
};

// A drag that enters the panel and drops there.
void dropOnPanel(const TrayDropMonitor& monitor, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QWidget* view = monitor.windowController()->view();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
}

class TrayDropMonitorTest : public testing::Test {
protected:
    // Keeps a raw pointer to the watcher before ownership moves into the monitor. The anchor
    // lambda reads m_anchor at each call, so a test can set it after construction.
    TrayDropMonitorTest() {
        auto watcher = std::make_unique<FakeDragWatcher>();
        m_watcher = watcher.get();
        m_monitor = std::make_unique<TrayDropMonitor>(
            m_settingsStore, m_defaults, std::move(watcher), [this] { return m_anchor; },
            [this](const QStringList& paths) { m_incoming << paths; }, m_scheduler);
    }

    void setEnabled(bool enabled) {
        m_settingsStore.update([enabled](AppSettings& settings) { settings.trayDropEnabled = enabled; });
    }

    void drop(const QList<QUrl>& urls) { dropOnPanel(*m_monitor, urls); }

    bool panelShown() const {
        return m_monitor->windowController() && m_monitor->windowController()->isShown();
    }

    // Members are built in this order and destroyed in reverse: the home exists before the
    // defaults use its path, and the monitor goes first, before the scheduler and stores it was
    // given.
    TempTree m_home;
    DefaultsStore m_defaults{m_home.path("defaults")};
    SettingsStore m_settingsStore{m_defaults, {}};
    FakeDragWatcher* m_watcher = nullptr;
    FakeScheduler m_scheduler;
    std::optional<QRect> m_anchor;
    QList<QStringList> m_incoming;
    std::unique_ptr<TrayDropMonitor> m_monitor;
};

TEST_F(TrayDropMonitorTest, FirstLaunchSwitchesTheOptionOnAndStartsOneWatcher) {
    // Starting twice turns the option on once, as a first launch does, and starts exactly one
    // watcher.
    m_monitor->startTrayDropMonitor();
    m_monitor->startTrayDropMonitor();
    EXPECT_TRUE(m_settingsStore.load().trayDropEnabled);
    EXPECT_EQ(m_watcher->startCount, 1);
}

TEST_F(TrayDropMonitorTest, AChoiceOfTheUserIsLeftAlone) {
    // With this flag set the option is taken as the user's own choice: it stays off and a file
    // drag shows nothing.
    m_defaults.setData("menuBarDropUserConfigured", "true");
    m_monitor->startTrayDropMonitor();
    EXPECT_FALSE(m_settingsStore.load().trayDropEnabled);
    m_watcher->drag(true);
    EXPECT_FALSE(panelShown());
}

TEST_F(TrayDropMonitorTest, AFileDragShowsThePanelAndMouseUpHidesItAfterTheDelay) {
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(m_monitor->windowController()->model().isExpanded);

    m_watcher->release();
    // The panel hides exactly 650 ms after the mouse is released: still shown at 649, gone at 650.
    m_scheduler.advance(649);
    EXPECT_TRUE(panelShown());
    m_scheduler.advance(1);
    EXPECT_FALSE(panelShown());
}

TEST_F(TrayDropMonitorTest, ANewFileDragBeforeTheDelayKeepsThePanel) {
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    m_watcher->release();
    m_scheduler.advance(300);
    // A new file drag 300 ms into the delay cancels the pending hide, so the panel is still shown
    // 1000 ms later.
    m_watcher->drag(true);
    m_scheduler.advance(1000);
    EXPECT_TRUE(panelShown());
}

TEST_F(TrayDropMonitorTest, ATextDragHidesThePanelForAsLongAsItLasts) {
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    ASSERT_TRUE(panelShown());
    // A drag without files hides the panel, and moving on with that same drag keeps it hidden.
    m_watcher->drag(false);
    EXPECT_FALSE(panelShown());
    m_watcher->moveOn();
    EXPECT_FALSE(panelShown());
}

TEST_F(TrayDropMonitorTest, TheSameFileDragIsNotExaminedAgainAfterMouseUp) {
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    m_watcher->release();
    m_scheduler.advance(650);
    // After the hide, the same drag moving on (unchanged change count) does not bring the panel
    // back.
    m_watcher->moveOn();
    EXPECT_FALSE(panelShown());
}

TEST_F(TrayDropMonitorTest, DropsReachTheHandlerOnceEachInDropOrderWhileTheOptionIsOn) {
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    const QString a = m_home.writeFile("b.txt", "b");
    const QString b = m_home.writeFile("a.zip", "a");
    // The handler gets one batch in drop order, with the web URL left out and the repeated file
    // kept once; note that a holds b.txt and b holds a.zip.
    drop({QUrl::fromLocalFile(a), QUrl("https://example.com/x"), QUrl::fromLocalFile(b),
          QUrl::fromLocalFile(a)});
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(m_incoming, QList<QStringList>({{a, b}}));

    // With the option off, a drop no longer reaches the handler.
    setEnabled(false);
    drop({QUrl::fromLocalFile(a)});
    EXPECT_EQ(m_incoming.size(), 1);
}

TEST_F(TrayDropMonitorTest, TheDropAreaExpandsAndCollapsesThePanel) {
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    TrayDropWindowController* controller = m_monitor->windowController();
    // Targeting the drop area expands the panel to 420 x 360, and a drag moving on leaves it at
    // that size.
    Q_EMIT controller->view()->targetChanged(true);
    EXPECT_TRUE(controller->model().isExpanded);
    EXPECT_EQ(controller->view()->size(), QSize(420, 360));
    m_watcher->moveOn();  // a continuing drag leaves it expanded
    EXPECT_EQ(controller->view()->size(), QSize(420, 360));
    // The pointer is put 5 px above and left of the panel before the target is lost; the panel
    // then returns to 380 x 56 and is no longer targeted.
    QCursor::setPos(controller->view()->geometry().topLeft() - QPoint(5, 5));
    Q_EMIT controller->view()->targetChanged(false);
    EXPECT_EQ(controller->view()->size(), QSize(380, 56));
    EXPECT_FALSE(controller->model().isTargeted);
}

// Counts the times a widget is moved or resized.
class GeometryChanges : public QObject {
public:
    // Returns false so the move and resize events still reach the widget after being counted.
    explicit GeometryChanges(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) ++count;
        return false;
    }
};

// Drag data that counts how often it is read: each read asks the dragging application again.
class CountedMimeData : public QMimeData {
public:
    mutable int reads = 0;

protected:
    // Each retrieveData call counts as one read before passing on to QMimeData.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        ++reads;
        return QMimeData::retrieveData(mimeType, type);
    }
};

// A drag over a panel standing on a bottom tray, told through Qt's drag events at points given on
// the screen, with the desktop's pointer there too. Once a drag is over it the panel stays expanded
// and still, however the drag moves or is lost for a moment on it, and takes the drop anywhere on it.
TEST_F(TrayDropMonitorTest, ADragOverThePanelKeepsItExpandedAndStillUntilTheDrop) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // A 24 x 24 icon near the bottom-right of the available area, so the panel stands on a bottom
    // tray and points down.
    m_anchor = QRect(area.right() - 40, area.bottom() - 24, 24, 24);
    // The expanded frame the panel should keep, computed with the same placement function the
    // monitor uses.
    const QRect expanded = placeTrayDropWindow(m_anchor, true, {{screen->geometry(), area}}, area).frame;
    m_monitor->startTrayDropMonitor();
    m_watcher->drag(true);
    TrayDropWindowController* controller = m_monitor->windowController();
    QWidget* view = controller->view();
    const QRect compact = view->geometry();
    ASSERT_EQ(compact.size(), QSize(380, 56));
    ASSERT_TRUE(controller->model().pointsDown);
    const QString file = m_home.writeFile("a.txt", "a");
    CountedMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    GeometryChanges changes(view);

    enum class Step { enter, move, leave, drop, dragOn };
    // Offset from the expanded panel's top-right to where its close button is expected.
    const QPoint closeButton = expanded.topRight() + QPoint(-34, 36);
    const struct {
        const char* name;
        Step step;
        QPoint pointer;
        bool expanded;
    } steps[] = {
        // The pointer jumps in at the compact panel's lower edge, nearest the icon, and moves on.
        {"jumpIn", Step::enter, compact.bottomLeft() + QPoint(150, 0), true},
        {"movesAFewPixels", Step::move, compact.bottomLeft() + QPoint(154, -2), true},
        {"theWatcherSeesTheDragGoOn", Step::dragOn, compact.bottomLeft() + QPoint(154, -2), true},
        // The source lost the panel as it grew, and finds it again.
        {"lostForAMoment", Step::leave, compact.bottomLeft() + QPoint(156, -3), true},
        {"foundAgain", Step::enter, compact.bottomLeft() + QPoint(156, -3), true},
        {"towardsTheTarget", Step::move, expanded.center(), true},
        {"overTheCloseButton", Step::move, closeButton, true},
        {"droppedThere", Step::drop, closeButton, false},
    };
    // Geometry changes counted at the first expanded step; every later expanded step must show the
    // same count.
    std::optional<int> changesOnceExpanded;
    for (const auto& c : steps) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(c.pointer);
        // The screen point is turned into view coordinates using the view's current geometry, and
        // must fall inside the view.
        const QPoint local = c.pointer - view->geometry().topLeft();
        ASSERT_TRUE(view->rect().contains(local));
        bool accepted = true;
        if (c.step == Step::enter) {
            QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(view, &enter);
            // An event counts as accepted only if the view takes it and picks copy from the
            // offered copy or move.
            accepted = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        } else if (c.step == Step::move) {
            QDragMoveEvent move(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                                Qt::NoModifier);
            // A move must be answered without reading the drag data again.
            const int reads = mime.reads;
            QApplication::sendEvent(view, &move);
            accepted = move.isAccepted() && move.dropAction() == Qt::CopyAction && mime.reads == reads;
        } else if (c.step == Step::leave) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(view, &leave);
        } else if (c.step == Step::drop) {
            // The drop lands on a child of the panel, over the close button, and must still be
            // taken.
            EXPECT_NE(view->childAt(local), nullptr);
            QDropEvent drop(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &drop);
            accepted = drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
        } else {
            m_watcher->moveOn();
        }
        // Runs queued reactions before the state is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(accepted);
        EXPECT_EQ(controller->model().isExpanded, c.expanded);
        // After the drop the panel is collapsed, so the geometry checks apply only to the expanded
        // steps.
        if (!c.expanded) continue;
        // The panel was placed once, as the drag first entered, and stood still since.
        EXPECT_EQ(view->geometry(), expanded);
        if (!changesOnceExpanded) changesOnceExpanded = changes.count;
        EXPECT_EQ(changes.count, *changesOnceExpanded);
    }
    // The dropped file arrives once, and the panel is gone.
    EXPECT_EQ(m_incoming, QList<QStringList>{{file}});
    EXPECT_FALSE(panelShown());
}

using TrayDropCoordinatorTest = CoordinatorFixture;

TEST_F(TrayDropCoordinatorTest, FilesDroppedOnThePanelAreCompressedByTheCoordinator) {
    auto watcher = std::make_unique<FakeDragWatcher>();
    FakeDragWatcher& drags = *watcher;
    // forCoordinator wires the monitor to the coordinator, whose compression produces report.zip
    // beside the dropped file.
    const auto monitor = TrayDropMonitor::forCoordinator(*coordinator, DefaultsStore(config.path("defaults")),
                                                         std::move(watcher));
    monitor->startTrayDropMonitor();
    drags.drag(true);
    const QString report = files.writeFile("report.txt", "numbers");
    dropOnPanel(*monitor, {QUrl::fromLocalFile(report)});
    waitForOperations();
    EXPECT_TRUE(QFileInfo::exists(files.path("report.zip")));
}

}  // namespace
