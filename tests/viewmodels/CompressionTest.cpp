/*
 * Tests the workbench compression page on WorkbenchFixture's scripted engine, fake platform and
 * temporary file tree. Each test sets settings, sources, format and password, calls compress and
 * waits until idle. It then checks the status banner, the task and history records, the recorded
 * engine calls, the trash and the password book. The cases cover how archives are named and where
 * they go, the encrypted 7Z confirmation, trashing sources after a run, failure and save-failure
 * reporting, progress and cancellation, and thread counts.
 */
#include "core/base/CancellationError.h"
#include "core/engine/driver/ArchiveError.h"
#include "platform/ByteCountFormatter.h"
#include "support/FullDisk.h"
#include "support/XdgEnvironment.h"
#include "viewmodels/WorkbenchFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

// An empty subclass, so these tests run under their own suite name on the shared fixture.
class CompressionTest : public WorkbenchFixture {};

struct NamingCase {
    const char* name;
    QStringList sources;  // relative; a trailing "/" makes a folder
    // Copied into compressToSeparateFolder: true gives one archive per source, false one shared
    // archive, as the cases below show.
    bool separateArchives;
    CompressionFormat format;
    QStringList existing;  // files already in the destination
    // Relative to the temporary tree. The first one is what the task message must name, and all of
    // them must be revealed together.
    QStringList expectedArchives;
    QString expectedStatus;  // after "压缩完成："; empty: the only archive's path
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NamingCase& test, std::ostream* stream) { *stream << test.name; }

class CompressionNamingTest : public CompressionTest, public ::testing::WithParamInterface<NamingCase> {};

// A source ending in '/' becomes a folder with the slash removed; any other source becomes a file
// holding "data". Existing names are written afterwards with "older" so that the expected names
// are already taken.
TEST_P(CompressionNamingTest, namesArchivesBesideTheFirstSource) {
    const NamingCase& test = GetParam();
    storeSettings([&](AppSettings& settings) { settings.compressToSeparateFolder = test.separateArchives; });
    QStringList sources;
    for (const QString& source : test.sources) {
        sources << (source.endsWith('/') ? files.makeFolder(source.chopped(1))
                                         : files.writeFile(source, "data"));
    }
    for (const QString& name : test.existing) files.writeFile(name, "older");

    compress().setSelectedCompressionFormat(test.format);
    compress().selectFilesForCompression(sources);
    compress().compress(false);
    ASSERT_TRUE(waitUntilIdle());

    QStringList expected;
    for (const QString& name : test.expectedArchives) expected << files.path(name);
    // An empty expectedStatus means a single archive whose full path follows the prefix; otherwise
    // the prefix is followed by a count such as "2 个压缩包".
    const QString tail = test.expectedStatus.isEmpty() ? expected.first() : test.expectedStatus;
    EXPECT_EQ(status(), QStringLiteral(u"压缩完成：") + tail);
    ASSERT_EQ(workbench.tasks().size(), 1);
    EXPECT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::completed);
    EXPECT_EQ(workbench.tasks().first().message, expected.first());
    // The platform must receive exactly one reveal request listing every archive created.
    EXPECT_EQ(platform.revealed, QList<QStringList>{expected});
}

// Worked examples: in onePerSourceTakenName, a.zip exists, so the archive for a.txt becomes "a
// 1.zip" while photos.zip is free. In oneForAllTakenTwice, Archive.zip and "Archive 1.zip" are
// taken, so the archive becomes "Archive 2.zip". report.final.pdf drops only ".pdf", and the
// folder old.backup drops ".backup", giving old.7z. b.tar.gz drops only ".gz", giving b.tar.zip.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompressionNamingTest,
    ::testing::Values(
        NamingCase{"onePerSource",
                   {"a.txt", "photos/"},
                   true,
                   CompressionFormat::zip,
                   {},
                   {"a.zip", "photos.zip"},
                   QStringLiteral(u"2 个压缩包")},
        NamingCase{"onePerSourceTakenName",
                   {"a.txt", "photos/"},
                   true,
                   CompressionFormat::zip,
                   {"a.zip"},
                   {"a 1.zip", "photos.zip"},
                   QStringLiteral(u"2 个压缩包")},
        NamingCase{"oneForAll", {"a.txt", "photos/"}, false, CompressionFormat::zip, {}, {"Archive.zip"}, {}},
        NamingCase{"oneForAllTaken",
                   {"a.txt", "photos/"},
                   false,
                   CompressionFormat::zip,
                   {"Archive.zip"},
                   {"Archive 1.zip"},
                   {}},
        NamingCase{"oneForAllTakenTwice",
                   {"a.txt", "photos/"},
                   false,
                   CompressionFormat::zip,
                   {"Archive.zip", "Archive 1.zip"},
                   {"Archive 2.zip"},
                   {}},
        NamingCase{"lastExtensionOnly",
                   {"report.final.pdf"},
                   true,
                   CompressionFormat::tarGzip,
                   {},
                   {"report.final.tar.gz"},
                   {}},
        NamingCase{"folderWithDot", {"old.backup/"}, true, CompressionFormat::sevenZip, {}, {"old.7z"}, {}},
        NamingCase{"compoundExtension",
                   {"a.txt", "b.tar.gz"},
                   true,
                   CompressionFormat::zip,
                   {},
                   {"a.zip", "b.tar.zip"},
                   QStringLiteral(u"2 个压缩包")}),
    [](const auto& info) { return std::string(info.param.name); });

// With defaultExtractLocationPath set, the archive goes to target instead of beside the source.
// The task's path is the source folder "in" and its targetPath is the destination. The size 4 is
// the byte count of "data".
TEST_F(CompressionTest, chosenDestinationReceivesTheArchive) {
    const QString target = files.makeFolder("target");
    storeSettings([&](AppSettings& settings) { settings.defaultExtractLocationPath = target; });
    compress().selectFilesForCompression({files.writeFile("in/a.txt", "data")});
    compress().compress(false);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(engine.calls().size(), 1);
    EXPECT_EQ(engine.calls().first().destination, QDir(target).filePath("a.zip"));
    EXPECT_EQ(workbench.tasks().first().targetPath, target);
    EXPECT_EQ(workbench.tasks().first().path, files.path("in"));
    // Sized on the worker ahead of the run's outcome, so its history record keeps the size too.
    EXPECT_EQ(workbench.tasks().first().sizeDescription, ByteCountFormatter::fileStyle(4));
    EXPECT_EQ(workbench.history().first().sizeDescription, ByteCountFormatter::fileStyle(4));
}

// Task changes are written off the GUI thread; a write the disk refused still reaches the user.
TEST_F(CompressionTest, aTaskListTheDiskRefusedIsShown) {
    context();
    // The signal is emitted on the test thread and the alert is checked at once, without waiting.
    Q_EMIT workbench.saveFailed(QStringLiteral(u"磁盘空间不足"));
    EXPECT_EQ(alert(), QStringLiteral(u"保存失败：磁盘空间不足"));
}

// With nothing selected, compress(false) on an encrypted 7Z stops at the confirmation: the status
// shows the compatibility warning, no alert appears and nothing runs. Only compress(true) reaches
// the empty-list check.
TEST_F(CompressionTest, encryptedSevenZipAsksBeforeTheEmptyListCheck) {
    compress().setSelectedCompressionFormat(CompressionFormat::sevenZip);
    compress().setCompressionPassword("x");
    compress().compress(false);
    EXPECT_TRUE(compress().encryptedSevenZipConfirmationMessage().has_value());
    EXPECT_EQ(status(), QStringLiteral(u"加密 7Z 可能存在跨设备兼容性问题。"));
    EXPECT_FALSE(context().alertMessage().has_value());
    EXPECT_FALSE(context().isWorking());

    // Confirmed, the empty list is refused.
    compress().compress(true);
    EXPECT_EQ(alert(), QStringLiteral(u"请先添加需要压缩的文件或文件夹。"));
    EXPECT_EQ(status(), QStringLiteral(u"等待选择压缩项目。"));
    EXPECT_TRUE(workbench.tasks().isEmpty());
}

TEST_F(CompressionTest, confirmedEncryptedSevenZipRunsWithThePassword) {
    compress().selectFilesForCompression(
        {files.writeFile("a.txt", "1"), files.writeFile("b.txt", "2"), files.writeFile("c.txt", "3")});
    compress().setSelectedCompressionFormat(CompressionFormat::sevenZip);
    compress().setCompressionPassword("k");
    compress().compress(false);
    // The unconfirmed call creates no task. The confirmed one makes three engine calls, one per
    // source, all with the password, under a single task named by the item count.
    EXPECT_TRUE(workbench.tasks().isEmpty());
    compress().compress(true);
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(engine.calls().size(), 3);
    EXPECT_EQ(engine.calls().first().password, QString("k"));
    EXPECT_EQ(workbench.tasks().first().name, QStringLiteral(u"3 个项目"));
}

TEST_F(CompressionTest, zipWithPasswordAsksNothing) {
    compress().selectFilesForCompression({files.writeFile("a.txt", "1")});
    compress().setCompressionPassword("k");
    compress().compress(false);
    // A ZIP with a password skips the 7Z confirmation and starts the run at once.
    EXPECT_FALSE(compress().encryptedSevenZipConfirmationMessage().has_value());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(engine.calls().size(), 1);
}

TEST_F(CompressionTest, aFormatWithoutEncryptionGetsNoPasswordAndStoresNone) {
    const struct {
        CompressionFormat format;
        std::optional<QString> passed;
        qsizetype stored;
    } cases[] = {{CompressionFormat::zip, QStringLiteral("k"), 1}, {CompressionFormat::tarGzip, {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CompressionFormats::displayName(c.format).toStdString());
        passwordBook.removeAll();
        compress().setSelectedCompressionFormat(c.format);
        compress().selectFilesForCompression({files.writeFile("a.txt", "1")});
        compress().setCompressionPassword("k");
        compress().compress(false);
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(engine.calls().last().password, c.passed);
        EXPECT_EQ(passwordBook.entries().size(), c.stored);
    }
}

TEST_F(CompressionTest, sourcesGoToTheTrashOnlyAfterAWholeSuccessfulRun) {
    const XdgEnvironment xdg;
    storeSettings([](AppSettings& settings) { settings.deleteSourceAfterCompress = true; });
    const struct {
        const char* name;
        std::exception_ptr error;
        bool blocks;
    } cases[] = {
        {"failed", std::make_exception_ptr(ArchiveError::compressFailed("disk full")), false},
        {"stopped", nullptr, true},
        {"succeeded", nullptr, false},
    };
    // Each case writes into its own subfolder so that trashed paths never mix. In the blocking
    // case the test waits until the engine has blocked once, then cancels the task, giving a
    // stopped run. Only the case with no error and no block trashes anything, and then it trashes
    // all three sources.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.setError(c.error);
        engine.setBlocksUntilCancelled(c.blocks);
        const QStringList sources = {files.writeFile(QString("%1/a.txt").arg(c.name), "a"),
                                     files.makeFolder(QString("%1/photos").arg(c.name)),
                                     files.writeFile(QString("%1/.hidden").arg(c.name), "h")};
        compress().selectFilesForCompression(sources);
        compress().compress(false);
        if (c.blocks) {
            ASSERT_TRUE(waitFor([&] { return engine.blockedCalls() == 1; }));
            workbench.cancelTask(workbench.tasks().first().id);
        }
        ASSERT_TRUE(waitUntilIdle());
        const bool trashed = c.error == nullptr && !c.blocks;
        // A hidden source the user chose is packed, and goes with the others.
        QStringList expected = trashed ? sources : QStringList();
        // Sorted so the comparison does not depend on the order in which items reached the trash.
        expected.sort();
        EXPECT_EQ(xdg.trashedPaths(), expected);
        EXPECT_EQ(QFileInfo::exists(sources[2]), !trashed);
        // What went to the trash leaves the list.
        EXPECT_EQ(compress().selectedFilesForCompression(), trashed ? QStringList() : sources);
    }
    // The status left after the loop comes from the last, successful case: three archives, and
    // three items trashed, named in source order.
    EXPECT_EQ(status(),
              QStringLiteral(u"压缩完成：3 个压缩包；3 个项目已移到回收站：a.txt、photos、.hidden"));
}

// With compressToSeparateFolder off, one Archive.zip is written into docs/out. docs therefore
// stays where it is, is named as not movable and remains selected, while notes.txt goes to the
// trash and leaves the list.
TEST_F(CompressionTest, sourcesThatCannotGoToTheTrashStayAndAreNamed) {
    const XdgEnvironment xdg;
    storeSettings([](AppSettings& settings) {
        settings.deleteSourceAfterCompress = true;
        settings.compressToSeparateFolder = false;
    });
    // The archive is written inside the compressed folder: trashing the folder would take it along.
    const QString docs = files.makeFolder("docs");
    const QString notes = files.writeFile("notes.txt", "n");
    context().setDestinationURL(files.makeFolder("docs/out"));
    compress().selectFilesForCompression({docs, notes});
    compress().compress(false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(
        status(),
        QStringLiteral(u"压缩完成：") + files.path("docs/out/Archive.zip") +
            QStringLiteral(u"；1 个项目已移到回收站：notes.txt；1 个项目无法移到回收站，仍在原处：docs"));
    EXPECT_EQ(xdg.trashedPaths(), QStringList{notes});
    EXPECT_TRUE(QFileInfo::exists(files.path("docs/out/Archive.zip")));
    EXPECT_EQ(compress().selectedFilesForCompression(), QStringList{docs});
}

TEST_F(CompressionTest, rarIsRefusedAndTheFormatKept) {
    // Choosing RAR leaves the format at zip and sets both an alert and a page-specific status.
    compress().selectCompressionFormat(CompressionFormat::rar);
    EXPECT_EQ(compress().selectedCompressionFormat(), CompressionFormat::zip);
    EXPECT_EQ(
        alert(),
        QStringLiteral(
            u"RAR 创建格式受官方授权和闭源命令行组件限制，当前版本暂未接入压缩能力，后续开发会继续完善。"));
    EXPECT_EQ(status(), QStringLiteral(u"RAR 压缩将在后续开发阶段接入。"));
    // The warning belongs to the compress page: another section ends it.
    context().setSelectedSection(WorkbenchSection::splitCompress);
    EXPECT_FALSE(context().statusMessage().has_value());

    // Choosing RAR and then 7Z ends on 7Z, and no warning is left in the status.
    compress().selectCompressionFormat(CompressionFormat::rar);
    compress().selectCompressionFormat(CompressionFormat::sevenZip);
    EXPECT_EQ(compress().selectedCompressionFormat(), CompressionFormat::sevenZip);
    EXPECT_FALSE(context().statusMessage().has_value());
}

// The banner, the record and its history entry all name the reason; an error that is not ours gets
// the fixed text.
TEST_F(CompressionTest, failuresShowTheReason) {
    struct Case {
        const char* name;
        QString source;
        std::exception_ptr error;
        QString expected;
    };
    // A runtime_error gets the fixed failure text, while an ArchiveError's own message is shown as
    // it is. After each run the registry must be empty again.
    const QList<Case> cases{
        {"diskFull", files.writeFile("a.txt", "x"), std::make_exception_ptr(ArchiveError::diskFull()),
         QStringLiteral(u"磁盘空间不足。")},
        {"toolFailure", files.writeFile("b.txt", "x"),
         std::make_exception_ptr(ArchiveError::compressFailed("broken")),
         ArchiveError::compressFailed("broken").message()},
        {"notOurs", files.writeFile("c.txt", "x"), std::make_exception_ptr(std::runtime_error("boom")),
         QStringLiteral(u"压缩失败")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        engine.setError(test.error);
        compress().selectFilesForCompression({test.source});
        compress().compress(false);
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(status(), test.expected);
        EXPECT_EQ(context().statusKind(), StatusKind::error);
        EXPECT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::failed);
        EXPECT_EQ(workbench.tasks().first().message, test.expected);
        EXPECT_EQ(workbench.history().first().message, test.expected);
        EXPECT_TRUE(registryIsEmpty());
    }
}

// A full disk keeps neither the remembered password nor the finished record; the banner says so
// instead of a plain success.
TEST_F(CompressionTest, whatCouldNotBeSavedIsReported) {
    // The disk is filled after the password is set but before compress, so the archive is still
    // written while the password and the task record cannot be saved. The banner becomes a warning
    // with the reason appended. The record's failure is checked with waitFor because it arrives
    // later.
    FullDisk disk(defaultsFolder.path());
    compress().selectFilesForCompression({files.writeFile("a.txt", "x")});
    compress().setCompressionPassword("k");
    disk.fill();
    compress().compress(false);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), QStringLiteral(u"压缩完成：") + files.path("a.zip") +
                            QStringLiteral(u"；密码未能保存：") + disk.reason());
    EXPECT_EQ(context().statusKind(), StatusKind::warning);
    EXPECT_TRUE(passwordBook.entries().isEmpty());
    // The task record is written in the background; its failure arrives as an alert.
    EXPECT_TRUE(waitFor([&] { return alert() == QStringLiteral(u"保存失败：") + disk.reason(); }));
}

TEST_F(CompressionTest, progressIsMirroredAndCancellationStopsTheRun) {
    // Reports of a percentage already shown do not reach the GUI thread.
    engine.setProgress({0.4567, 0.4599});
    engine.setBlocksUntilCancelled(true);
    compress().selectFilesForCompression({files.writeFile("a.txt", "x")});
    compress().compress(false);
    ASSERT_TRUE(waitFor([&] { return status() == QStringLiteral(u"正在压缩 45%..."); }));
    const ArchiveTask task = workbench.tasks().first();
    EXPECT_EQ(task.message, QStringLiteral(u"正在压缩 45%"));
    EXPECT_DOUBLE_EQ(task.progress, 0.4567);
    EXPECT_FALSE(registryIsEmpty());
    // A running operation reports on every page.
    context().setSelectedSection(WorkbenchSection::tasks);
    EXPECT_EQ(status(), QStringLiteral(u"正在压缩 45%..."));

    // Cancelling ends the blocked run: the status reads stopped, the task is marked cancelled and
    // the registry empties.
    workbench.cancelTask(task.id);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(status(), QStringLiteral(u"任务已停止"));
    EXPECT_EQ(workbench.tasks().first().status, ArchiveActivityStatus::cancelled);
    EXPECT_EQ(workbench.tasks().first().message, QStringLiteral(u"已取消"));
    EXPECT_TRUE(registryIsEmpty());
}

TEST_F(CompressionTest, progressAfterTheEndIsIgnored) {
    compress().selectFilesForCompression({files.writeFile("a.txt", "x")});
    compress().compress(false);
    ASSERT_TRUE(waitUntilIdle());
    // The progress handler captured from the finished run is called with 0.5. After settle(), the
    // status and the task message must still name the finished archive.
    const ProgressHandler late = engine.lastProgressHandler();
    ASSERT_TRUE(late);
    late(0.5);
    settle();
    EXPECT_EQ(status(), QStringLiteral(u"压缩完成：") + files.path("a.zip"));
    EXPECT_EQ(workbench.tasks().first().message, files.path("a.zip"));
}

TEST_F(CompressionTest, threadCountFollowsTheProcessorsWithoutSavingSettings) {
    // Processor counts 0, 1 and 10 give thread counts 1, 1 and 10 through max(processors, 1). The
    // in-memory settings then show 10, but settings.json is never written.
    for (int processors : {0, 1, 10}) {
        platform.processorCount = processors;
        compress().selectFilesForCompression({files.writeFile("a.txt", "x")});
        compress().compress(false);
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(engine.calls().last().threadCount, std::max(processors, 1));
    }
    EXPECT_EQ(context().settings().compressionThreadCount, 10);
    EXPECT_FALSE(QFileInfo::exists(QDir(defaultsFolder.path()).filePath("settings.json")));
    // Nor does a later change of another setting store it.
    context().resetDestinationToCurrentLocation();
    // The stored value stays AppSettings::activeProcessorCount(), not the fake platform's 10.
    EXPECT_EQ(settingsStore.load().compressionThreadCount, AppSettings::activeProcessorCount());
}

}  // namespace
