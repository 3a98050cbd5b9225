/*
 * Tests for the archive browser window, its command states, its window placement and its file
 * picker. Most tests open an archive through the fixture first, then build a controller over the
 * model opened last, show it, and drive it with keys, clicks and model calls. They check the
 * window's actions, buttons, password sheet and panes, and the service calls the fake records. The
 * placement tests are plain functions of rectangles, with no window. TearDown drops the controller
 * before the fixture tears down the model and services it was built over.
 */
#include "viewmodels/BrowserFixture.h"
#include "views/browser/ArchiveBrowserCommandStates.h"
#include "views/browser/ArchiveBrowserCommands.h"
#include "views/browser/ArchiveBrowserWindowPlatform.h"
#include "views/browser/ArchiveEntryTableModel.h"
#include "views/browser/ArchivePreviewWindow.h"
#include "views/browser/ArchivePreviewWindowController.h"
#include "views/browser/BrowserWindowPlacement.h"
#include "views/browser/PasswordSheet.h"
#include "views/browser/PreviewPane.h"
#include "views/kit/FileAndFolderDialog.h"
#include "views/kit/WindowKeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

#include <map>
#include <set>

namespace {

class BrowserWindowTest : public BrowserFixture {
protected:
    // A window for the model open last.
    ArchivePreviewWindowController& makeController() {
        // Assigning replaces and destroys any earlier controller, so the returned reference holds
        // only until the next call or TearDown. Callers open an archive first, since the
        // controller is built on sharedModel().
        m_controller = std::make_unique<ArchivePreviewWindowController>(sharedModel(), windowPlatform);
        return *m_controller;
    }
    // The window of a 7Z whose listing asks for a password, once its sheet shows; nothing on a timeout.
    ArchivePreviewWindow* windowAskingForAPassword() {
        // Returns nullptr if either wait times out, so callers ASSERT_NE on the result before
        // using it.
        open({files.path(QStringLiteral("a.7z"))});
        makeController().show(true);
        if (!waitForCall(1)) return nullptr;
        // The first service call is the listing; failing it with a wrong-password error is what
        // brings up the sheet.
        services.fail(0, wrongPassword());
        ArchivePreviewWindow* window = m_controller->window();
        const bool shown =
            waitFor([&] { return window->passwordSheet() && window->passwordSheet()->isVisible(); });
        return shown ? window : nullptr;
    }
    void TearDown() override {
        // Resetting here, before the base teardown, destroys the controller and its window while
        // the model and platform they use still exist.
        m_controller.reset();
        BrowserFixture::TearDown();
    }

    // The callback ignores the paths it gets. Every controller of a test shares this one platform,
    // and the file picker test gives it a window by hand.
    std::shared_ptr<ArchiveBrowserWindowPlatform> windowPlatform =
        std::make_shared<ArchiveBrowserWindowPlatform>([](const QStringList&) {});
    std::unique_ptr<ArchivePreviewWindowController> m_controller;
};

// An icon whose symbol name is misspelt draws nothing at all.
bool hasInk(const QPixmap& pixmap) {
    // Converting to ARGB32 lets qAlpha read the alpha channel whatever the source format; a pixmap
    // with no pixels returns false.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0) return true;
        }
    }
    return false;
}

void expectEveryIconDrawn(const QWidget& root) {
    // findChildren searches all descendants; buttons without an icon and labels without a pixmap
    // are skipped, and a failure names the tooltip or text.
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->icon().isNull()) {
            EXPECT_TRUE(hasInk(button->icon().pixmap(16))) << button->toolTip().toStdString();
        }
    }
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            EXPECT_TRUE(hasInk(label->pixmap())) << label->text().toStdString();
        }
    }
}

// The window's command actions and the buttons that show them.
QList<QToolButton*> buttonsShowing(const QWidget& window, const QAction* action) {
    QList<QToolButton*> buttons;
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        // Matches by pointer on defaultAction only, so a button that runs the action some other
        // way is not counted.
        if (button->defaultAction() == action) buttons << button;
    }
    return buttons;
}

// The space bar reaches the model through the window's preview action alone; an editable text field
// keeps the blank for itself.
TEST_F(BrowserWindowTest, SpacePreviewsThroughTheWindowActionUnlessATextFieldHasFocus) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt"), row("b.txt")});
    ArchivePreviewWindowController& controller = makeController();
    controller.show(true);
    ArchivePreviewWindow* window = controller.window();
    // The preview shortcut has window context, so the window must be the active one before any key
    // is sent.
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAction* preview = window->commands().action(ArchiveBrowserCommands::Command::preview);
    EXPECT_TRUE(window->actions().contains(preview));
    EXPECT_EQ(preview->shortcut(), QKeySequence(Qt::Key_Space));
    EXPECT_EQ(preview->shortcutContext(), Qt::WindowShortcut);
    QSignalSpy previewed(preview, &QAction::triggered);

    window->table()->setFocus();
    // With nothing selected the action still fires (count 1), but no service call follows.
    QTest::keyClick(window->table(), Qt::Key_Space);  // nothing selected: taken, nothing previewed
    EXPECT_EQ(previewed.count(), 1);
    EXPECT_EQ(services.callCount(), 0);
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    // Selecting asks for a preview on its own, so the loop's first preview is call index 1, not 0.
    ASSERT_TRUE(waitForCall(1));  // the selection itself asks for a preview

    // Looked up before the test adds its own combo box, so this can only be one of the window's.
    auto* filter = window->findChild<QComboBox*>();
    auto* editableCombo = new QComboBox(window);
    editableCombo->setEditable(true);
    auto* readOnlyText = new QPlainTextEdit(window);
    readOnlyText->setReadOnly(true);
    auto* editableText = new QPlainTextEdit(window);
    auto* spinBox = new QSpinBox(window);
    auto* readOnlyLine = new QLineEdit(window);
    readOnlyLine->setReadOnly(true);
    // previews tells whether Space on that focused widget fires the window's preview action or is
    // kept by the widget.
    const struct {
        const char* focus;
        QWidget* widget;
        bool previews;
    } cases[] = {
        {"the table", window->table(), true},
        {"the filter picker", filter, true},
        {"a read-only text view", readOnlyText, true},
        {"the password field", window->passwordField(), false},
        {"an editable combo box", editableCombo, false},
        {"an editable text view", editableText, false},
        {"a spin box", spinBox, false},
        {"a read-only line edit", readOnlyLine, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.focus);
        // A child added to an already visible window stays hidden until shown, and a hidden widget
        // cannot take focus.
        test.widget->show();
        test.widget->setFocus();
        // Without real focus the key would go to another widget and the case would test nothing.
        ASSERT_EQ(QApplication::focusWidget(), test.widget);
        // Counts are taken per case so each expectation is relative to what earlier cases already
        // triggered.
        const qsizetype before = previewed.count();
        const int calls = services.callCount();
        QTest::keyClick(test.widget, Qt::Key_Space);
        EXPECT_EQ(previewed.count(), before + (test.previews ? 1 : 0));
        if (test.previews) {
            // Every triggered preview asks the services again for a.txt, still the selected entry.
            ASSERT_TRUE(waitForCall(calls + 1));
            EXPECT_EQ(services.call(calls).operation, QStringLiteral("preview"));
            EXPECT_EQ(services.call(calls).paths, QStringList{QStringLiteral("a.txt")});
        }
    }
    window->passwordField()->setFocus();
    QTest::keyClicks(window->passwordField(), QStringLiteral("a b"));
    // The loop's Space on the password field left a leading blank, so typing "a b" afterwards
    // gives " a b", and the model's password follows the field.
    EXPECT_EQ(window->passwordField()->text(), QStringLiteral(" a b"));
    EXPECT_EQ(browser.password(), QStringLiteral(" a b"));
    // The editable text view holds the single blank from its own case in the loop.
    EXPECT_EQ(editableText->toPlainText(), QStringLiteral(" "));

    // Another window of the application keeps its space bar.
    QPushButton other(QStringLiteral("other"));
    // A separate top-level button: once it is active, the browser's window shortcut must not take
    // Space, and the button clicks instead.
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QSignalSpy clicked(&other, &QPushButton::clicked);
    const qsizetype before = previewed.count();
    QTest::keyClick(&other, Qt::Key_Space);
    EXPECT_EQ(previewed.count(), before);
    EXPECT_EQ(clicked.count(), 1);
}

// Which commands the window offers in each state of its archive, on the actions and on the buttons
// that show them.
TEST_F(BrowserWindowTest, CommandActionsAreEnabledByTheirRules) {
    using Command = ArchiveBrowserCommands::Command;
    // These stay enabled in every state except none at all; the listing case expects exactly these
    // three.
    const std::set<Command> always = {Command::expandCollapseAll, Command::reveal, Command::preview};
    // Enabled on a single ZIP with no work under way, whatever is selected.
    const std::set<Command> idle = {Command::add, Command::extractAll, Command::clean};
    // Returns a copy of commands with every always command and the extras added, e.g. with(idle,
    // {}) gives six commands.
    const auto with = [&always](std::set<Command> commands, std::initializer_list<Command> more) {
        commands.insert(always.begin(), always.end());
        commands.insert(more);
        return commands;
    };
    const QString rarAdd = QStringLiteral(u"当前仅支持向 ZIP / 7Z 压缩包添加文件。");
    const QString rarDelete = QStringLiteral(u"当前仅支持删除 ZIP / 7Z 压缩包内文件，RAR 暂不支持原地编辑。");
    // enter puts the model into the state; tips maps a greyed command to its expected tooltip, and
    // every other button shows its action's text.
    const struct {
        const char* state;
        std::function<void()> enter;
        std::set<Command> enabled;
        // What a greyed button says when pointed at.
        std::map<Command, QString> tips = {};
    } cases[] = {
        {"a ZIP, nothing selected", [] {}, with(idle, {}),
         {{Command::extractSelected, QStringLiteral(u"请选择要提取的文件。")},
          {Command::deleteSelected, QStringLiteral(u"请选择要删除的条目。")}}},
        {"a ZIP, a file selected", [&] { model().setSelectedEntryID(QStringLiteral("a.txt")); },
         with(idle, {Command::extractSelected, Command::deleteSelected})},
        {"a ZIP, a folder selected", [&] { model().setSelectedEntryID(QStringLiteral("d/")); },
         with(idle, {Command::deleteSelected}),
         {{Command::extractSelected, QStringLiteral(u"文件夹请使用“全部解压”，当前提取按钮用于单个文件。")}}},
        {"a ZIP being listed", [&] { model().reload(); }, with({}, {}),
         {{Command::extractSelected, QStringLiteral(u"请选择要提取的文件。")},
          {Command::deleteSelected, QStringLiteral(u"请选择要删除的条目。")}}},
        {"a RAR, a file selected",
         [&] {
             // Opening a RAR listed with a.txt replaces the ZIP as the model opened last.
             open({files.path(QStringLiteral("a.rar"))}, QList<ArchivePreviewEntry>{row("a.txt")});
             model().setSelectedEntryID(QStringLiteral("a.txt"));
         },
         with({}, {Command::extractSelected, Command::extractAll, Command::clean}),
         {{Command::add, rarAdd}, {Command::deleteSelected, rarDelete}}},
        {"two ZIPs, one selected",
         [&] {
             // Two archives at once: the selected entry here is an archive path, and adding,
             // deleting and extracting a selection are greyed.
             open({files.path(QStringLiteral("a.zip")), files.path(QStringLiteral("b.zip"))});
             model().setSelectedEntryID(QStringLiteral("a.zip"));
         },
         with({}, {Command::extractAll, Command::clean}),
         {{Command::extractSelected, QStringLiteral(u"多压缩包模式请使用“全部解压”。")},
          {Command::add, rarAdd},
          {Command::deleteSelected, QStringLiteral(u"当前仅支持删除单个 ZIP / 7Z 压缩包内文件。")}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.state);
        // Each case starts from a freshly listed ZIP holding a.txt and folder d/, with its own
        // controller.
        openListed({row("a.txt"), row("d/")});
        ArchivePreviewWindowController* controller = &makeController();
        test.enter();
        // When enter opened another archive, model() no longer matches the controller's, so a
        // controller is built on the new one.
        if (&controller->model() != &model()) controller = &makeController();  // another archive
        ArchivePreviewWindow* window = controller->window();
        // Walks every command by casting 0 to kCount - 1 to Command.
        for (std::size_t index = 0; index < ArchiveBrowserCommands::kCount; ++index) {
            const QAction* action = window->commands().action(Command(index));
            SCOPED_TRACE(action->text().toStdString());
            const bool enabled = test.enabled.contains(Command(index));
            EXPECT_EQ(action->isEnabled(), enabled);
            for (const QToolButton* button : buttonsShowing(*window, action)) {
                EXPECT_EQ(button->isEnabled(), enabled);
                const auto tip = test.tips.find(Command(index));
                // A greyed command with a reason shows the reason; otherwise the tooltip is the
                // action's text, enabled or not.
                EXPECT_EQ(button->toolTip(), tip == test.tips.end() ? action->text() : tip->second);
            }
        }
    }
}

// Each toolbar button runs its own command.
TEST_F(BrowserWindowTest, ToolbarButtonsRunTheirCommands) {
    openListed({row("a.txt")});
    ArchivePreviewWindow* window = makeController().window();
    using Command = ArchiveBrowserCommands::Command;
    // Yields the single button showing the command, or nullptr when there is none or more than
    // one.
    const auto button = [window](Command command) {
        const QList<QToolButton*> buttons = buttonsShowing(*window, window->commands().action(command));
        return buttons.size() == 1 ? buttons.first() : nullptr;
    };
    for (const Command command :
         {Command::add, Command::extractSelected, Command::extractAll, Command::deleteSelected,
          Command::clean, Command::expandCollapseAll, Command::goUp, Command::reveal}) {
        EXPECT_NE(button(command), nullptr) << window->commands().action(command)->text().toStdString();
    }
    EXPECT_EQ(button(Command::preview), nullptr);  // the space bar's alone
    button(Command::reveal)->click();
    ASSERT_EQ(platform->revealed.size(), 1);
    // Reveal hands the platform the opened archive's path as a one-item list.
    EXPECT_EQ(platform->revealed.first(), QStringList{files.path(QStringLiteral("a.zip"))});
    button(Command::extractAll)->click();
    ASSERT_TRUE(waitForCall(1));
    // Extract all starts at once as call index 0 with operation "extract".
    EXPECT_EQ(services.call(0).operation, QStringLiteral("extract"));
}

// Each browser steps below and right of the last one, back to the top left before it would leave the
// screen; a window that does not fit a step lower is made smaller, down to its smallest size.
TEST(BrowserWindowPlacement, EachWindowStepsAwayFromTheLastAndStaysOnScreen) {
    // Traced from the cases: the step is 32 pixels both ways. (340, 180) goes to (372, 212) at
    // full size. (660, 340) goes to (692, 372), where 1920 - 692 = 1228 and 1080 - 372 = 708 are
    // both above the minimum, so the window shrinks. From (700, 480) the width left, 1920 - 732 =
    // 1188, is below 1200, so it wraps to (0, 0).
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(1240, 720);
    const QSize minimum(1200, 620);
    // The last two cases: a screen smaller than the window gives the whole screen, and a last
    // corner outside a screen at x 1920 gives that screen's top left.
    const std::tuple<QPoint, QRect, QRect> cases[] = {
        {{340, 180}, screen, {{372, 212}, size}},
        {{660, 340}, screen, {{692, 372}, QSize(1228, 708)}},      // made smaller to stay on the screen
        {{700, 480}, screen, {{0, 0}, size}},                      // too small a step lower
        {{100, 2000}, screen, {{0, 0}, size}},                     // the last window was moved off the screen
        {{0, 0}, QRect(0, 0, 800, 600), {{0, 0}, QSize(800, 600)}},  // larger than the screen
        {{1000, 40}, QRect(1920, 24, 1920, 1056), {{1920, 24}, size}},
    };
    for (const auto& [previous, available, expected] : cases)
        EXPECT_EQ(BrowserWindowPlacement::cascaded(previous, size, minimum, available), expected) << previous.x();

    // Nineteen launches in a row, each fed the last one's corner: each must move and stay wholly
    // on the screen, wrapping included.
    QPoint corner(340, 180);
    for (int launch = 1; launch < 20; ++launch) {
        const QRect next = BrowserWindowPlacement::cascaded(corner, size, minimum, screen);
        EXPECT_NE(next.topLeft(), corner) << launch;
        EXPECT_TRUE(screen.contains(next)) << launch;
        corner = next.topLeft();
    }
}

// Browsers opened one after another, framed with a title bar, on a 1920 x 1080 screen and on a 1366 x 768
// laptop with a bottom panel (where the window is fitted to the free height): each lies wholly within the
// free area, the first in its middle, each after it away from the last.
TEST(BrowserWindowPlacement, BrowsersInARowStayWhollyOnTheScreen) {
    // In these two calls, the second argument is returned when the third equals the first, and the
    // first is returned when the third differs.
    const QSize frame = BrowserWindowPlacement::frameSize(QSize(1240, 720), QSize(1242, 757), QSize(1240, 720));
    EXPECT_EQ(frame, QSize(1242, 757));
    EXPECT_EQ(BrowserWindowPlacement::frameSize(QSize(1240, 720), QSize(800, 600), QSize(800, 600)),
              QSize(1240, 720));
    const struct {
        QRect screen;
        QSize frame;
    } screens[] = {{QRect(0, 0, 1920, 1080), frame}, {QRect(0, 0, 1366, 728), QSize(1242, 743)}};
    for (const auto& [screen, size] : screens) {
        std::optional<QPoint> previous;
        for (int browser = 0; browser < 6; ++browser) {
            // No previous corner places the first browser; each after it gets the last corner, and
            // every placement must lie inside the free area.
            const QRect placed = BrowserWindowPlacement::place(size, QSize(1202, 657), previous, screen);
            EXPECT_TRUE(screen.contains(placed)) << browser << ": " << placed.bottom();
            if (previous) {
                EXPECT_NE(placed.topLeft(), *previous);
            }
            previous = placed.topLeft();
        }
    }
    // A window larger than the free area, which starts at y 30, is given that area exactly.
    EXPECT_EQ(BrowserWindowPlacement::place(QSize(1400, 900), QSize(1200, 620), std::nullopt, QRect(0, 30, 1366, 738)),
              QRect(0, 30, 1366, 738));
}

TEST_F(BrowserWindowTest, ASecondWindowOpensBesideTheFirst) {
    openListed({row("a.txt")});
    // Both controllers sit on the stack over the same model and platform; the second is shown with
    // the first passed as the window to step away from.
    ArchivePreviewWindowController first(sharedModel(), windowPlatform);
    first.show(false);
    ArchivePreviewWindowController second(sharedModel(), windowPlatform);
    second.show(false, &first);
    // The expected corner is computed the way the controller is expected to do it, from the first
    // window's position and screen and the second's frame and minimum size hint.
    EXPECT_EQ(second.window()->pos(),
              BrowserWindowPlacement::cascaded(first.window()->pos(), second.window()->frameGeometry().size(),
                                               second.window()->minimumSizeHint(),
                                               first.window()->screen()->availableGeometry())
                  .topLeft());
}

TEST_F(BrowserWindowTest, NothingReachesAClosedWindow) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    ArchivePreviewWindowController& controller = makeController();
    bool closed = false;
    controller.onClose = [&closed] { closed = true; };
    // The QPointer goes null once the controller is destroyed, so a later close request from the
    // model does nothing.
    QPointer<ArchivePreviewWindowController> guarded(&controller);
    browser.closeWindow = [guarded] {
        if (guarded) guarded->close();
    };
    controller.show(true);
    QPointer<ArchivePreviewWindow> window(controller.window());
    // Starts extraction as call 0; closing the window below must cancel it.
    browser.extractAll();
    ASSERT_TRUE(waitForCall(1));
    controller.close();  // answered "关闭": the extraction stops
    EXPECT_TRUE(closed);
    EXPECT_TRUE(services.isCancelled(0));
    // This destroys the controller the reference points to, so it must not be used after this
    // line.
    m_controller.reset();
    QPointer<ArchivePreviewWindowModel> model(&browser);
    // Dropping the fixture's shared model leaves the pending extraction's result as the last thing
    // to arrive before the model is deleted.
    sharedModel().reset();
    // The window is not deleted at once, so the test waits on event processing until its QPointer
    // goes null.
    ASSERT_TRUE(waitFor([&] { return window.isNull(); }));
    // The stopped extraction's outcome still comes in, then the model goes.
    ASSERT_TRUE(waitFor([&] { return model.isNull(); }));
    // The finished extraction must reveal nothing, since its window is gone.
    EXPECT_TRUE(platform->revealed.isEmpty());
}

TEST_F(BrowserWindowTest, PasswordSheetFollowsThePrompt) {
    ArchivePreviewWindow* window = windowAskingForAPassword();
    ASSERT_NE(window, nullptr);
    ArchivePreviewWindowModel& browser = *sharedModel();
    PasswordSheet* sheet = window->passwordSheet();
    // Blanks alone keep the confirm button disabled, and Return then clears the field but keeps
    // the prompt and the same sheet.
    sheet->passwordField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    QTest::keyClick(sheet->passwordField(), Qt::Key_Return);
    EXPECT_TRUE(sheet->passwordField()->text().isEmpty());
    EXPECT_TRUE(browser.passwordPrompt());
    EXPECT_EQ(window->passwordSheet(), sheet);
    // A password chosen from the book is confirmed with Return, as a typed one is.
    passwordBook.addManualPassword(QStringLiteral("pw"), QStringLiteral("home"), ArchivePasswordBookKind::extraction);
    auto* menu = sheet->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    // Emitted by hand, so the menu's actions are read without the menu being opened.
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> chosen = menu->actions();
    const auto home = std::find_if(chosen.begin(), chosen.end(),
                                   [](const QAction* action) { return action->text().contains(u"home"); });
    ASSERT_NE(home, chosen.end());
    // The sheet must be active so the Return below goes to its focus widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    (*home)->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(browser.passwordPrompt());
    EXPECT_TRUE(waitFor([&] { return window->passwordSheet() == nullptr; }));
    // Call 0 was the failed listing; the listing retried with the chosen password is call 1.
    ASSERT_TRUE(waitForCall(2));
    EXPECT_EQ(services.call(1).password, QStringLiteral("pw"));
}

// Each wrong password comes back saying so, selected, so the next typing replaces it.
TEST_F(BrowserWindowTest, AWrongPasswordTypedTwiceIsSaidToBeWrongAndSelected) {
    ArchivePreviewWindow* window = windowAskingForAPassword();
    ASSERT_NE(window, nullptr);
    const auto sheetSays = [](PasswordSheet* sheet, const QString& text) {
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text() == text) return true;
        }
        return false;
    };
    // The first sheet, from the listing's failure, must not yet say the password was wrong.
    EXPECT_FALSE(sheetSays(window->passwordSheet(), QStringLiteral(u"密码错误，请重新输入。")));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The QPointer goes null if the old sheet is deleted, so the wait below compares against
        // null rather than a freed pointer.
        QPointer<PasswordSheet> sheet = window->passwordSheet();
        const QString typed = QStringLiteral("wrong%1").arg(attempt);
        sheet->passwordField()->setText(typed);
        QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
        // Call 0 is the first listing, so attempt n's confirm makes call index n and the wait is
        // for n + 1 calls.
        ASSERT_TRUE(waitForCall(attempt + 1));
        services.fail(attempt, wrongPassword());
        // The wait ends only on a sheet that is new and visible, not the one just confirmed.
        ASSERT_TRUE(waitFor([&] {
            return window->passwordSheet() && window->passwordSheet() != sheet &&
                   window->passwordSheet()->isVisible();
        }));
        PasswordSheet* again = window->passwordSheet();
        EXPECT_TRUE(sheetSays(again, QStringLiteral(u"密码错误，请重新输入。")));
        EXPECT_EQ(again->passwordField()->text(), typed);
        // The wrong text comes back fully selected, so typing replaces it.
        EXPECT_EQ(again->passwordField()->selectedText(), typed);
    }
}

// Escape and Ctrl+W close the browser; Ctrl+, asks the application for its settings page.
TEST_F(BrowserWindowTest, EscapeAndControlWCloseTheWindowAndControlCommaOpensTheSettings) {
    int settingsOpened = 0;
    // The opener counts its calls; one Ctrl+comma per loop pass gives 2 in all.
    WindowKeys::setSettingsOpener([&settingsOpened] { ++settingsOpened; });
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(key.toString().toStdString());
        openListed({row("a.txt")});
        ArchivePreviewWindowController& controller = makeController();
        bool closed = false;
        controller.onClose = [&closed] { closed = true; };
        controller.show(true);
        ArchivePreviewWindow* window = controller.window();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // Ctrl+comma is pressed while the window is still open and must leave it open for the
        // close key that follows.
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QTest::keySequence(window, key);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(settingsOpened, 2);
    // The opener's lambda refers to a local of this test, so it is cleared before the test
    // returns.
    WindowKeys::setSettingsOpener({});
}

TEST_F(BrowserWindowTest, CommandStatesFollowTheModel) {
    ArchivePreviewWindowModel& zip = openListed({row("a.txt"), row("d/")});
    ArchiveBrowserCommandStates idle;
    // Members not set here keep their defaults; these four are true for an idle ZIP with nothing
    // selected.
    idle.add = idle.extractAll = idle.clean = idle.read = true;
    idle.extractSelectedReason = QStringLiteral(u"请选择要提取的文件。");
    idle.deleteReason = QStringLiteral(u"请选择要删除的条目。");
    EXPECT_EQ(ArchiveBrowserCommandStates::of(zip), idle);
    zip.setSelectedEntryID(QStringLiteral("a.txt"));
    ArchiveBrowserCommandStates fileSelected = idle;
    fileSelected.extractSelected = fileSelected.deleteSelected = true;
    // Selecting a file clears both reasons, as the command becomes enabled.
    fileSelected.extractSelectedReason = fileSelected.deleteReason = QString();
    EXPECT_EQ(ArchiveBrowserCommandStates::of(zip), fileSelected);
    zip.setSelectedEntryID(QStringLiteral("d/"));
    ArchiveBrowserCommandStates folderSelected = fileSelected;
    folderSelected.extractSelected = false;
    folderSelected.extractSelectedReason = QStringLiteral(u"文件夹请使用“全部解压”，当前提取按钮用于单个文件。");
    EXPECT_EQ(ArchiveBrowserCommandStates::of(zip), folderSelected);
    // Reloading starts a listing; the expected state is all defaults except the folder's extract
    // reason, since d/ stays selected.
    zip.reload();
    // Work under way greys every command without a reason of the archive's.
    ArchiveBrowserCommandStates loading;
    loading.extractSelectedReason = folderSelected.extractSelectedReason;
    EXPECT_EQ(ArchiveBrowserCommandStates::of(zip), loading);
    ASSERT_TRUE(waitForCall(1));
    // Answering the listing with one row ends the loading so the next archive opens from an idle
    // state.
    services.answer(0, FakeBrowserServices::Answer{{row("a.txt")}, {}, {}});
    ASSERT_TRUE(waitFor([&] { return !zip.isLoading(); }));
    // Two ZIPs: only extract all, clean and read are on, with a reason for each of the other
    // three.
    ArchivePreviewWindowModel& several = open({files.path("a.zip"), files.path("b.zip")});
    several.setSelectedEntryID(QStringLiteral("a.zip"));
    ArchiveBrowserCommandStates severalStates;
    severalStates.extractAll = severalStates.clean = severalStates.read = true;
    severalStates.addReason = QStringLiteral(u"当前仅支持向 ZIP / 7Z 压缩包添加文件。");
    severalStates.extractSelectedReason = QStringLiteral(u"多压缩包模式请使用“全部解压”。");
    severalStates.deleteReason = QStringLiteral(u"当前仅支持删除单个 ZIP / 7Z 压缩包内文件。");
    EXPECT_EQ(ArchiveBrowserCommandStates::of(several), severalStates);
}

TEST_F(BrowserWindowTest, PreviewPaneShowsOnlyThePlaceholderWithoutASelection) {
    // A listing of d/x.txt alone still yields a folder entry d/, selected below.
    ArchivePreviewWindowModel& browser = openListed({row("d/x.txt")});
    ArchivePreviewWindowController& controller = makeController();
    PreviewPane* pane = controller.window()->previewPane();
    EXPECT_FALSE(pane->showsHeader());
    EXPECT_EQ(pane->placeholderMessage(), QStringLiteral(u"请选择一个文件进行预览"));
    // Selecting a folder brings the header back with the folder's own placeholder.
    browser.setSelectedEntryID(QStringLiteral("d/"));
    EXPECT_TRUE(pane->showsHeader());
    EXPECT_EQ(pane->placeholderMessage(), QStringLiteral(u"文件夹不能直接预览"));
}

// The keys every tree view answers, pressed one after another on the outline of a small archive.
TEST_F(BrowserWindowTest, TreeKeysOpenAndCloseFoldersAndMoveBetweenThem) {
    ArchivePreviewWindowModel& browser = openListed({row("d/e/x.txt"), row("d/y.txt"), row("z.txt")});
    ArchivePreviewWindowController& controller = makeController();
    ArchivePreviewWindow* window = controller.window();
    // The outline starts with d/ selected and closed, so only d/ and z.txt show.
    browser.setSelectedEntryID(QStringLiteral("d/"));
    // The visible rows in order: closed shows the top level; open shows d/'s direct contents;
    // allOpen also shows d/e/'s file.
    const QStringList closed{"d/", "z.txt"};
    const QStringList open{"d/", "d/e/", "d/y.txt", "z.txt"};
    const QStringList allOpen{"d/", "d/e/", "d/e/x.txt", "d/y.txt", "z.txt"};
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* selected;
        QStringList rows;
    } steps[] = {
        {"rightOpens", Qt::Key_Right, {}, "d/", open},
        {"rightMovesToTheFirstRowInside", Qt::Key_Right, {}, "d/e/", open},
        {"rightOnAFolderOfFilesOpensIt", Qt::Key_Right, {}, "d/e/", allOpen},
        {"rightEntersIt", Qt::Key_Right, {}, "d/e/x.txt", allOpen},
        {"rightOnAFileStays", Qt::Key_Right, {}, "d/e/x.txt", allOpen},
        {"leftMovesToTheHoldingFolder", Qt::Key_Left, {}, "d/e/", allOpen},
        {"leftCloses", Qt::Key_Left, {}, "d/e/", open},
        {"leftAgainMovesUp", Qt::Key_Left, {}, "d/", open},
        {"leftClosesTheTop", Qt::Key_Left, {}, "d/", closed},
        {"leftOnTheTopStays", Qt::Key_Left, {}, "d/", closed},
        {"starOpensEverythingBelow", Qt::Key_Asterisk, Qt::ShiftModifier, "d/", allOpen},
        {"minusClosesWithWhatIsInside", Qt::Key_Minus, {}, "d/", closed},
        {"minusAgainStaysClosed", Qt::Key_Minus, Qt::KeypadModifier, "d/", closed},
        {"plusOpens", Qt::Key_Plus, Qt::ShiftModifier, "d/", open},
        {"plusAgainStaysOpen", Qt::Key_Plus, Qt::KeypadModifier, "d/", open},
        {"returnKeepsAnOpenFolderOpen", Qt::Key_Return, {}, "d/", open},
        {"minusClosesAgain", Qt::Key_Minus, {}, "d/", closed},
        {"returnOpens", Qt::Key_Return, {}, "d/", open},
        {"controlRightIsAnotherCommand", Qt::Key_Right, Qt::ControlModifier, "d/", open},
        {"downStillMoves", Qt::Key_Down, {}, "d/e/", open},
        {"downToAFile", Qt::Key_Down, {}, "d/y.txt", open},
        {"keypadEnterOnAFileDoesWhatADoubleClickDoes", Qt::Key_Enter, Qt::KeypadModifier, "d/y.txt", open},
    };
    // Steps run in order on one window, so each starts from the selection and open folders left by
    // the one before.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QTest::keyClick(window->table(), step.key, step.modifiers);
        EXPECT_EQ(browser.selectedEntryID(), std::optional<QString>(QString::fromLatin1(step.selected)));
        QStringList rows;
        for (int row = 0; row < window->tableModel()->rowCount(); ++row)
            rows << window->tableModel()->entryAt(row).path;
        EXPECT_EQ(rows, step.rows);
    }
}

TEST_F(BrowserWindowTest, EveryIconOfTheWindowAndTheSheetIsDrawn) {
    // The window is taken while its password sheet shows, so the sheet's icons can be checked too.
    ArchivePreviewWindow* window = windowAskingForAPassword();
    ASSERT_NE(window, nullptr);
    expectEveryIconDrawn(*window);
    expectEveryIconDrawn(*window->passwordSheet());
}

// A window narrower than its toolbar would squeeze the controls over one another; a larger font
// must not cut dates short either.
TEST_F(BrowserWindowTest, ToolbarControlsAndDatesFitAtTheNarrowestWindow) {
    // The application font is saved and changed for each size, then restored after the loop.
    const QFont original = QApplication::font();
    for (const int pixelSize : {13, 16}) {
        QFont larger = original;
        larger.setPixelSize(pixelSize);
        QApplication::setFont(larger);
        open({files.path(QStringLiteral("a.zip"))});
        ArchivePreviewWindowController& controller = makeController();
        ArchivePreviewWindow* window = controller.window();
        controller.show(true);
        // The window is shrunk to its minimum, then events are processed so the layout applies the
        // new size before geometry is read.
        window->resize(window->minimumSize());
        QCoreApplication::processEvents();
        // The password field's parent is taken as the toolbar row whose direct children are
        // checked.
        QWidget* row = window->passwordField()->parentWidget();
        QList<QWidget*> controls = row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Sorted by x so each control can be compared with its left neighbour.
        std::sort(controls.begin(), controls.end(),
                  [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        for (qsizetype index = 0; index < controls.size(); ++index) {
            const QWidget* control = controls[index];
            const std::string label = control->toolTip().toStdString() + " at " + std::to_string(pixelSize);
            // Each control is at least as wide as its minimum size hint and its minimum width,
            // whichever is larger.
            EXPECT_GE(control->width(), std::max(control->minimumSizeHint().width(), control->minimumWidth()))
                << label;
            EXPECT_LE(control->geometry().right(), row->width()) << label;
            if (index > 0) {
                // Each control starts right of the previous one's right edge, so none overlap.
                EXPECT_GT(control->x(), controls[index - 1]->geometry().right()) << label;
            }
        }
        // Nor is a modification date cut short.
        const auto* table = window->findChild<QTreeView*>();
        ASSERT_NE(table, nullptr);
        // The modified column must be wider than a full sample timestamp drawn in the table's
        // font.
        EXPECT_GT(table->header()->sectionSize(ArchiveEntryTableModel::modified),
                  table->fontMetrics().horizontalAdvance(QStringLiteral("2026-11-18 09:42:10")))
            << pixelSize;
    }
    QApplication::setFont(original);
}

TEST_F(BrowserWindowTest, AddingTakesFoldersAsWellAsFilesStartingBesideTheArchive) {
    // An empty folder Photos at the root and an archive inside box/, so the picker must start in
    // box and still accept a folder from elsewhere.
    files.makeFolder(QStringLiteral("Photos"));
    const QString archive = files.writeFile(QStringLiteral("box/a.zip"), "zip");
    QWidget window;
    // The picker is created as a child of this window, which is how the test finds it below.
    windowPlatform->setWindow(&window);
    std::optional<QStringList> chosen;
    windowPlatform->chooseItemsToAdd(archive, [&chosen](const QStringList& paths) { chosen = paths; });
    auto* dialog = window.findChild<FileAndFolderDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(u"选择要添加到压缩包的文件"));
    EXPECT_EQ(dialog->directory().absolutePath(), files.path(QStringLiteral("box")));
    EXPECT_EQ(dialog->findChild<QAbstractItemView*>()->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Moves to the root and selects the folder alone; accepting must hand back its full path.
    dialog->setDirectory(files.root());
    dialog->selectFile(QStringLiteral("Photos"));
    dialog->accept();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, QStringList{files.path(QStringLiteral("Photos"))});
}

}  // namespace
