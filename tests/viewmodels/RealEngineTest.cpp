/*
 * Drives the workbench's compress, extract and split pages through the real archive service, so
 * the installed 7zz and zip tools do the work. The tests then check the files, statuses, task
 * records, notifications and trash results that the pages leave behind. SetUp writes a source tree
 * with text, random binary and nested files, some with non-ASCII names, and snapshots its contents
 * before any test runs. The round-trip tests compress both top folders, extract the result and
 * compare it against that snapshot. Each check reads tasks().first() straight after waitUntilIdle,
 * because the newest task comes first in the list.
 */
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "support/TempTree.h"
#include "support/XdgEnvironment.h"
#include "viewmodels/WorkbenchFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace {

// The main window's operations with the archive service and the installed tools doing the work.
class RealEngineTest : public WorkbenchFixture {
protected:
    // The model under test runs on the real service declared below, not on a scripted engine.
    WorkbenchEngine& modelEngine() override { return service; }

    void SetUp() override {
        // "hello, 世界\n" is 14 UTF-8 bytes, so 200 copies give 2800 bytes of compressible non-ASCII
        // text beside the two random files.
        files.writeFile("sources/docs/readme.txt", QByteArray("hello, 世界\n").repeated(200));
        // 300000 random bytes barely compress, so this file alone spans several 100 KB volumes in
        // the split test.
        files.writeFile("sources/docs/deep/data.bin", randomBytes(300000, 1));
        files.writeFile("sources/pics/photo.jpg", randomBytes(70000, 2));
        // A folder name with a space and non-ASCII characters checks that such paths survive both
        // directions.
        files.writeFile("sources/pics/空 folder/note.md", "# note\n");
        sources = {files.path("sources/docs"), files.path("sources/pics")};
        // The keys must be paths relative to the root, because the same map is compared with trees
        // extracted elsewhere.
        original = contentsBelow(files.path("sources"));
    }

    // Compresses both folders into one archive of the format, then extracts it into out.
    QString roundTrip(CompressionFormat format) {
        // The archive's path is never predicted: it is read back from the task's message.
        storeSettings([](AppSettings& settings) { settings.compressToSeparateFolder = false; });
        compress().setSelectedCompressionFormat(format);
        compress().selectFilesForCompression(sources);
        compress().compress(false);
        EXPECT_TRUE(waitUntilIdle());
        EXPECT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed);
        // A completed compression task's message holds the archive path, and a completed
        // extraction's holds the folder it extracted into.
        const QString archive = workbench.tasks().first().message;

        // Each test calls roundTrip at most once, so a single out folder is enough.
        context().setDestinationURL(files.makeFolder("out"));
        extract().selectArchivesForExtraction({archive});
        extract().extract();
        EXPECT_TRUE(waitUntilIdle());
        EXPECT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed);
        return workbench.tasks().first().message;
    }

    ArchiveService service{ArchiveService::standardExtractors(), std::make_shared<CompressionService>()};
    QStringList sources;
    QMap<QString, QByteArray> original;
};

TEST_F(RealEngineTest, zipRoundTripIsByteEqual) {
    const QString output = roundTrip(CompressionFormat::zip);
    // Two selected folders share one archive, so it gets a generic name and extraction yields
    // out/Archive rather than a folder named after either source.
    EXPECT_EQ(output, files.path("out/Archive"));
    EXPECT_EQ(contentsBelow(output), original);
}

TEST_F(RealEngineTest, sevenZipRoundTripIsByteEqual) {
    const QString output = roundTrip(CompressionFormat::sevenZip);
    EXPECT_EQ(contentsBelow(output), original);
}

// The extract page into a folder that already holds one of the archive's folders: the user's folder
// is left alone, the archive's goes in beside it, and the status says so.
TEST_F(RealEngineTest, extractionBesideTheUsersFolderSaysItRenamed) {
    const QString archive = files.path("docs.7z");
    // Given an absolute folder path, 7zz stores only the last component, so the archive holds a
    // top-level docs folder.
    runTool("/usr/bin/7zz", {"a", "-bd", archive, files.path("sources/docs")});
    // This user file makes out/docs already exist before extraction.
    files.writeFile("out/docs/readme.txt", "mine");
    // With separate folders off, the archive's contents go straight into out and collide at docs.
    storeSettings([](AppSettings& settings) { settings.extractToSeparateFolder = false; });
    context().setDestinationURL(files.path("out"));
    extract().selectArchivesForExtraction({archive});
    extract().extract();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(),
              QStringLiteral(u"解压完成：") + files.path("out") + QStringLiteral(u"，1 项因重名已改名"));
    EXPECT_EQ(files.readFile("out/docs/readme.txt"), "mine");
    // The archive's docs gets the next free name, "docs 1", while the user's folder keeps its own
    // file.
    EXPECT_EQ(files.readFile("out/docs 1/readme.txt"), QByteArray("hello, 世界\n").repeated(200));
}

// A broken archive before a good one fails only its own record, also when a typed password has the
// first archive probed.
TEST_F(RealEngineTest, aBrokenArchiveFailsOnlyItsOwnRecord) {
    const QString good = files.path("示例.zip");
    // Run from inside sources, so the zip's entries start at docs/ and the good archive extracts
    // to out-…/示例.
    runTool("/usr/bin/zip", {"-q", "-r", good, "docs"}, files.path("sources"));
    // -mx=0 stores the data uncompressed and -v100k splits it, so the 300000-byte data.bin forces
    // at least a .002 volume, which is then deleted.
    runTool("/usr/bin/7zz",
            {"a", "-bd", "-mx=0", "-v100k", files.path("缺卷.7z"), files.path("sources/docs")});
    ASSERT_TRUE(QFile::remove(files.path("缺卷.7z.002")));
    // The first case is a corrupt zip with no password. The second is a set missing a volume,
    // extracted with a typed password, which makes the first archive get probed.
    const struct {
        QString broken;
        QString password;
        QString reason;
        QString banner;
    } cases[] = {
        {files.writeFile("损坏.zip", "not a zip at all"), "",
         QStringLiteral(u"损坏.zip：压缩包可能已损坏，无法读取。"),
         QStringLiteral(u"已解压 1 个压缩包，1 个失败：损坏.zip：压缩包可能已损坏，无法读取。")},
        {files.path("缺卷.7z.001"), "typed", QStringLiteral(u"缺卷.7z.001：缺少分卷：缺卷.7z.002"),
         QStringLiteral(u"已解压 1 个压缩包，1 个失败：缺卷.7z.001：缺少分卷：缺卷.7z.002。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.broken.toStdString());
        // baseName stops at the first dot, so 缺卷.7z.001 gives out-缺卷 and 损坏.zip gives out-损坏, one
        // fresh folder per case.
        const QString out = files.makeFolder("out-" + QFileInfo(c.broken).baseName());
        context().setDestinationURL(out);
        extract().setExtractionPassword(c.password);
        // The broken archive is listed first, so its failure has to leave the good archive after
        // it untouched.
        extract().selectArchivesForExtraction({c.broken, good});
        extract().extract();
        ASSERT_TRUE(waitUntilIdle());

        EXPECT_EQ(status(), c.banner);
        EXPECT_EQ(context().statusKind(), StatusKind::warning);
        const QList<ArchiveTask> tasks = workbench.tasks();
        // The good archive ran last, so its record is tasks[0] and the broken archive's record is
        // tasks[1].
        ASSERT_GE(tasks.size(), 2);
        EXPECT_EQ(tasks[0].status, ArchiveActivityStatus::completed);
        EXPECT_EQ(tasks[0].message, out + "/示例");
        EXPECT_EQ(tasks[1].status, ArchiveActivityStatus::failed);
        EXPECT_EQ(tasks[1].message, c.reason);
        // Its notification names the archive once.
        const QList<AppNotificationItem>& notifications = workbench.notifications();
        // The failure notification is found by its title and must carry the same reason as the
        // task record.
        const auto failed = std::find_if(notifications.begin(), notifications.end(), [](const auto& item) {
            return item.title == QStringLiteral(u"解压任务失败");
        });
        ASSERT_NE(failed, notifications.end());
        EXPECT_EQ(failed->message, c.reason);
    }
}

// With "解压完成后删除源文件" the result names what went to the trash and what stayed; what went leaves the
// list.
TEST_F(RealEngineTest, trashedArchivesAreNamedAndLeaveTheList) {
    storeSettings([](AppSettings& settings) {
        settings.deleteSourceAfterExtract = true;
        settings.extractToSeparateFolder = true;
    });
    const QString in = files.makeFolder("in");
    runTool("/usr/bin/zip", {"-q", "-r", in + "/docs.zip", "docs"}, files.path("sources"));
    // About 70 KB of stored pics split into 64 KB volumes makes exactly two volumes, which with
    // the zip gives the three files counted below.
    runTool("/usr/bin/7zz", {"a", "-v64k", "-mx0", "-bd", in + "/pics.7z", "pics"}, files.path("sources"));
    const QStringList archives = {in + "/docs.zip", in + "/pics.7z.001"};
    // Every volume of the set is named, not just the one selected, and the names are joined with
    // the Chinese enumeration comma.
    const QString names = u"docs.zip、pics.7z.001、pics.7z.002"_qs;
    ASSERT_EQ(QDir(in).entryList(QDir::Files).size(), 3) << "two volumes and the ZIP";
    context().setDestinationURL(files.makeFolder("out"));
    {
        // The first run happens inside this block, where the trash is blocked, so all three files
        // stay put and the selection is kept for another try.
        XdgEnvironment xdg;
        xdg.tree().writeFile("data/Trash", "in the way");  // nothing can go to the trash
        extract().selectArchivesForExtraction(archives);
        extract().extract();
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(status(), u"解压完成：2 个压缩包；3 个项目无法移到回收站，仍在原处："_qs + names);
        EXPECT_EQ(extract().selectedArchivesForExtraction(), archives);
    }
    // A fresh environment with a usable trash, so re-running the kept selection can move all three
    // files away.
    const XdgEnvironment xdg;
    extract().extract();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QDir(in).isEmpty());
    EXPECT_EQ(xdg.trashedPaths().size(), 3);
    EXPECT_EQ(status(), u"解压完成：2 个压缩包；3 个项目已移到回收站："_qs + names);
    EXPECT_EQ(context().statusKind(), StatusKind::success);
    // Trashed archives leave the list, so nothing stays selected.
    EXPECT_TRUE(extract().selectedArchivesForExtraction().isEmpty());
    EXPECT_EQ(extract().selectedArchiveURL(), std::nullopt);
    // With an empty list, a further run only raises the alert asking the user to pick archives.
    extract().extract();
    EXPECT_EQ(alert(), QStringLiteral(u"请先选择 ZIP、RAR 或 7Z 压缩包。"));
}

TEST_F(RealEngineTest, splitSevenZipRoundTripIsByteEqual) {
    splitCompress().addSplitCompressionItems(sources);
    // Lets the scan of the added folders finish before the output settings are changed.
    settle();
    splitCompress().setSplitCompressionOutputDirectoryURL(files.makeFolder("volumes"));
    // 100 KB volumes over roughly 370 KB of mostly random data give at least three volumes.
    splitCompress().setSplitCompressionVolumeValue("100");
    splitCompress().setSplitCompressionVolumeUnit(SplitCompressionUnit::kb);
    // Kept off so a finished run opens nothing on the desktop.
    splitCompress().setSplitCompressionOpenAfterCompletion(false);
    splitCompress().startSplitCompression();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed);
    const ArchiveTaskMetadata metadata = workbench.tasks().first().metadata.value();
    ASSERT_GE(metadata.outputFilePaths.value().size(), 3);
    EXPECT_EQ(metadata.validationStatus, QStringLiteral(u"校验通过"));

    // With "解压完成后删除源文件" the set goes to the trash and its scan leaves the page.
    storeSettings([](AppSettings& settings) { settings.deleteSourceAfterExtract = true; });
    const XdgEnvironment xdg;
    context().setDestinationURL(files.makeFolder("out"));
    // The last volume is selected on purpose, to show that recognition is not tied to .001.
    splitExtract().selectSplitArchiveForExtraction(metadata.outputFilePaths->last());
    settle();
    ASSERT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::recognized());
    splitExtract().extractSelectedSplitArchive(false, false);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed);
    EXPECT_EQ(contentsBelow(workbench.tasks().first().message), original);
    // Every volume that compression produced went to the trash, not just the selected one.
    EXPECT_EQ(xdg.trashedPaths().size(), metadata.outputFilePaths->size());
    EXPECT_TRUE(status().contains(QStringLiteral(u"个项目已移到回收站：")));
    // Once its set is gone, the page drops its descriptor and returns to the initial state with
    // its button disabled.
    EXPECT_EQ(splitExtract().splitArchiveState(), SplitArchivePageState::initial());
    EXPECT_FALSE(splitExtract().splitArchiveDescriptor().has_value());
    EXPECT_FALSE(splitExtract().splitArchiveStartButtonEnabled());
}

}  // namespace
