/*
 * Tests the split extraction page with real volumes. An external archiver builds a three-volume 7Z
 * set, files are dropped on the page's drop zone, and settle() lets the asynchronous scan finish.
 * The tests then check the view model's state, the drop zone content, the info panel and the start
 * button. The page is built lazily over the splitExtract view model and the task list. The
 * fixture's platform stub records revealed paths and answers file panels, and its engine can be
 * made to fail a start.
 */
#include "core/split/SplitArchiveError.h"
#include "views/kit/FeedbackBanner.h"
#include "views/kit/FileDialogs.h"
#include "views/kit/PathRow.h"
#include "views/kit/ScrollPage.h"
#include "views/main/PageFixture.h"
#include "views/main/SplitArchivePartRow.h"
#include "views/main/SplitExtractDropZone.h"
#include "views/main/SplitExtractInfoPanel.h"
#include "views/main/SplitExtractMetric.h"
#include "views/main/SplitExtractPage.h"
#include "views/main/SplitExtractSettingsPanel.h"

#include <unistd.h>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScrollBar>
#include <memory>

namespace {

using Content = SplitExtractPageRules::DropZoneContent;

class SplitExtractPageTest : public PageFixture {
protected:
    // Built on first use, so the volumes exist before the page binds to the view model.
    SplitExtractPage& page() {
        if (!m_page) {
            m_page = std::make_unique<SplitExtractPage>(splitExtract(), models().tasks());
            m_page->show();
        }
        return *m_page;
    }
    SplitExtractDropZone& zone() { return *page().dropZone(); }

    // A 7Z set of three volumes made by 7-Zip; the volumes in order.
    QStringList makeSevenZipSet(const QString& folder) {
        // Stores the payload uncompressed (-mx0) in 1k volumes (-v1k), which gives the three
        // volumes returned; the payload is then deleted so the folder holds only the set.
        files.writeFile(folder + "/payload.bin", randomBytes(2500, 7));
        runTool("/usr/bin/7zz", {"a", "-v1k", "-mx0", "-bd", "set.7z", "payload.bin"}, files.path(folder));
        QFile::remove(files.path(folder + "/payload.bin"));
        return {files.path(folder + "/set.7z.001"), files.path(folder + "/set.7z.002"),
                files.path(folder + "/set.7z.003")};
    }

    // The drop switches the zone to scanning at once; settle() then waits for the scan's result.
    void dropAndScan(const QString& path) {
        ASSERT_TRUE(dropFiles(&zone(), {path}));
        EXPECT_EQ(zone().content(), Content::scanning);
        settle();
    }

private:
    std::unique_ptr<SplitExtractPage> m_page;
};

TEST_F(SplitExtractPageTest, dropZoneShowsThePromptUntilAScanRuns) {
    EXPECT_EQ(zone().content(), Content::prompt);
    EXPECT_FALSE(page().startButton()->isEnabled());
    EXPECT_EQ(page().infoPanel()->emptyText(), QStringLiteral(u"还没有选择分卷压缩包"));

    // Setting the state by hand drives the zone: scanning and a regular archive each have their
    // own content, while failed, incomplete and recognized all fall back to the prompt.
    splitExtract().setSplitArchiveState(SplitArchivePageState::scanning());
    EXPECT_EQ(zone().content(), Content::scanning);
    EXPECT_EQ(page().infoPanel()->emptyText(), QStringLiteral(u"正在扫描同目录中的关联分卷…"));
    splitExtract().setSplitArchiveState(SplitArchivePageState::regularArchiveDetected("/x.zip"));
    EXPECT_EQ(zone().content(), Content::notSplitArchive);
    for (const SplitArchivePageState& state :
         {SplitArchivePageState::failed("x"), SplitArchivePageState::incomplete(),
          SplitArchivePageState::recognized()}) {
        splitExtract().setSplitArchiveState(state);
        EXPECT_EQ(zone().content(), Content::prompt);
    }
    // A recognized state alone does not enable start; a scanned set is needed as well.
    EXPECT_FALSE(page().startButton()->isEnabled()) << "no scanned set";
}

TEST_F(SplitExtractPageTest, completeSetFromAnyVolumeEnablesStartUntilATaskRuns) {
    const QStringList volumes = makeSevenZipSet("set");
    // Dropping the middle volume still finds the whole set, with the first row marked as the
    // primary volume.
    dropAndScan(volumes[1]);
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized());
    EXPECT_EQ(zone().content(), Content::prompt);
    EXPECT_TRUE(page().startButton()->isEnabled());

    SplitExtractInfoPanel& info = *page().infoPanel();
    EXPECT_EQ(info.badgeText(), QStringLiteral(u"7Z 分卷压缩包"));
    ASSERT_EQ(info.partRows().size(), 3);
    EXPECT_TRUE(info.partRows().first()->part().isPrimary);
    QStringList values;
    for (SplitExtractMetric* metric : info.metrics()) values << metric->value();
    // For this complete set the first three metrics read 3, 3 and 0. Metric 2 is green at 0; in
    // the missing-volume test it reads 1 and turns orange.
    EXPECT_EQ(values.mid(0, 3), (QStringList{"3", "3", "0"}));
    EXPECT_EQ(values.last(), QStringLiteral(u"完整"));
    EXPECT_EQ(info.metrics()[2]->colour(), Theme::Colour::green);

    // A found volume is shown in the file manager.
    info.partRows()[2]->click();
    EXPECT_EQ(platform.revealed, (QList<QStringList>{{volumes[2]}}));

    // Start turns off while the context is working and back on afterwards.
    context().setIsWorking(true);
    EXPECT_FALSE(page().startButton()->isEnabled());
    context().setIsWorking(false);
    EXPECT_TRUE(page().startButton()->isEnabled());
}

TEST_F(SplitExtractPageTest, missingVolumeIsListedAndStartStaysOff) {
    const QStringList volumes = makeSevenZipSet("set");
    // Deleting volume 2 leaves a gap, but the row list still has three entries, and the missing
    // one is named in its detail.
    QFile::remove(volumes[1]);
    dropAndScan(volumes[0]);
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::incomplete());
    EXPECT_EQ(zone().content(), Content::prompt);
    EXPECT_FALSE(page().startButton()->isEnabled());

    SplitExtractInfoPanel& info = *page().infoPanel();
    ASSERT_EQ(info.partRows().size(), 3);
    SplitArchivePartRow* missing = info.partRows()[1];
    EXPECT_EQ(missing->look().detail, QStringLiteral(u"缺少 set.7z.002"));
    EXPECT_EQ(info.metrics()[2]->value(), "1");
    EXPECT_EQ(info.metrics()[2]->colour(), Theme::Colour::orange);
    // A missing volume has nothing to show.
    missing->click();
    EXPECT_TRUE(platform.revealed.isEmpty());
}

// On a small screen the start button is reached by scrolling past the banner: the failure the press
// causes is scrolled into view.
TEST_F(SplitExtractPageTest, aFailedStartBringsTheBannerIntoView) {
    const QStringList volumes = makeSevenZipSet("set");
    // The page sits inside a ScrollPage only 420 pixels high, so the banner at the top and the
    // start button cannot both be in view.
    auto* page = new SplitExtractPage(splitExtract(), models().tasks());
    ScrollPage area(page);
    area.resize(1000, 420);
    area.show();
    splitExtract().selectSplitArchiveForExtraction(volumes[0]);
    settle();
    ASSERT_TRUE(page->startButton()->isEnabled());
    // Scrolls to the bottom, where the start button is, so the banner starts out of view.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    const auto bannerShows = [&] {
        const QRect banner(page->banner()->mapTo(area.viewport(), QPoint()), page->banner()->size());
        return area.viewport()->rect().contains(banner);
    };
    ASSERT_FALSE(bannerShows());

    // The engine fails the start with a missing-part error whose text names the part, and that
    // text must reach the banner.
    engine.setError(
        std::make_exception_ptr(SplitArchiveError(SplitArchiveError::Kind::missingPart, "set.7z.004")));
    page->startButton()->click();
    ASSERT_TRUE(waitUntilIdle());
    settle();
    EXPECT_TRUE(page->banner()->message().contains("set.7z.004"));
    EXPECT_TRUE(QTest::qWaitFor(bannerShows));

    // Scrolling on afterwards is the reader's own.
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    context().setStatusMessage(QStringLiteral(u"已清空解压列表。"));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(bannerShows());
}

TEST_F(SplitExtractPageTest, twoDroppedFilesAreRefusedWithoutAScan) {
    const QStringList volumes = makeSevenZipSet("set");
    // The drop event is accepted, but the drop is refused with an alert. No scan starts, and
    // settle() confirms that no descriptor arrives later.
    EXPECT_TRUE(dropFiles(&zone(), volumes.mid(0, 2)));
    EXPECT_EQ(alert(), QStringLiteral(u"请只拖入一个分卷文件。"));
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::initial());
    EXPECT_EQ(zone().content(), Content::prompt);
    settle();
    EXPECT_FALSE(splitExtract().splitArchiveDescriptor().has_value());
}

TEST_F(SplitExtractPageTest, plainZipGoesToTheExtractPage) {
    files.writeFile("docs/readme.txt", "hello");
    runTool("/usr/bin/zip", {"-q", "plain.zip", "docs/readme.txt"}, files.root());
    const QString zip = files.path("plain.zip");
    dropAndScan(zip);
    EXPECT_EQ(zone().content(), Content::notSplitArchive);
    EXPECT_FALSE(page().startButton()->isEnabled());

    // The regular-extract button hands the file to the extract section's list.
    zone().regularExtractButton()->click();
    EXPECT_EQ(context().selectedSection(), WorkbenchSection::extract);
    EXPECT_EQ(extract().selectedArchivesForExtraction(), QStringList{zip});
}

TEST_F(SplitExtractPageTest, cancellingEndsInThePromptWithoutAResult) {
    const QStringList volumes = makeSevenZipSet("set");
    ASSERT_TRUE(dropFiles(&zone(), {volumes[0]}));
    // Cancelling while the scan runs returns the state to initial without a status message, and
    // the scan's late result is discarded after settle().
    zone().cancelScanButton()->click();
    settle();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::initial());
    EXPECT_EQ(zone().content(), Content::prompt);
    EXPECT_FALSE(context().statusMessage().has_value());
    EXPECT_FALSE(splitExtract().splitArchiveDescriptor().has_value()) << "the late scan is not applied";

    dropAndScan(files.writeFile("plain.txt", "x"));
    ASSERT_EQ(zone().content(), Content::notSplitArchive);
    // Cancelling the not-split notice just returns to the prompt, without a status message.
    zone().cancelRegularButton()->click();
    EXPECT_EQ(zone().content(), Content::prompt);
    EXPECT_FALSE(context().statusMessage().has_value());

    dropAndScan(volumes[0]);
    // The page's cancel button clears the recognized set and reports it in the status line.
    page().cancelButton()->click();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::initial());
    EXPECT_EQ(status(), QStringLiteral(u"已清空解压列表。"));
    EXPECT_FALSE(page().startButton()->isEnabled());
}

TEST_F(SplitExtractPageTest, newDestinationRescansTheLoadedSet) {
    const QStringList volumes = makeSevenZipSet("set");
    const QString out = files.makeFolder("out");
    SplitExtractSettingsPanel& settings = *page().settingsPanel();
    EXPECT_EQ(settings.destinationRow()->value(), context().destinationDescription());

    // No set loaded: only the destination changes.
    platform.panelAnswers = {{out}};
    // With no set loaded, choosing a destination only updates the row.
    settings.destinationRow()->browseButton()->click();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::initial());
    EXPECT_EQ(settings.destinationRow()->value(), out);

    dropAndScan(volumes[2]);
    platform.panelAnswers = {{files.root()}};
    // With a set loaded, the new destination triggers a rescan at once.
    settings.destinationRow()->browseButton()->click();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::scanning());
    settle();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized());
    EXPECT_EQ(settings.destinationRow()->value(), files.root());

    // A real dialog answers after the click: the scan waits for the answer and checks that folder.
    const QString locked = files.makeFolder("locked");
    // Owner read and execute with no write permission, so the rescan reports the output as not
    // writable.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    platform.answersLater = true;
    platform.panelAnswers = {{locked}};
    // With answersLater, the click only opens the panel. The state stays recognized until
    // answerPanel() delivers the folder and the rescan starts.
    settings.destinationRow()->browseButton()->click();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized());
    platform.answerPanel();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::scanning());
    settle();
    EXPECT_EQ(settings.destinationRow()->value(), locked);
    // Root ignores the permission bits, so the not-writable check cannot hold there.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
    EXPECT_EQ(splitExtract().splitArchiveDescriptor()->validationState,
              SplitArchiveValidationState::outputNotWritable);
    EXPECT_FALSE(page().startButton()->isEnabled());
}

// A folder path typed into the chooser and taken with Return opens that folder, as on the extract page,
// instead of closing the chooser with "请选择一个分卷文件，而不是文件夹。".
TEST_F(SplitExtractPageTest, typedFolderInTheChooserOpensIt) {
    const QString folder = files.makeFolder("volumes");
    splitExtract().selectSplitArchiveForExtraction();
    ASSERT_EQ(platform.panelRequests.size(), 1);
    bool answered = false;
    // Builds the real dialog from the page's recorded panel request; answered records whether the
    // callback ran.
    QFileDialog* dialog = FileDialogs::openFileDialog(platform.panelRequests.last(), nullptr,
                                                      [&](const QStringList&) { answered = true; });
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(folder);
    // Return on a folder path navigates into that folder, leaving the dialog open and the callback
    // uncalled; only reject() answers.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), folder);
    dialog->reject();
    EXPECT_TRUE(answered);
}

TEST_F(SplitExtractPageTest, optionSwitchesWriteTheViewState) {
    SplitExtractSettingsPanel& settings = *page().settingsPanel();
    // All three switches start on, and each click turns its view model flag off.
    for (QCheckBox* box : {settings.openSwitch(), settings.verifySwitch(), settings.notifySwitch()})
        EXPECT_TRUE(box->isChecked());
    settings.openSwitch()->click();
    settings.verifySwitch()->click();
    settings.notifySwitch()->click();
    EXPECT_FALSE(splitExtract().shouldOpenSplitArchiveDestinationAfterExtract());
    EXPECT_FALSE(splitExtract().shouldVerifySplitArchiveBeforeExtract());
    EXPECT_FALSE(splitExtract().shouldNotifyAfterSplitArchiveExtract());
}

}  // namespace
