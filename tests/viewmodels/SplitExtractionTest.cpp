/*
 * Exercises the split-extraction page model against real 7Z volume sets made by the 7zz tool in
 * the test's temporary tree. Choosing a file starts a scan that completes later; settle() lets its
 * result land. A set is recognized or reported incomplete, and a plain archive is handed on to the
 * extract page. Once recognized, extraction runs through the fake engine as a single split task.
 * Other cases check that a newer choice supersedes a scan still under way.
 */
#include "core/engine/driver/ArchiveError.h"
#include "platform/ByteCountFormatter.h"
#include "viewmodels/WorkbenchFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class SplitExtractionTest : public WorkbenchFixture {
protected:
    // A 7Z set of three volumes, made by 7-Zip in its own folder; returns the volumes in order.
    QStringList makeSevenZipSet(const QString& folder) {
        // 2500 bytes stored uncompressed in 1k volumes give the three volumes named below. The
        // payload is then removed, so the folder holds only the set.
        files.writeFile(folder + "/payload.bin", randomBytes(2500, 7));
        runTool("/usr/bin/7zz", {"a", "-v1k", "-mx0", "-bd", "set.7z", "payload.bin"}, files.path(folder));
        QFile::remove(files.path(folder + "/payload.bin"));
        return {files.path(folder + "/set.7z.001"), files.path(folder + "/set.7z.002"),
                files.path(folder + "/set.7z.003")};
    }

    void choose(const QString& url) {
        splitExtract().selectSplitArchiveForExtraction(url);
        settle();
    }
};

// A middle volume is chosen. The page resolves the set to its first volume and gives the extract
// page that one path alone.
TEST_F(SplitExtractionTest, completeSetIsRecognisedFromAnyVolume) {
    const QStringList volumes = makeSevenZipSet("set");
    ASSERT_TRUE(QFile::exists(volumes.last()));
    choose(volumes[1]);
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized());
    EXPECT_EQ(extract().selectedArchiveURL(), volumes.first());
    EXPECT_EQ(extract().selectedArchivesForExtraction(), QStringList{volumes.first()});
    EXPECT_EQ(status(), QStringLiteral(u"已识别到 3 个分卷。"));
    EXPECT_TRUE(splitExtract().splitArchiveStartButtonEnabled());
    // The default destination expected here is the "set" folder itself, the one holding the
    // volumes.
    EXPECT_EQ(splitExtract().splitArchiveDefaultDestinationDescription(), files.path("set"));
}

TEST_F(SplitExtractionTest, missingVolumeLeavesTheSetIncomplete) {
    const QStringList volumes = makeSevenZipSet("set");
    // Removing the middle volume leaves a gap. The descriptor's validation message becomes the
    // banner text, and later the refusal alert.
    QFile::remove(volumes[1]);
    choose(volumes[0]);
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::incomplete());
    EXPECT_FALSE(splitExtract().splitArchiveStartButtonEnabled());
    ASSERT_TRUE(splitExtract().splitArchiveDescriptor().has_value());
    const QString message = splitExtract().splitArchiveDescriptor()->validationMessage.value_or(QString());
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(status(), message);

    // Starting anyway is refused with that same message, and no task is recorded.
    splitExtract().extractSelectedSplitArchive(true, true);
    EXPECT_EQ(alert(), message);
    EXPECT_TRUE(workbench.tasks().isEmpty());
}

TEST_F(SplitExtractionTest, plainArchiveIsSentToTheExtractPage) {
    // The content is a single byte, yet the page still treats the file as a regular archive and
    // offers the extract page instead.
    const QString plain = files.writeFile("plain.zip", "x");
    choose(plain);
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::regularArchiveDetected(plain));
    EXPECT_EQ(alert(), QStringLiteral(u"该文件不是分卷压缩包，是否前往普通解压？"));
    EXPECT_FALSE(splitExtract().splitArchiveDescriptor().has_value());

    // Moving on switches sections, selects the file there, and resets this page to its initial
    // state.
    splitExtract().goToRegularExtractFromSplitArchive();
    EXPECT_EQ(context().selectedSection(), WorkbenchSection::extract);
    EXPECT_EQ(extract().selectedArchivesForExtraction(), QStringList{plain});
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::initial());
}

TEST_F(SplitExtractionTest, folderIsRefusedAndSupersedesAScanUnderWay) {
    const QStringList volumes = makeSevenZipSet("set");
    splitExtract().selectSplitArchiveForExtraction(volumes.first());
    // The folder is chosen before the first scan settles. The refusal appears at once and must
    // outlast that scan's result.
    splitExtract().selectSplitArchiveForExtraction(files.path("set"));
    const SplitArchivePageState refused =
        SplitArchivePageState::failed(QStringLiteral(u"请选择一个分卷文件，而不是文件夹。"));
    EXPECT_EQ(alert(), refused.payload());
    // The banner says so too, not that the earlier choice is still being scanned.
    EXPECT_EQ(status(), refused.payload());
    // The earlier scan must not overwrite the refusal when it ends.
    settle();
    EXPECT_EQ(splitExtract().splitArchiveState(), refused);
    EXPECT_FALSE(splitExtract().splitArchiveDescriptor().has_value());
}

TEST_F(SplitExtractionTest, onlyTheNewestChoiceIsShown) {
    const QStringList volumes = makeSevenZipSet("set");
    const QString plain = files.writeFile("plain.zip", "x");
    // Neither choice is settled before the next one, so only the set's result and no
    // regular-archive alert may show.
    splitExtract().selectSplitArchiveForExtraction(plain);
    splitExtract().selectSplitArchiveForExtraction(volumes.first());
    settle();
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized());
    EXPECT_FALSE(context().alertMessage().has_value());
}

TEST_F(SplitExtractionTest, completeSetIsExtractedAsOneSplitTask) {
    const QStringList volumes = makeSevenZipSet("set");
    // Choosing the last volume still sends the engine only the first volume, with the set's folder
    // as destination.
    choose(volumes.last());
    splitExtract().extractSelectedSplitArchive(true, true);
    EXPECT_EQ(status(), QStringLiteral(u"正在处理分卷压缩包..."));
    EXPECT_FALSE(splitExtract().splitArchiveStartButtonEnabled());
    ASSERT_TRUE(waitUntilIdle());

    ASSERT_EQ(engine.calls().size(), 1);
    EXPECT_EQ(engine.calls().first().files, QStringList{volumes.first()});
    EXPECT_EQ(engine.calls().first().destination, files.path("set"));
    const ArchiveTask task = workbench.tasks().first();
    EXPECT_EQ(task.kind, ArchiveActivityKind::splitExtraction);
    EXPECT_EQ(task.name, "set.7z");
    EXPECT_EQ(task.status, ArchiveActivityStatus::completed);
    ASSERT_TRUE(task.metadata.has_value());
    EXPECT_EQ(task.metadata->foundPartCount, 3);
    // The record's size is the whole set's, not its first volume's.
    qint64 setSize = 0;
    for (const QString& volume : volumes) setSize += QFileInfo(volume).size();
    EXPECT_EQ(task.sizeDescription, ByteCountFormatter::fileStyle(setSize));
    EXPECT_TRUE(status().startsWith(QStringLiteral(u"分卷解压完成：")));
    EXPECT_EQ(workbench.notifications().first().title, QStringLiteral(u"分卷解压完成"));
}

// The first run fails with a corrupted-archive error, whose message becomes both the banner and
// the record's message.
TEST_F(SplitExtractionTest, failureAndCancellationOfASplitExtraction) {
    const QStringList volumes = makeSevenZipSet("set");
    choose(volumes.first());
    engine.setError(std::make_exception_ptr(ArchiveError::corruptedArchive()));
    splitExtract().extractSelectedSplitArchive(false, false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), QStringLiteral(u"压缩包可能已损坏，无法读取。"));
    EXPECT_EQ(workbench.tasks().first().message, QStringLiteral(u"压缩包可能已损坏，无法读取。"));

    // Clears the error so that the second run blocks. Waiting for the blocked call makes the
    // cancel land while the engine is working.
    engine.setError(nullptr);
    engine.setBlocksUntilCancelled(true);
    splitExtract().extractSelectedSplitArchive(false, false);
    ASSERT_TRUE(waitFor([&] { return engine.blockedCalls() == 1; }));
    workbench.cancelTask(workbench.tasks().first().id);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), QStringLiteral(u"任务已停止"));
    EXPECT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::cancelled);
}

}  // namespace
