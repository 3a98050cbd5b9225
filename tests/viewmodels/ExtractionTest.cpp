/*
 * Drives the extraction page through the workbench fixture. A selection made with extract()
 * becomes one call to the fake engine for the whole batch and one workbench record per archive,
 * and the tests then read the status line, the records, the password book and the alert. Work runs
 * off the calling thread, so each test waits with waitUntilIdle or waitFor before checking
 * results. Engine scripting such as setError or setBlocksUntilCancelled has to be done before
 * extract() is called.
 */
#include "core/engine/driver/ArchiveError.h"
#include "support/FullDisk.h"
#include "viewmodels/WorkbenchFixture.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace {

class ExtractionTest : public WorkbenchFixture {};

TEST_F(ExtractionTest, batchMakesOneRecordPerArchiveAndOneEngineCall) {
    const QString a = files.writeFile("a.zip", "a");
    const QString b = files.writeFile("b.7z", "b");
    extract().selectArchivesForExtraction({a, b});
    // Selecting only updates the status; no engine call or record exists until extract() runs.
    EXPECT_EQ(status(), QStringLiteral(u"已选择 2 个压缩包，点击“立即解压”开始。"));
    extract().extract();
    // The working status is set at once, before the worker finishes.
    EXPECT_EQ(status(), QStringLiteral(u"正在解压 2 个压缩包..."));
    ASSERT_TRUE(waitUntilIdle());

    ASSERT_EQ(engine.calls().size(), 1);
    EXPECT_EQ(engine.calls().first().files, QStringList({a, b}));
    EXPECT_EQ(engine.calls().first().destination, files.root());
    EXPECT_EQ(engine.calls().first().password, std::nullopt);
    EXPECT_EQ(status(), QStringLiteral(u"解压完成：2 个压缩包"));
    const QList<ArchiveTask> tasks = workbench.tasks();
    ASSERT_EQ(tasks.size(), 2);
    // Records come out newest first, so the later-selected b.7z is first.
    EXPECT_EQ(tasks[0].name, "b.7z");
    EXPECT_EQ(tasks[1].name, "a.zip");
    // Each record's message is the output the fake engine derives: the destination root joined
    // with the archive's base name, here root/b.
    EXPECT_EQ(tasks[0].message, QDir(files.root()).filePath("b"));
    EXPECT_EQ(tasks[1].message, QDir(files.root()).filePath("a"));
    for (const ArchiveTask& task : tasks) {
        EXPECT_EQ(task.status, ArchiveActivityStatus::completed);
        EXPECT_EQ(task.kind, ArchiveActivityKind::extract);
    }
}

TEST_F(ExtractionTest, archivesLeftOutOfTheTrashAreNamedInTheStatus) {
    const QStringList archives = {files.writeFile("a.zip", "a"), files.writeFile("b.7z", "b"),
                                  files.writeFile("c.rar", "c"), files.writeFile("d.zip", "d")};
    // Each case reruns the same four archives with the engine reporting a different set left out
    // of the trash; with four left, only the first three are named before the trailing marker.
    const struct {
        QStringList untrashed;
        QString notice;
    } cases[] = {
        {{}, {}},
        {{archives[1]}, QStringLiteral(u"；1 个项目无法移到回收站，仍在原处：b.7z")},
        {archives, QStringLiteral(u"；4 个项目无法移到回收站，仍在原处：a.zip、b.7z、c.rar 等")},
    };
    for (const auto& c : cases) {
        // setUntrashed stays in force until changed, so each case must set it, including the empty
        // first one.
        engine.setUntrashed(c.untrashed);
        extract().selectArchivesForExtraction(archives);
        extract().extract();
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(status(), QStringLiteral(u"解压完成：4 个压缩包") + c.notice);
    }
}

TEST_F(ExtractionTest, singleSelectedArchiveIsTheLastFallback) {
    const QString archive = files.writeFile("only.zip", "x");
    // Only the single selected URL is set, with no batch list, so extract() falls back to it; for
    // one archive the status names the output path rather than a count.
    extract().setSelectedArchiveURL(archive);
    extract().extract();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(engine.calls().size(), 1);
    EXPECT_EQ(engine.calls().first().files, QStringList{archive});
    EXPECT_EQ(status(), QStringLiteral(u"解压完成：") + QDir(files.root()).filePath("only"));
}

TEST_F(ExtractionTest, nothingSelectedRaisesTheAlertOnly) {
    extract().extract();
    EXPECT_EQ(alert(), QStringLiteral(u"请先选择 ZIP、RAR 或 7Z 压缩包。"));
    EXPECT_FALSE(context().isWorking());
    EXPECT_TRUE(workbench.tasks().isEmpty());
}

TEST_F(ExtractionTest, passwordBookFillsAnEmptyPasswordAndTheEngineGetsIt) {
    const QString archive = files.writeFile("secret.zip", "x");
    passwordBook.remember("stored", archive, QString("secret.zip"));
    engine.setOpeningPassword("stored");
    // Blocking keeps the call in flight so the test can see the filled password before the task
    // ends; the task is cancelled at the end to release it.
    engine.setBlocksUntilCancelled(true);
    // A blank password counts as empty, so the password book entry remembered under the archive's
    // file name is used instead.
    extract().setExtractionPassword(" ");
    extract().selectArchivesForExtraction({archive});
    extract().extract();
    ASSERT_TRUE(
        waitFor([&] { return engine.blockedCalls() == 1 && extract().extractionPassword() == "stored"; }));
    EXPECT_EQ(status(), QStringLiteral(u"已从密码本自动填充密码。"));
    EXPECT_EQ(engine.calls().first().password, QString("stored"));
    // Filling touches only the extraction password; the compression password stays empty.
    EXPECT_EQ(compress().compressionPassword(), "");
    workbench.cancelTask(workbench.tasks().first().id);
    ASSERT_TRUE(waitUntilIdle());
    // Cancelling the task does not undo the filled password.
    EXPECT_EQ(extract().extractionPassword(), "stored");
}

// The engine gets the password as typed; a success remembers it trimmed, and only for an archive that
// needed it.
TEST_F(ExtractionTest, typedPasswordReachesTheEngineAndIsRememberedTrimmed) {
    struct Case {
        QString typed;
        bool encrypted;
        QString remembered;  // empty: nothing is remembered
    };
    // A blank password on an encrypted archive still reaches the engine but remembers nothing; a
    // padded password is remembered trimmed; a password given to an unencrypted archive is not
    // remembered.
    const Case cases[] = {{" ", true, ""}, {"  typed\n", true, "typed"}, {"typed", false, ""}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed.toStdString());
        const QString archive = files.writeFile(test.encrypted ? "locked.zip" : "plain.zip", "x");
        // The fake reports an archive as encrypted exactly when an opening password is set.
        engine.setOpeningPassword(test.encrypted ? std::optional<QString>("typed") : std::nullopt);
        extract().setExtractionPassword(test.typed);
        extract().selectArchivesForExtraction({archive});
        extract().extract();
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(engine.calls().last().password, test.typed);
        QString remembered;
        // Entries are matched by label, which is the archive's file name.
        for (const ArchivePasswordBookEntry& entry : passwordBook.entries()) {
            if (entry.label == QFileInfo(archive).fileName()) remembered = entry.password;
        }
        EXPECT_EQ(remembered, test.remembered);
    }
}

TEST_F(ExtractionTest, dropQueueWinsOnceThenThePageListAgain) {
    const QString listed = files.writeFile("listed.zip", "x");
    const QString dropped = files.writeFile("dropped.zip", "x");
    extract().selectArchivesForExtraction({listed});
    // The drop starts its own extraction of the dropped file instead of the listed selection, so
    // the list is chosen again before the second run.
    home().handleDropped({dropped});
    ASSERT_TRUE(waitUntilIdle());
    extract().selectArchivesForExtraction({listed});
    extract().extract();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(engine.calls().size(), 2);
    EXPECT_EQ(engine.calls()[0].files, QStringList{dropped});
    EXPECT_EQ(engine.calls()[1].files, QStringList{listed});
}

// The status line and every record name the engine's reason; an error without one gets the fixed text.
TEST_F(ExtractionTest, failureFailsEveryRecordWithItsReason) {
    // An ArchiveError carries its own text into the status and records; any other exception gets
    // the fixed failure text.
    const std::pair<std::exception_ptr, QString> cases[] = {
        {std::make_exception_ptr(ArchiveError::diskFull()), QStringLiteral(u"磁盘空间不足。")},
        {std::make_exception_ptr(std::runtime_error("boom")), QStringLiteral(u"解压失败")},
    };
    for (const auto& [error, expected] : cases) {
        SCOPED_TRACE(expected.toStdString());
        engine.setError(error);
        extract().selectArchivesForExtraction({files.writeFile("a.zip", "x"), files.writeFile("b.zip", "x")});
        extract().extract();
        ASSERT_TRUE(waitUntilIdle());
        EXPECT_EQ(status(), expected);
        // Records from earlier cases stay, and the newest come first, so only the first two belong
        // to this run.
        for (const ArchiveTask& task : workbench.tasks().mid(0, 2)) {
            EXPECT_EQ(task.status, ArchiveActivityStatus::failed);
            EXPECT_EQ(task.message, expected);
        }
        EXPECT_EQ(workbench.history().first().message, expected);
        // A failed run reveals nothing in the file manager.
        EXPECT_TRUE(platform.revealed.isEmpty());
    }
}

// On a full disk the password that opened the archive and the finished records are not kept; the
// banner says so instead of a plain success.
TEST_F(ExtractionTest, whatCouldNotBeSavedIsReported) {
    // The disk holding the defaults folder is filled only after selecting and typing the password,
    // so those steps still work and only the saving after extraction fails.
    FullDisk disk(defaultsFolder.path());
    engine.setOpeningPassword(QStringLiteral("k"));
    extract().selectArchivesForExtraction({files.writeFile("a.zip", "x")});
    extract().setExtractionPassword("k");
    disk.fill();
    extract().extract();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(status().startsWith(QStringLiteral(u"解压完成：")));
    // The extraction itself succeeds, so the status keeps its success prefix and adds the save
    // failure with the disk's reason.
    EXPECT_TRUE(status().endsWith(QStringLiteral(u"；密码未能保存：") + disk.reason())) << status().toStdString();
    EXPECT_EQ(context().statusKind(), StatusKind::warning);
    EXPECT_TRUE(passwordBook.entries().isEmpty());
    // The save alert arrives later than the status, hence waitFor.
    EXPECT_TRUE(waitFor([&] { return alert() == QStringLiteral(u"保存失败：") + disk.reason(); }));
}

TEST_F(ExtractionTest, stoppingOneRecordOfABatchCancelsTheOthers) {
    engine.setBlocksUntilCancelled(true);
    extract().selectArchivesForExtraction(
        {files.writeFile("a.zip", "x"), files.writeFile("b.zip", "x"), files.writeFile("c.zip", "x")});
    extract().extract();
    // One blocked call shows that the whole batch went to the engine together.
    ASSERT_TRUE(waitFor([&] { return engine.blockedCalls() == 1; }));
    // Pausing the middle record pauses it, while the other two records of the batch end cancelled
    // and nothing remains registered.
    workbench.pauseTask(workbench.tasks()[1].id);
    ASSERT_TRUE(waitUntilIdle());

    EXPECT_EQ(status(), QStringLiteral(u"任务已停止"));
    const QList<ArchiveTask> tasks = workbench.tasks();
    EXPECT_EQ(tasks[0].status, ArchiveActivityStatus::cancelled);
    EXPECT_EQ(tasks[1].status, ArchiveActivityStatus::paused);
    EXPECT_EQ(tasks[2].status, ArchiveActivityStatus::cancelled);
    EXPECT_TRUE(registryIsEmpty());
}

TEST_F(ExtractionTest, selectionMustBeAllArchives) {
    const QString kept = files.writeFile("kept.zip", "x");
    extract().selectArchivesForExtraction({kept});
    // One non-archive rejects the whole new selection, so the earlier selection and its status
    // stay.
    extract().selectArchivesForExtraction({files.writeFile("a.zip", "x"), files.writeFile("notes.txt", "x")});
    EXPECT_EQ(alert(), QStringLiteral(u"请选择 ZIP、RAR 或 7Z 压缩包。"));
    EXPECT_EQ(extract().selectedArchivesForExtraction(), QStringList{kept});
    EXPECT_EQ(status(), QStringLiteral(u"已选择：kept.zip"));

    // Clearing empties both the batch list and the single selected URL.
    extract().clearExtractionSelection();
    EXPECT_TRUE(extract().selectedArchivesForExtraction().isEmpty());
    EXPECT_FALSE(extract().selectedArchiveURL().has_value());
    EXPECT_EQ(status(), QStringLiteral(u"已清空解压列表。"));
}

}  // namespace
