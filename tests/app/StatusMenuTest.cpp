/*
 * Tests the tray status menu the coordinator builds and the D-Bus status notifier item. The menu
 * tests run through CoordinatorFixture: they trigger menu actions and read the menu back as a flat
 * list of texts, where a separator is "---" and a disabled entry carries " (off)". The item test
 * starts a private dbus-daemon and plays both watcher and host on it. It checks that the item
 * registers, answers property and method calls, and drops its bus name when withdrawn.
 */
#include "app/CoordinatorFixture.h"
#include "app/StatusMenu.h"
#include "app/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the watcher service: exported under the watcher interface name, it records each
// service name an item registers.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    QStringList items;
public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) { items.append(service); }
};

class StatusMenuTest : public CoordinatorFixture {
protected:
    // Read again on each call, so it always reflects the coordinator's current status menu.
    QMenu* menu() { return coordinator->statusMenu()->menu(); }

    // Disabled entries get " (off)" added, so one list comparison checks both the text and the
    // enabled state.
    QStringList layout() {
        QStringList items;
        for (QAction* action : menu()->actions()) {
            items.append(action->isSeparator() ? QStringLiteral("---")
                                               : action->text() + (action->isEnabled() ? "" : " (off)"));
        }
        return items;
    }

    // Returns the first action whose text matches exactly, or null when none does.
    QAction* item(const QString& title) {
        for (QAction* action : menu()->actions()) {
            if (action->text() == title) return action;
        }
        return nullptr;
    }
};

TEST_F(StatusMenuTest, LayoutAndStatusLineAfterAFailure) {
    coordinator->configureTrayIcon();
    StatusMenu* first = coordinator->statusMenu();
    // Configuring the tray a second time must reuse the existing status menu rather than build
    // another.
    coordinator->configureTrayIcon();
    EXPECT_EQ(coordinator->statusMenu(), first);
    // The status line is the disabled entry at index 4, between the two separators.
    EXPECT_EQ(layout(),
              (QStringList{QStringLiteral(u"打开设置"), QStringLiteral(u"选择压缩包预览..."),
                           QStringLiteral(u"选择文件压缩为 ZIP..."), "---",
                           QStringLiteral(u"velmora 已就绪 (off)"), "---", QStringLiteral(u"退出")}));

    // The '&' in the file name shows as "&&" in the menu entry, because a single '&' in an action
    // text marks a keyboard mnemonic.
    coordinator->compressIncoming({files.writeFile("a&b.txt", "x")});
    waitForOperations();
    // The status line is refreshed from the latest outcome only when the menu is about to show.
    Q_EMIT menu()->aboutToShow();
    EXPECT_EQ(layout().at(4), QStringLiteral(u"已压缩：a&&b.zip (off)"));

    // Four missing items named make a long outcome: one line of bounded width, the whole text its tool tip.
    coordinator->compressIncoming({files.writeFile("t.txt", "t"), files.path("missing-1.txt"),
                                   files.path("missing-2.txt"), files.path("missing-3.txt"),
                                   files.path("missing-4.txt")});
    waitForOperations();
    ASSERT_TRUE(coordinator->lastMessage());
    EXPECT_EQ(progress().title(), QStringLiteral(u"部分项目压缩失败"));
    Q_EMIT menu()->aboutToShow();
    QAction* line = menu()->actions().at(4);
    // The menu line is cut to one line of at most 360 pixels with a trailing ellipsis, while its
    // tool tip keeps the whole message.
    EXPECT_EQ(line->toolTip(), *coordinator->lastMessage());
    EXPECT_TRUE(line->text().endsWith(QStringLiteral(u"…")));
    EXPECT_FALSE(line->text().contains('\n'));
    EXPECT_LE(menu()->fontMetrics().horizontalAdvance(line->text()), 360);
    EXPECT_LE(menu()->sizeHint().width(), 600);
}

TEST_F(StatusMenuTest, ItemsReachTheCoordinator) {
    coordinator->configureTrayIcon();
    const QString zip = files.writeFile("a.zip", "z");
    const QString text = files.writeFile("t.txt", "t");
    // File-panel answers are used in order: the first request gets the zip, the second the text
    // file.
    platform.panelAnswers = {{zip}, {text}};

    item(QStringLiteral(u"选择压缩包预览..."))->trigger();
    ASSERT_EQ(previewCalls.size(), 1);
    EXPECT_EQ(previewCalls[0].archives, QStringList{zip});
    // A preview opened from the menu is not marked as preview-only external open.
    EXPECT_FALSE(coordinator->isPreviewOnlyExternalOpen());

    item(QStringLiteral(u"选择文件压缩为 ZIP..."))->trigger();
    waitForOperations();
    EXPECT_EQ(coordinator->lastMessage(), QStringLiteral(u"已压缩：t.zip"));

    QSignalSpy quit(coordinator.get(), &AppCoordinator::quitRequested);
    item(QStringLiteral(u"退出"))->trigger();
    EXPECT_EQ(quit.size(), 1);
}

// A watcher that appears later gets the item, which answers the host's calls and leaves every watcher
// when withdrawn.
TEST(StatusNotifierItemTest, RegistersWithAWatcherThatAppearsLaterAndAnswersItsHost) {
    // The daemon prints its address on standard output (file descriptor 1), and the first line is
    // read as that address.
    QProcess daemon;
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(daemon.waitForReadyRead(10000)) << "dbus-daemon is missing";
    const QString address = QString::fromUtf8(daemon.readLine().trimmed());
    StatusNotifierItem item(QIcon(":/icons/velmoraIcon.svg"), address);
    QSignalSpy activated(&item, &StatusNotifierItem::activated);
    QSignalSpy menu(&item, &StatusNotifierItem::contextMenuRequested);
    // This first registration happens while no watcher exists yet on the bus.
    item.registerWithWatcher();

    // A second connection acts as host and watcher: it exports FakeWatcher at the watcher path and
    // takes the watcher's service name.
    QDBusConnection host = QDBusConnection::connectToBus(address, "status-notifier-host");
    FakeWatcher watcher;
    ASSERT_TRUE(host.registerObject("/StatusNotifierWatcher", &watcher, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(host.registerService(StatusNotifierItem::kWatcher));
    item.registerWithWatcher();
    // Waits up to 30 seconds for the item's registration to arrive at the fake watcher.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.items.isEmpty(); }, 30000));
    const QString service = watcher.items.first();

    // Calls asynchronously and waits with qWaitFor, which keeps this thread's event loop running,
    // so the item in this same process can answer.
    const auto call = [&](const QString& interface, const QString& method, const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, StatusNotifierItem::kPath, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = host.asyncCall(message);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 30000));
        return pending.reply();
    };
    const QString properties = "org.freedesktop.DBus.Properties";
    const QString itemInterface = "org.kde.StatusNotifierItem";
    // The icon pixmap property must carry the "a(iiay)" signature: an array of width, height and
    // pixel bytes.
    const QDBusMessage pixmaps = call(properties, "Get", {itemInterface, "IconPixmap"});
    ASSERT_EQ(pixmaps.type(), QDBusMessage::ReplyMessage) << pixmaps.errorMessage().toStdString();
    EXPECT_EQ(
        pixmaps.arguments().first().value<QDBusVariant>().variant().value<QDBusArgument>().currentSignature(),
        "a(iiay)");
    EXPECT_EQ(
        call(properties, "Get", {itemInterface, "Id"}).arguments().first().value<QDBusVariant>().variant(),
        "velmora");
    // ContextMenu must pass its coordinates on through contextMenuRequested, and Activate must
    // raise activated once.
    call(itemInterface, "ContextMenu", {12, 34});
    call(itemInterface, "Activate", {0, 0});
    EXPECT_EQ(menu.value(0).value(0).toPoint(), QPoint(12, 34));
    EXPECT_EQ(activated.size(), 1);

    // Withdrawing must give up the item's service name on the bus.
    item.withdraw();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.interface()->isServiceRegistered(service); }, 30000));
    daemon.kill();
    daemon.waitForFinished();
}

}  // namespace

#include "StatusMenuTest.moc"
