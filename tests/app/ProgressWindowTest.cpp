/*
 * Tests the progress window for outside operations at three levels. The first level is the model,
 * which keeps a shown fraction inside a running range and freezes it once finished. The second is
 * the controller, which shows the view and switches it between running, cancelling and finished
 * states. The third is the static freeSpot, which picks a top-left for a new window from the
 * frame, the screen and the rectangles already taken. The model tests need no window. The
 * controller tests create real windows and read them back through visible labels, buttons and
 * geometry.
 */
#include "app/ExternalOperationProgressModel.h"
#include "app/ExternalOperationProgressView.h"
#include "app/ExternalOperationProgressWindowController.h"
#include "views/kit/CapsuleProgressBar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A fresh model and each case below run on the same model in turn, so a case that reports nothing
// usable shows what the case before it left.
TEST(ProgressWindowTest, UpdatesStayBetweenOneAndNinetyEightPercent) {
    struct Case {
        double reported;
        QString shown;
    };
    // Worked through in order: 0.0 rises to the 1% floor, 1.0 stops at the 98% ceiling and 0.456
    // shows 45%, cut rather than rounded. After 0.5 gives 50%, NaN and infinity leave that 50% in
    // place.
    const QList<Case> cases = {{0.0, "1%"},    {1.0, "98%"}, {0.456, "45%"}, {-3.0, "1%"},
                               {0.999, "98%"}, {0.5, "50%"}, {NAN, "50%"},   {INFINITY, "50%"}};
    ExternalOperationProgressModel model;
    // Before any update the model already stands at 0.08, the same value start() sets.
    EXPECT_EQ(ExternalOperationProgressModel::percentText(model.progress()), "8%");
    for (const Case& c : cases) {
        model.update(c.reported, "m");
        EXPECT_EQ(ExternalOperationProgressModel::percentText(model.progress()), c.shown) << c.reported;
    }
}

// An error finish freezes the bar where it was, later updates change nothing, and start() makes
// the model usable again.
TEST(ProgressWindowTest, FinishFillsOnSuccessKeepsOnFailureAndIgnoresLateProgress) {
    ExternalOperationProgressModel model;
    model.update(0.4, "m");
    model.finish(QStringLiteral(u"压缩失败"), QStringLiteral(u"压缩失败"), StatusKind::error);
    EXPECT_DOUBLE_EQ(model.progress(), 0.4);
    // A progress report arriving after finish must not move the bar or replace the finish message.
    model.update(0.9, "late");
    EXPECT_DOUBLE_EQ(model.progress(), 0.4);
    EXPECT_EQ(model.message(), QStringLiteral(u"压缩失败"));

    // Start resets progress to 0.08 and clears both the finished and the error flag.
    model.start(QStringLiteral(u"正在压缩文件"), QStringLiteral(u"正在压缩 1 个项目..."));
    EXPECT_DOUBLE_EQ(model.progress(), 0.08);
    EXPECT_FALSE(model.isFinished());
    EXPECT_FALSE(model.isError());
    model.finish(QStringLiteral(u"压缩完成"), QStringLiteral(u"已压缩：a.zip"), StatusKind::success);
    // Only a success finish fills the bar to 1.0, against the 0.4 kept on failure above.
    EXPECT_DOUBLE_EQ(model.progress(), 1.0);
}

TEST(ProgressWindowTest, WindowShowsRunningAndFinishedStates) {
    ExternalOperationProgressWindowController controller;
    int cancels = 0;
    // Counts calls so the test can check that one click on Cancel reaches the callback exactly
    // once.
    controller.onCancel = [&] { ++cancels; };
    controller.show(QStringLiteral(u"正在压缩文件"), QStringLiteral(u"正在压缩 3 个项目..."));
    QWidget* window = controller.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "velmora");
    // A running window opens at this fixed 380 x 196 size.
    EXPECT_EQ(window->size(), QSize(380, 196));

    // Collects the text of visible labels only, so hidden labels from other states cannot satisfy
    // a check.
    const auto labelTexts = [&] {
        QStringList texts;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible()) texts.append(label->text());
        }
        return texts;
    };
    QPushButton* cancel = static_cast<ExternalOperationProgressView*>(window)->cancelButton();
    EXPECT_TRUE(labelTexts().contains("8%"));
    EXPECT_TRUE(labelTexts().contains(QStringLiteral(u"正在压缩文件")));
    EXPECT_TRUE(cancel->isVisible());

    // Clicking Cancel calls onCancel and also switches the shown message to the cancelling text
    // while the run goes on.
    cancel->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(labelTexts().contains(QStringLiteral(u"正在取消任务...")));

    controller.finish(QStringLiteral(u"解压完成"), QStringLiteral(u"已解压 2 个压缩包。"),
                      StatusKind::success);
    // On success the cancel button and the progress bar both hide, and no "100%" label appears
    // even though the model is at 1.0.
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(window->findChild<CapsuleProgressBar*>()->isVisible());
    EXPECT_FALSE(labelTexts().contains("100%"));
    EXPECT_TRUE(labelTexts().contains(QStringLiteral(u"已解压 2 个压缩包。")));
}

// A long failure reason must be shown in full, wrapped, until the user closes the window; the next
// run then gets the compact window back.
TEST(ProgressWindowTest, FailureShowsItsWholeReasonUntilClosed) {
    ExternalOperationProgressWindowController controller;
    controller.show(QStringLiteral(u"正在解压文件"), QStringLiteral(u"正在解压 1 个压缩包..."));
    auto* view = static_cast<ExternalOperationProgressView*>(controller.window());
    EXPECT_TRUE(view->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(view->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The window is expected centered on the primary screen's available area.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Within a window frame's margins of the middle.
    EXPECT_LE((view->geometry().center() - screen.center()).manhattanLength(), 10);

    const QString reason = QStringLiteral(
        u"无法开始解压：缺少分卷 “照片备份.part2.rar”，请把全部分卷放在同一个文件夹后"
        u"重试。缺少的分卷可能仍在下载或已被移动到别处。");
    controller.finish(QStringLiteral(u"解压失败"), reason, StatusKind::error);
    QLabel* shown = nullptr;
    // Searches for the label holding exactly the reason; if several matched, the last one found is
    // kept.
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text() == reason) shown = label;
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->wordWrap());
    // The window must be at least as tall as the wrapped reason needs at its current width, so no
    // part of it is cut off.
    EXPECT_GE(view->height(), shown->heightForWidth(shown->width()));
    EXPECT_FALSE(view->cancelButton()->isVisible());
    // The close button appears only once the run has finished.
    ASSERT_TRUE(view->closeButton()->isVisible());

    view->closeButton()->click();
    EXPECT_FALSE(view->isVisible());
    // The next run gets the window back at its own size.
    controller.show(QStringLiteral(u"正在压缩文件"), QStringLiteral(u"正在压缩 1 个项目..."));
    // After growing to fit the long reason, the window is back at 380 x 196 for a new run, and its
    // close button is hidden again.
    EXPECT_EQ(view->size(), QSize(380, 196));
    EXPECT_FALSE(view->closeButton()->isVisible());
}

// Escape and Ctrl+W close the window as its close button does: asking while the run goes on.
TEST(ProgressWindowTest, EscapeAndControlWAskWhileRunningAndCloseWhenDone) {
    // Both keys go through the same checks, each with a fresh controller.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(key.toString().toStdString());
        ExternalOperationProgressWindowController controller;
        controller.show(QStringLiteral(u"正在压缩文件"), QStringLiteral(u"正在压缩 1 个项目..."));
        auto* view = static_cast<ExternalOperationProgressView*>(controller.window());
        int asked = 0;
        QObject::connect(view, &ExternalOperationProgressView::closeWhileRunningRequested, [&asked] { ++asked; });
        // The view must be the active window for the key sequence to reach it.
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        // While running, the key asks instead of closing: the signal fires once, the controller
        // holds a question dialog and the window stays shown.
        QTest::keySequence(view, key);
        EXPECT_EQ(asked, 1);
        ASSERT_NE(controller.closeQuestion(), nullptr);
        EXPECT_TRUE(view->isVisible());
        // Declining the question keeps the run and its window.
        controller.closeQuestion()->reject();
        controller.finish(QStringLiteral(u"压缩完成"), QStringLiteral(u"已压缩：a.zip"), StatusKind::success);
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        // Once finished, the same key closes the window without asking, so the count stays at 1.
        QTest::keySequence(view, key);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(view->isVisible());
    }
}

// A window opens in the middle, else in the free cell nearest it of the grid that fits the most
// windows, else beside another one, always wholly within the screen.
TEST(ProgressWindowTest, EachWindowFindsAPlaceNoOtherCovers) {
    // Centering gives the middle spot: 770 = (1920 - 380) / 2 and 442 = (1080 - 196) / 2.
    const QSize frame(380, 196);
    const QRect wide(0, 0, 1920, 1080);
    const QRect middle(QPoint(770, 442), frame);
    const QRect above(QPoint(574, 234), frame);
    const QRect small(0, 0, 800, 600);
    // In the last two cases the small screen centers at 210 = (800 - 380) / 2 and 202 = (600 -
    // 196) / 2. The value 404 = 600 - 196 puts the window's bottom on the screen's bottom. With
    // the whole screen taken, the result is the middle stepped by 28 in both directions.
    const std::tuple<QRect, QList<QRect>, QPoint> cases[] = {
        {wide, {}, middle.topLeft()},
        {wide, {middle}, above.topLeft()},
        {wide, {middle, above}, QPoint(966, 234)},
        // Off the grid: below, moved up into the screen.
        {small, {QRect(QPoint(210, 202), frame)}, QPoint(210, 404)},
        // No room anywhere: stepped, so the title shows, and still on the screen.
        {small, {small}, QPoint(238, 230)},
    };
    // The count of taken rectangles is printed to tell the cases apart on failure.
    for (const auto& [screen, taken, expected] : cases)
        EXPECT_EQ(ExternalOperationProgressWindowController::freeSpot(frame, screen, taken), expected)
            << taken.size();
}

// Overlapping outside runs on a 1920 x 1080 screen: twelve windows, framed as a window manager
// frames them, each wholly on the screen and none over another; more than there is room for stay
// on the screen too.
TEST(ProgressWindowTest, TwelveRunsAtOnceLieSideBySideOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // The second frame size is the window as a window manager frames it, larger than the bare 380
    // x 196.
    for (const QSize frame : {QSize(380, 196), QSize(382, 226)}) {
        QList<QRect> taken;
        // Twenty runs: every window must lie on the screen, but only the first twelve must avoid
        // all earlier ones.
        for (int run = 0; run < 20; ++run) {
            const QRect placed(ExternalOperationProgressWindowController::freeSpot(frame, screen, taken), frame);
            EXPECT_TRUE(screen.contains(placed)) << run;
            if (run < 12) {
                EXPECT_TRUE(std::none_of(taken.begin(), taken.end(),
                                         [&](const QRect& other) { return other.intersects(placed); }))
                    << run << " at " << placed.x() << "," << placed.y();
            }
            // Each placed window is added so the next call sees it as taken.
            taken << placed;
        }
    }

    // Real windows see each other, and one that is gone leaves its place to the next.
    std::vector<std::unique_ptr<ExternalOperationProgressWindowController>> open;
    for (int run = 0; run < 3; ++run) {
        open.push_back(std::make_unique<ExternalOperationProgressWindowController>());
        open.back()->show(QStringLiteral(u"正在解压文件"), QStringLiteral(u"正在解压 1 个压缩包..."));
        // Each new window is compared with every window opened before it.
        for (size_t other = 0; other + 1 < open.size(); ++other)
            EXPECT_FALSE(open[other]->window()->geometry().intersects(open.back()->window()->geometry())) << run;
    }
    const QRect first = open.front()->window()->geometry();
    // Destroying the first controller removes its window, so its centered place is free again for
    // the next window.
    open.erase(open.begin());
    ExternalOperationProgressWindowController next;
    next.show(QStringLiteral(u"正在压缩文件"), QStringLiteral(u"正在压缩 1 个项目..."));
    // Within a window frame's margins of it.
    EXPECT_LE((next.window()->geometry().center() - first.center()).manhattanLength(), 10);
}

}  // namespace
