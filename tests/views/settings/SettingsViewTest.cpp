/*
 * Drives the settings view, built lazily over a settings view model wired to real settings and
 * password book stores and to fake system services. Helpers find a switch by its accessible name,
 * a visible button by its text, and read the status label. Tests click switches and buttons, some
 * made to fail through the fakes, and check what each switch shows, the status line, layout
 * stability, and the stored settings. Fields are declared in dependency order: the defaults store
 * depends on the temporary tree, the stores on it, and the view last, so the view is destroyed
 * before anything it uses.
 */
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "platform/SystemIntegrationError.h"
#include "support/TempTree.h"
#include "viewmodels/FakeSettingsServices.h"
#include "viewmodels/FakeWorkbenchPlatform.h"
#include "viewmodels/SettingsViewModel.h"
#include "views/kit/Card.h"
#include "views/settings/SettingsView.h"
#include "views/settings/ToggleSwitch.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

class SettingsViewTest : public ::testing::Test {
protected:
    // Built on first use, so a test can set up fakes or password entries before the model first
    // reads them.
    SettingsView& view() {
        if (!m_view) {
            auto* model = new SettingsViewModel(
                settingsStore, passwordBook, platform,
                {integration, loginItems, defaults, QStringLiteral("/usr/local/bin/velmora")});
            m_view = std::make_unique<SettingsView>(model);
            m_view->resize(840, 680);
            m_view->show();
        }
        return *m_view;
    }
    // Matched by accessible name, not by the title label. A miss records a test failure and
    // returns nullptr.
    ToggleSwitch* toggle(const QString& title) {
        for (auto* candidate : view().findChildren<ToggleSwitch*>()) {
            if (candidate->accessibleName() == title) return candidate;
        }
        ADD_FAILURE() << "no switch " << title.toStdString();
        return nullptr;
    }
    // Searches within the given widget, or the whole view. Buttons hidden inside the view are
    // skipped, so a hidden duplicate is never returned.
    QPushButton* button(const QString& text, QWidget* within = nullptr) {
        for (auto* candidate : (within ? within : &view())->findChildren<QPushButton*>()) {
            if (candidate->text() == text && candidate->isVisibleTo(&view())) return candidate;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    QString status() { return view().findChild<QLabel*>(QStringLiteral("status"))->text(); }

    TempTree tree;
    DefaultsStore defaults{tree.path(QStringLiteral("defaults"))};
    SettingsStore settingsStore{defaults, {}};
    ArchivePasswordBookStore passwordBook{defaults};
    std::shared_ptr<FakeSystemIntegrationService> integration =
        std::make_shared<FakeSystemIntegrationService>();
    std::shared_ptr<FakeLoginItemService> loginItems = std::make_shared<FakeLoginItemService>();
    FakeWorkbenchPlatform platform;
    // Declared last, so it is destroyed before the stores and fakes it uses.
    std::unique_ptr<SettingsView> m_view;
};

TEST_F(SettingsViewTest, SwitchesShowWhatTheModelKept) {
    // The fake fails every context-menu change, so the switch must fall back off and the status
    // must quote the error text.
    integration->menuAnswer = [](bool) {
        throw SystemIntegrationError(SystemIntegrationError::Kind::finderSyncConfigurationFailed, "x");
    };
    QTest::mouseClick(toggle(QStringLiteral(u"右键菜单管理")), Qt::LeftButton);
    EXPECT_FALSE(toggle(QStringLiteral(u"右键菜单管理"))->isChecked());
    EXPECT_EQ(status(), QStringLiteral(u"文件管理器右键菜单配置失败：x"));
    // Read beside the switch that sprang back, not a screen below it.
    auto* line = view().findChild<QLabel*>(QStringLiteral("status"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(line->isVisible());
    // The status label must sit inside the view's visible rectangle.
    EXPECT_TRUE(view().rect().contains(QRect(line->mapTo(&view(), QPoint()), line->size())));

    ToggleSwitch* multiThread = toggle(QStringLiteral(u"多线程压缩引擎"));
    EXPECT_TRUE(multiThread->isChecked());
    QTest::mouseClick(multiThread, Qt::LeftButton);
    // The test expects the multi-thread switch to stay on after a click, with a status saying it
    // is on.
    EXPECT_TRUE(multiThread->isChecked());
    EXPECT_EQ(status(), QStringLiteral(u"多线程压缩引擎已开启。"));

    QTest::mouseClick(toggle(QStringLiteral(u"解压到单独文件夹")), Qt::LeftButton);
    // A successful switch writes straight through to the settings store.
    EXPECT_FALSE(settingsStore.load().extractToSeparateFolder);
}

TEST_F(SettingsViewTest, AMessageMovesNoSwitch) {
    const auto place = [&](QWidget* widget) {
        QCoreApplication::processEvents();
        return widget->mapTo(&view(), QPoint());
    };
    // Each click changes a text above the context-menu switch, or the status line.
    const struct {
        const char* clicked;
        const char16_t* title;
    } clicks[] = {
        {"password book off", u"启用密码本自动填充"},
        {"default extractor on", u"默认解压工具"},
        {"default extractor off", u"默认解压工具"},
    };
    // Narrow enough that the notes above the switch wrap.
    view().resize(460, 680);
    ToggleSwitch* contextMenu = toggle(QStringLiteral(u"右键菜单管理"));
    const QPoint before = place(contextMenu);
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.clicked);
        const bool was = toggle(QString::fromUtf16(click.title))->isChecked();
        const QString said = status();
        QTest::mouseClick(toggle(QString::fromUtf16(click.title)), Qt::LeftButton);
        // The system's answer comes later: its message (shorter when switched off) is the one shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return status() != said; }, 10000));
        EXPECT_NE(toggle(QString::fromUtf16(click.title))->isChecked(), was);
        EXPECT_EQ(place(contextMenu), before);
    }
}

TEST_F(SettingsViewTest, PasswordBookRowsHaveDividersOnlyBetweenThem) {
    for (const char* label : {"one", "two", "three"}) {
        passwordBook.addManualPassword(QStringLiteral("secret-") + label, label,
                                       ArchivePasswordBookKind::extraction);
    }
    auto* list = view().findChild<Card*>(QStringLiteral("passwordBookList"));
    ASSERT_TRUE(list);
    // Three entries give two dividers between rows and one remove button each. No label may show
    // the stored passwords.
    EXPECT_EQ(list->findChildren<QFrame*>(QStringLiteral("divider")).size(), 2);
    EXPECT_EQ(list->findChildren<QPushButton*>().size(), 3);
    for (auto* label : view().findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("secret-"));

    QTest::mouseClick(button(QStringLiteral(u"移除"), list), Qt::LeftButton);
    // The removed row is deleted later, so pending deferred deletes are run before the dividers
    // are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list->findChildren<QFrame*>(QStringLiteral("divider")).size(), 1);

    QTest::mouseClick(button(QStringLiteral(u"清空密码本")), Qt::LeftButton);
    EXPECT_TRUE(passwordBook.entries().isEmpty());
    EXPECT_FALSE(list->isVisible());
    // With the book empty, the list hides and the clear button is disabled.
    EXPECT_FALSE(button(QStringLiteral(u"清空密码本"))->isEnabled());
    EXPECT_EQ(status(), QStringLiteral(u"已清空密码本。"));
}

TEST_F(SettingsViewTest, GuidesFollowTheirState) {
    auto* guide = view().findChild<QWidget*>(QStringLiteral("contextMenuGuide"));
    EXPECT_TRUE(guide->isVisible());
    QTest::mouseClick(button(QStringLiteral(u"知道了")), Qt::LeftButton);
    EXPECT_FALSE(guide->isVisible());

    // The login-item fake fails, so the enable button stays and the status carries the failure.
    // Once the fake succeeds, the same button turns the launch-at-login switch on.
    loginItems->fails = true;
    QTest::mouseClick(button(QStringLiteral(u"立即开启")), Qt::LeftButton);
    EXPECT_TRUE(button(QStringLiteral(u"立即开启"))->isVisible());
    EXPECT_EQ(status(), QStringLiteral(u"开机后台自启动设置失败：Permission denied"));
    loginItems->fails = false;
    QTest::mouseClick(button(QStringLiteral(u"立即开启")), Qt::LeftButton);
    EXPECT_TRUE(toggle(QStringLiteral(u"开机后台自启动"))->isChecked());
}

// A button that goes (hidden or disabled) after it was pressed from the keyboard leaves the focus
// where it stood: the next Space flips no switch.
TEST_F(SettingsViewTest, AButtonThatGoesLeavesNoSwitchUnderTheKeyboard) {
    // One password entry keeps the clear button enabled so that it can be pressed.
    passwordBook.addManualPassword(QStringLiteral("secret"), QStringLiteral("one"),
                                   ArchivePasswordBookKind::extraction);
    view().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view()));
    for (const char16_t* title : {u"知道了", u"清空密码本", u"立即开启"}) {
        SCOPED_TRACE(QString::fromUtf16(title).toStdString());
        QPushButton* pressed = button(QString::fromUtf16(title));
        pressed->setFocus();
        QTest::keyClick(pressed, Qt::Key_Space);
        EXPECT_FALSE(pressed->isVisible() && pressed->isEnabled());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_FALSE(qobject_cast<ToggleSwitch*>(focus));
        const AppSettings settings = settingsStore.load();
        // A second Space goes to whatever now has focus. The stored settings must be unchanged by
        // it.
        QTest::keyClick(focus, Qt::Key_Space);
        EXPECT_EQ(settingsStore.load(), settings);
    }
}

}  // namespace
