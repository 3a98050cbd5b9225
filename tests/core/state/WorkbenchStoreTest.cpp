/*
 * Exercises WorkbenchStore, which holds the task, history and notification lists. It persists each
 * list as JSON under its own DefaultsStore key and cleans, caps and repairs the lists on load. The
 * fixture gives each store a clock that reads the fixture's now, so tests move time by changing
 * now. All stores share one DefaultsStore in a temporary folder, so a second store reads what the
 * first wrote. Writes happen off the calling thread, so tests call waitForWrites, or destroy the
 * store, before comparing stored bytes.
 */
#include "RunningTask.h"
#include "core/base/EnumRawValues.h"
#include "core/base/JsonFields.h"
#include "core/state/TaskCancellationCenter.h"
#include "core/state/WorkbenchStore.h"
#include "support/FullDisk.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace {

// Keys under which the store keeps each list; the store's files are named from them, as
// workbenchTasks.json.
const QString kTasks = QStringLiteral("workbenchTasks");
const QString kHistory = QStringLiteral("workbenchHistory");
const QString kNotifications = QStringLiteral("workbenchNotifications");

class WorkbenchStoreTest : public testing::Test {
protected:
    // The clock captures this, so it returns the fixture's current now on every call, not the
    // value at construction.
    std::unique_ptr<WorkbenchStore> makeStore() {
        return std::make_unique<WorkbenchStore>(defaults, [this] { return now; });
    }

    // Missing data reads as an empty array, so byte comparisons also work before anything was
    // written.
    QByteArray stored(const QString& key) const { return defaults.data(key).value_or(QByteArray()); }

    // Stored indented, so that any rewrite by the store (always compact) shows in the bytes.
    template <typename Record>
    void storeIndented(const QString& key, const QList<Record>& records) {
        defaults.setData(key,
                         JsonFields::encodeArray(
                             records, [](const Record& r) { return r.toJson(); }, QJsonDocument::Indented));
    }

    // Builds a running task stamped with the fixture's now; extract is the default kind, which
    // decides the expected notification titles.
    ArchiveTask runningTask(const QString& name,
                            ArchiveActivityKind kind = ArchiveActivityKind::extract) const {
        return ::runningTask(name, kind, now);
    }

    AppNotificationItem notification(const QString& title) const {
        return {.id = QUuid::createUuid(), .title = title, .message = "m", .createdAt = now, .isRead = false};
    }

    TempTree tree;
    DefaultsStore defaults{tree.path("defaults")};
    // A fixed UTC instant, so timestamps and the .bad- file stamps built from it are predictable.
    QDateTime now{QDate(2026, 3, 1), QTime(8, 0), QTimeZone::utc()};
};

TEST_F(WorkbenchStoreTest, StartUpClosesInterruptedTasksWithoutHistoryOrNotifications) {
    ArchiveTask running = runningTask("a.zip");
    ArchiveTask done = runningTask("b.zip");
    done.status = ArchiveActivityStatus::completed;
    storeIndented(kTasks, QList<ArchiveTask>{running, done});
    // Moves the clock so the closed task's updatedAt must come from the load, not from the stored
    // record.
    now = now.addSecs(60);

    // Loading turns a task still marked running into a cancelled one at progress 0, with updatedAt
    // set to the load time, but adds no history record or notification; other tasks load
    // unchanged.
    const auto store = makeStore();
    ASSERT_EQ(store->tasks().size(), 2);
    const ArchiveTask& closed = store->tasks()[0];
    EXPECT_EQ(closed.status, ArchiveActivityStatus::cancelled);
    EXPECT_EQ(closed.progress, 0);
    EXPECT_EQ(closed.message, QStringLiteral(u"上次运行中断，任务已停止"));
    EXPECT_EQ(closed.updatedAt, now);
    EXPECT_EQ(store->tasks()[1], done);
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_TRUE(store->notifications().isEmpty());
    store->waitForWrites();
    // A store built after waitForWrites sees the repaired list, so the repair was persisted.
    EXPECT_EQ(WorkbenchStore(defaults).tasks(), store->tasks());
}

TEST_F(WorkbenchStoreTest, StartUpWritesOnlyWhatNeedsRepair) {
    ArchiveTask done = runningTask("b.zip");
    done.status = ArchiveActivityStatus::failed;
    storeIndented(kTasks, QList<ArchiveTask>{done});
    QList<AppNotificationItem> clean;
    for (int i = 0; i < 40; ++i) clean << notification(QString::number(i));
    storeIndented(kNotifications, clean);
    // The indented bytes prove the load rewrote nothing: lists that need no repair stay exactly as
    // stored, and the absent history key is not created.
    const QByteArray tasksBefore = stored(kTasks);
    const QByteArray notificationsBefore = stored(kNotifications);

    makeStore();
    EXPECT_EQ(stored(kTasks), tasksBefore);
    EXPECT_EQ(stored(kNotifications), notificationsBefore);
    EXPECT_FALSE(defaults.data(kHistory).has_value());

    // 43 notifications, one with a tab and trailing space: the load keeps the first 40 and cleans
    // the title, and the reload after waitForWrites shows the repair was written back.
    clean << notification("40") << notification("41") << notification("42");
    clean[0].title = "dirty\ttitle ";
    storeIndented(kNotifications, clean);
    const auto store = makeStore();
    ASSERT_EQ(store->notifications().size(), 40);
    EXPECT_EQ(store->notifications()[0].title, "dirty title");
    EXPECT_EQ(store->notifications()[39].title, "39");
    store->waitForWrites();
    EXPECT_EQ(makeStore()->notifications(), store->notifications());
}

TEST_F(WorkbenchStoreTest, NotificationTextsAreCleanedAndCut) {
    // One letter with a combining accent: two UTF-16 units but one visible character.
    const QString combining = QStringLiteral(u"e\u0301");
    struct Case {
        QString given;
        QString stored;
    };
    // Line breaks, tabs, U+2028 and runs of spaces become single spaces and the ends are trimmed.
    // The 240 limit counts visible characters: 241 accented letters (482 code units) are cut to
    // 240 plus "...".
    const Case cases[] = {
        {"a\nb\tc  ", "a b c"},
        {"   ", ""},
        {QStringLiteral(u"\u2028 x \r\n"), "x"},
        {QString(240, 'x'), QString(240, 'x')},
        {QString(241, 'x'), QString(240, 'x') + "..."},
        {combining.repeated(241), combining.repeated(240) + "..."},
    };
    const auto store = makeStore();
    for (const Case& c : cases) {
        store->addNotification(c.given, c.given);
        EXPECT_EQ(store->notifications().first().title, c.stored);
        EXPECT_EQ(store->notifications().first().message, c.stored);
    }
}

TEST_F(WorkbenchStoreTest, ListsAreCappedOldestFirstOut) {
    QList<ArchiveHistoryRecord> full;
    // 200 stored records fill the history; adding one more must drop the oldest.
    for (int i = 0; i < 200; ++i) {
        full << ArchiveHistoryRecord{.id = QUuid::createUuid(),
                                     .fileName = QString::number(i),
                                     .path = "/",
                                     .kind = ArchiveActivityKind::compress,
                                     .status = ArchiveActivityStatus::completed,
                                     .createdAt = now,
                                     .sizeDescription = "-",
                                     .message = "ok",
                                     .metadata = std::nullopt};
    }
    storeIndented(kHistory, full);
    const auto store = makeStore();
    // 40 notifications fill that list; the task start and completion below add two more, pushing
    // out "0" and "1".
    for (int i = 0; i < 40; ++i) store->addNotification(QString::number(i), "m");
    EXPECT_EQ(store->unreadNotificationCount(), 40);
    store->markAllNotificationsRead();
    EXPECT_EQ(store->unreadNotificationCount(), 0);

    const ArchiveTask task = runningTask("new");
    store->addTask(task);
    store->completeTask(task.id, "ok");
    // 201 records with "198" last means the limit is 200 and record "199" was dropped; the new
    // record goes first.
    ASSERT_EQ(store->history().size(), WorkbenchStore::kHistoryLimit);
    EXPECT_EQ(store->history().first().fileName, "new");
    EXPECT_EQ(store->history().last().fileName, "198");
    // Of 42 notifications the newest 40 remain, ending at "2"; only the start and success
    // notifications added after markAllNotificationsRead are unread.
    ASSERT_EQ(store->notifications().size(), WorkbenchStore::kNotificationLimit);
    EXPECT_EQ(store->notifications().first().title, QStringLiteral(u"解压任务成功"));
    EXPECT_EQ(store->notifications().last().title, "2");
    EXPECT_EQ(store->unreadNotificationCount(), 2);

    store->waitForWrites();
    const auto reloaded = makeStore();
    EXPECT_EQ(reloaded->history(), store->history());
    EXPECT_EQ(reloaded->notifications(), store->notifications());
}

TEST_F(WorkbenchStoreTest, AddTaskAnnouncesTheStart) {
    const auto store = makeStore();
    // The spies count signals; at least one of each is required, not an exact number.
    QSignalSpy tasksChanged(store.get(), &WorkbenchStore::tasksChanged);
    QSignalSpy notificationsChanged(store.get(), &WorkbenchStore::notificationsChanged);
    store->addTask(runningTask(QStringLiteral(u"照片"), ArchiveActivityKind::splitCompression));
    EXPECT_GE(tasksChanged.count(), 1);
    EXPECT_GE(notificationsChanged.count(), 1);
    EXPECT_EQ(store->notifications().first().title, QStringLiteral(u"分卷压缩任务已开始"));
    EXPECT_EQ(store->notifications().first().message, QStringLiteral(u"照片"));
    // Starting a task writes no history; records come only when a task leaves running.
    EXPECT_TRUE(store->history().isEmpty());
}

// Every move out of `running`: what the task holds afterwards, and the history record and
// notification it leaves.
TEST_F(WorkbenchStoreTest, EachTransitionLeavesOneHistoryRecordAndNotification) {
    struct Case {
        const char* name;
        std::function<void(WorkbenchStore&, const QUuid&)> act;
        ArchiveActivityStatus status;
        double progress;
        QString message;
        QString notificationTitle;
    };
    // Completion sets progress to 1, failure and cancellation reset it to 0, and pause keeps the
    // reported 0.45; each message is what both the task and its history record keep.
    const Case cases[] = {
        {"complete", [](WorkbenchStore& s, const QUuid& id) { s.completeTask(id, QStringLiteral(u"完成")); },
         ArchiveActivityStatus::completed, 1, QStringLiteral(u"完成"), QStringLiteral(u"解压任务成功")},
        {"fail", [](WorkbenchStore& s, const QUuid& id) { s.failTask(id, QStringLiteral(u"密码错误")); },
         ArchiveActivityStatus::failed, 0, QStringLiteral(u"密码错误"), QStringLiteral(u"解压任务失败")},
        {"pause", [](WorkbenchStore& s, const QUuid& id) { s.pauseTask(id); }, ArchiveActivityStatus::paused,
         0.45, QStringLiteral(u"已暂停"), QStringLiteral(u"解压任务已暂停")},
        {"cancel", [](WorkbenchStore& s, const QUuid& id) { s.cancelTask(id); },
         ArchiveActivityStatus::cancelled, 0, QStringLiteral(u"已取消"), QStringLiteral(u"解压任务已取消")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = makeStore();
        // The shared defaults carry the previous case's history into this new store, so it is
        // cleared and the size check counts only this case.
        store->clearHistory();
        ArchiveTask task = runningTask("a.7z");
        task.metadata = ArchiveTaskMetadata{.foundPartCount = 2};
        store->addTask(task);
        store->updateTaskProgress(task.id, 0.45);
        // Advancing the clock shows that both the task's updatedAt and the record's createdAt take
        // the time of the transition.
        now = now.addSecs(5);
        c.act(*store, task.id);

        const ArchiveTask& after = store->tasks().first();
        EXPECT_EQ(after.status, c.status);
        EXPECT_EQ(after.progress, c.progress);
        EXPECT_EQ(after.message, c.message);
        EXPECT_EQ(after.updatedAt, now);
        ASSERT_EQ(store->history().size(), 1);
        const ArchiveHistoryRecord& record = store->history().first();
        // The record gets an id of its own and a copy of the task's metadata.
        EXPECT_NE(record.id, task.id);
        EXPECT_EQ(record.fileName, "a.7z");
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.message, c.message);
        EXPECT_EQ(record.createdAt, now);
        EXPECT_EQ(record.metadata, task.metadata);
        EXPECT_EQ(store->notifications().first().title, c.notificationTitle);
        // The notification message is the file name, a full-width colon, then the task message.
        EXPECT_EQ(store->notifications().first().message, QStringLiteral(u"a.7z：") + c.message);

        // A final state is never left again, and the late outcome of stopped work is ignored.
        store->waitForWrites();
        // Bytes stored after the transition; none of the late calls below may change them or add
        // history.
        const QByteArray tasksBefore = stored(kTasks);
        store->completeTask(task.id, "late");
        store->failTask(task.id, "late");
        store->pauseTask(task.id);
        store->cancelTask(task.id);
        store->updateTaskProgress(task.id, 0.7, QStringLiteral("x"));
        EXPECT_EQ(store->history().size(), 1);
        store->waitForWrites();
        EXPECT_EQ(stored(kTasks), tasksBefore);
    }
}

TEST_F(WorkbenchStoreTest, ProgressReportsAreHeldWithinBounds) {
    struct Case {
        double given;
        double stored;
    };
    // Reports are held within [0.01, 0.98]: 1.5 gives 0.98 and 0 gives 0.01, while NaN counts as
    // the top and negative infinity as the bottom. A report without text keeps the task's message.
    const Case cases[] = {{1.5, 0.98},
                          {0, 0.01},
                          {0.5, 0.5},
                          {std::numeric_limits<double>::quiet_NaN(), 0.98},
                          {-std::numeric_limits<double>::infinity(), 0.01}};
    const auto store = makeStore();
    const ArchiveTask task = runningTask("a.zip");
    store->addTask(task);
    for (const Case& c : cases) {
        store->updateTaskProgress(task.id, c.given);
        EXPECT_EQ(store->tasks().first().progress, c.stored) << c.given;
        EXPECT_EQ(store->tasks().first().message, task.message);
    }
    store->updateTaskProgress(task.id, 0.3, QStringLiteral(u"第 2 卷"));
    EXPECT_EQ(store->tasks().first().message, QStringLiteral(u"第 2 卷"));
    store->waitForWrites();
    // The task was still running when written, so the next load closes it as cancelled.
    EXPECT_EQ(makeStore()->tasks().first().status, ArchiveActivityStatus::cancelled);
}

// Every change is written off this thread, progress within the interval; writes land in the order of
// the changes, so no progress write still waiting or under way can put the running record back over
// the ending.
TEST_F(WorkbenchStoreTest, ChangesAreWrittenLaterInTheirOrder) {
    auto store = makeStore();
    const ArchiveTask task = runningTask("a.zip");
    store->addTask(task);
    store->updateTaskProgress(task.id, 0.4, QStringLiteral("half"));
    // The write happens later on another thread, so the test polls for up to 10 s until the new
    // message appears in the stored bytes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored(kTasks).contains("\"half\""); }, 10000));

    for (int round = 0; round < 20; ++round) {
        const ArchiveTask next = runningTask(QString::number(round));
        store->addTask(next);
        // Five progress reports, then processEvents gives pending progress writes a chance to
        // start just before completion, which is the race this test guards.
        for (int step = 0; step < 5; ++step) store->updateTaskProgress(next.id, 0.5, QString::number(step));
        QCoreApplication::processEvents();
        store->completeTask(next.id, QStringLiteral("done"));
    }
    store->waitForWrites();
    const QList<ArchiveTask> reloaded = WorkbenchStore(defaults).tasks();
    // 21 tasks: the first stays running, and each of the 20 newer ones must reload as completed,
    // not with a progress record written over it.
    ASSERT_EQ(reloaded.size(), 21);
    for (qsizetype i = 0; i < 20; ++i) EXPECT_EQ(reloaded[i].status, ArchiveActivityStatus::completed) << i;
    EXPECT_EQ(WorkbenchStore(defaults).notifications(), store->notifications());
}

// Closing the store writes what waits, the last report included, before it returns.
TEST_F(WorkbenchStoreTest, ClosingTheStoreWritesWhatWaits) {
    auto store = makeStore();
    const ArchiveTask task = runningTask("a.zip");
    store->addTask(task);
    store->updateTaskProgress(task.id, 0.7, QStringLiteral("last report"));
    // Destroying the store must flush the waiting progress report without any waitForWrites.
    store.reset();
    EXPECT_TRUE(stored(kTasks).contains("\"last report\""));

    store = makeStore();
    const ArchiveTask finished = runningTask("b.zip");
    store->addTask(finished);
    store->completeTask(finished.id, QStringLiteral("done"));
    store.reset();
    // The completion's history record also reaches storage before the destructor returns.
    EXPECT_EQ(makeStore()->history().first().message, QStringLiteral("done"));
}

TEST_F(WorkbenchStoreTest, ProgressThatIsNotANumberIsStoredAsZero) {
    const auto store = makeStore();
    const ArchiveTask task = runningTask("a.zip");
    store->addTask(task);
    // Unlike updateTaskProgress, where NaN became 0.98, updateTask stores NaN as 0; the reload
    // shows the list was still written with the completed status.
    store->updateTask(task.id, ArchiveActivityStatus::completed, std::nan(""), "ok");
    EXPECT_EQ(store->tasks().first().progress, 0);
    store->waitForWrites();
    const auto reloaded = makeStore();
    ASSERT_EQ(reloaded->tasks().size(), 1);
    EXPECT_EQ(reloaded->tasks().first().status, ArchiveActivityStatus::completed);
}

TEST_F(WorkbenchStoreTest, DeletingAndClearingSpareRunningAndFailedTasks) {
    const auto store = makeStore();
    QList<QUuid> ids;
    // One task per status in allCases order; every one but running is moved to its status by
    // updateTask with progress 0.5.
    for (ArchiveActivityStatus status : ArchiveActivityStatuses::allCases()) {
        const ArchiveTask task = runningTask(EnumRawValues::rawValue(status));
        store->addTask(task);
        if (status != ArchiveActivityStatus::running) store->updateTask(task.id, status, 0.5, "x");
        ids << task.id;
    }
    const auto names = [&] {
        QStringList list;
        for (const ArchiveTask& task : store->tasks()) list << task.name;
        return list;
    };

    store->waitForWrites();
    // Deleting a running or failed task, or an unknown id, is refused silently, and the stored
    // bytes stay the same.
    const QByteArray before = stored(kTasks);
    store->deleteTask(ids[0]);  // running
    store->deleteTask(ids[3]);  // failed
    store->deleteTask(QUuid::createUuid());
    EXPECT_EQ(stored(kTasks), before);

    // Tasks list newest first; clearing completed removes only the completed task, and the
    // cancelled and paused ones can then be deleted by id.
    store->clearCompletedTasks();
    EXPECT_EQ(names(), (QStringList{"cancelled", "failed", "paused", "running"}));
    store->deleteTask(ids[1]);
    store->deleteTask(ids[4]);
    EXPECT_EQ(names(), (QStringList{"failed", "running"}));
    store->clearHistory();
    EXPECT_TRUE(store->history().isEmpty());
    store->waitForWrites();
    EXPECT_EQ(makeStore()->tasks().size(), 2);
    // Clearing history writes an empty JSON array rather than removing the key.
    EXPECT_EQ(stored(kHistory), "[]");
}

TEST_F(WorkbenchStoreTest, PauseAllStopsEveryRunningTaskAndItsWork) {
    const auto store = makeStore();
    // With no running task, pausing all writes nothing.
    const QByteArray empty = stored(kTasks);
    store->pauseAllRunningTasks();
    EXPECT_EQ(stored(kTasks), empty);

    const ArchiveTask first = runningTask("1");
    const ArchiveTask second = runningTask("2");
    const ArchiveTask done = runningTask("3");
    for (const ArchiveTask& task : {first, second, done}) store->addTask(task);
    store->completeTask(done.id, "ok");
    store->updateTaskProgress(second.id, 0.6);
    const CancellationToken batch;
    // One batch token is registered for both running tasks; the completed task has none.
    TaskCancellationCenter::shared().registerHandle(batch, first.id);
    TaskCancellationCenter::shared().registerHandle(batch, second.id);

    store->pauseAllRunningTasks();
    EXPECT_TRUE(batch.isCancelled());
    EXPECT_FALSE(TaskCancellationCenter::shared().isRegistered(first.id));
    EXPECT_FALSE(TaskCancellationCenter::shared().isRegistered(second.id));
    // Tasks are newest first, so index 1 is second and index 2 is first. Pausing keeps second's
    // 0.6 progress, and history holds the completion plus one record per pause.
    EXPECT_EQ(store->tasks()[1].status, ArchiveActivityStatus::paused);
    EXPECT_EQ(store->tasks()[1].progress, 0.6);
    EXPECT_EQ(store->tasks()[2].status, ArchiveActivityStatus::paused);
    EXPECT_EQ(store->history().size(), 3);
}

TEST_F(WorkbenchStoreTest, CancellingAFinishedTaskStillStopsItsRegisteredWork) {
    const auto store = makeStore();
    const ArchiveTask task = runningTask("a");
    store->addTask(task);
    store->completeTask(task.id, "ok");
    const CancellationToken token;
    TaskCancellationCenter::shared().registerHandle(token, task.id);
    store->waitForWrites();
    const QByteArray before = stored(kTasks);
    // Cancelling a completed task leaves its stored record untouched yet still cancels and
    // unregisters the token registered for it.
    store->cancelTask(task.id);
    store->waitForWrites();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_FALSE(TaskCancellationCenter::shared().isRegistered(task.id));
    EXPECT_EQ(stored(kTasks), before);
}

TEST_F(WorkbenchStoreTest, MetadataChangesWhateverTheStatus) {
    const auto store = makeStore();
    const ArchiveTask task = runningTask("a");
    store->addTask(task);
    store->completeTask(task.id, "ok");
    now = now.addSecs(30);
    // Metadata and size text change even on a completed task, and updatedAt moves to the new time.
    const ArchiveTaskMetadata metadata{.actualPartCount = 4, .outputFilePaths = QStringList{"/o/a.7z.001"}};
    store->updateTaskMetadata(task.id, metadata);
    EXPECT_EQ(store->tasks().first().metadata, metadata);
    EXPECT_EQ(store->tasks().first().updatedAt, now);
    store->updateTaskSizeDescription(task.id, "12 MB");
    EXPECT_EQ(store->tasks().first().sizeDescription, "12 MB");
    store->waitForWrites();
    EXPECT_EQ(makeStore()->tasks().first().metadata, metadata);
    EXPECT_EQ(makeStore()->tasks().first().sizeDescription, "12 MB");
}

TEST_F(WorkbenchStoreTest, UndecodableListIsEmptyAndKeptAsideBeforeTheNextWrite) {
    ArchiveTask task = runningTask("a");
    // One array element with an unknown status makes the whole list load empty, the valid element
    // too.
    QJsonObject bad = task.toJson();
    bad.insert("status", "stopped");
    const QByteArray badBytes = QJsonDocument(QJsonArray{runningTask("ok").toJson(), bad}).toJson();
    defaults.setData(kTasks, badBytes);
    defaults.setData(kHistory, "not json");

    const auto store = makeStore();
    EXPECT_TRUE(store->tasks().isEmpty());
    EXPECT_TRUE(store->history().isEmpty());
    // Loading alone leaves the undecodable bytes in place.
    EXPECT_EQ(stored(kTasks), badBytes);

    // Kept aside before the first write of its own list, not before another list's.
    store->addNotification("t", "m");
    store->waitForWrites();
    EXPECT_EQ(stored(kTasks), badBytes);
    const ArchiveTask next = runningTask("b");
    // The task start and completion write both tasks and history; each bad value is first copied
    // to a .bad- file stamped with the fixture time, then replaced.
    store->addTask(next);
    store->completeTask(next.id, "ok");
    store->waitForWrites();
    EXPECT_EQ(makeStore()->tasks().size(), 1);
    EXPECT_EQ(makeStore()->history().size(), 1);
    const QString stamp = now.toString("yyyyMMdd'T'HHmmss'Z'");
    EXPECT_EQ(tree.readFile("defaults/workbenchTasks.json.bad-" + stamp), badBytes);
    EXPECT_EQ(tree.readFile("defaults/workbenchHistory.json.bad-" + stamp), "not json");
    store->addNotification("t2", "m");
    store->waitForWrites();
    // Later writes make no further copies: there are still exactly two .bad files.
    EXPECT_EQ(QDir(tree.path("defaults")).entryList({"*.bad*"}, QDir::Files).size(), 2);
}

// The page names what could not be read: a truncated list is kept aside before anything is written,
// a file that cannot be read is left alone and its reason kept.
TEST_F(WorkbenchStoreTest, ATaskListThatDoesNotReadIsNamedAndItsBytesKeptAtOnce) {
    // A readable or absent list reports nothing unread.
    EXPECT_FALSE(makeStore()->unreadTasks());
    // Cutting the last 9 bytes off a compact array leaves JSON that does not parse.
    const QByteArray truncated = JsonFields::encodeArray(
                                     QList<ArchiveTask>{runningTask("a")},
                                     [](const ArchiveTask& t) { return t.toJson(); }, QJsonDocument::Compact)
                                     .chopped(9);
    defaults.setData(kTasks, truncated);
    // The truncated bytes are copied aside during the load itself, before any write, and
    // unreadTasks names that copy.
    const auto store = makeStore();
    ASSERT_TRUE(store->unreadTasks());
    const QString copy =
        tree.path("defaults/workbenchTasks.json.bad-" + now.toString("yyyyMMdd'T'HHmmss'Z'"));
    EXPECT_EQ(store->unreadTasks()->keptCopy, copy);
    EXPECT_EQ(tree.readFile("defaults/workbenchTasks.json.bad-" + now.toString("yyyyMMdd'T'HHmmss'Z'")),
              truncated);
    EXPECT_EQ(store->tasksFilePath(), tree.path("defaults/workbenchTasks.json"));

    // Root ignores file permissions, so the unreadable-file half cannot run as root.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    // With every permission removed the file cannot be read; unreadTasks then carries the read
    // failure and no copy is made.
    ASSERT_TRUE(QFile::setPermissions(store->tasksFilePath(), QFileDevice::Permissions()));
    const auto locked = makeStore();
    ASSERT_TRUE(locked->unreadTasks());
    EXPECT_TRUE(locked->unreadTasks()->readFailure);
    EXPECT_FALSE(locked->unreadTasks()->keptCopy);
}

// A removal shows at once; one the disk refuses comes back, said each time, so the page never shows
// gone what the next start brings back.
TEST(WorkbenchStoreOnAFullDisk, ARefusedRemovalComesBackAndNoWriteEmptiesAList) {
    FullDisk disk;
    DefaultsStore defaults(disk.path());
    const QDateTime now(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    auto store = std::make_unique<WorkbenchStore>(defaults, [&] { return now; });
    const ArchiveTask done = runningTask("done.zip", ArchiveActivityKind::extract, now);
    store->addTask(done);
    store->completeTask(done.id, "ok");
    store->waitForWrites();
    // Written while the disk still had room; these bytes must survive everything below.
    const std::optional<QByteArray> tasks = defaults.data(kTasks);
    const std::optional<QByteArray> history = defaults.data(kHistory);

    disk.fill();
    // Work that goes on meanwhile cannot be written either: the stored lists stay whole, and the
    // failure is reported once for each list that failed, not again with every later change.
    QSignalSpy failures(store.get(), &WorkbenchStore::saveFailed);
    const ArchiveTask running = runningTask("big.7z", ArchiveActivityKind::extract, now);
    store->addTask(running);
    store->updateTaskProgress(running.id, 0.5);
    store->updateTaskMetadata(running.id, ArchiveTaskMetadata{.foundPartCount = 2});
    store->waitForWrites();
    QCoreApplication::processEvents();  // the writes' reports, all posted by now
    // Tasks and notifications failed while history had no change to write; each list reports once,
    // not once per change.
    ASSERT_EQ(failures.count(), 2);  // tasks, notifications
    EXPECT_EQ(failures[0][0].toString(), disk.reason());
    // A fresh spy counts only the reports from here on.
    QSignalSpy refusals(store.get(), &WorkbenchStore::saveFailed);
    const ArchiveTask paused = runningTask("paused.rar", ArchiveActivityKind::extract, now);
    store->addTask(paused);
    // Pausing changes the task and adds a history record and a notification, none of which can be
    // written.
    store->pauseTask(paused.id);
    store->clearCompletedTasks();
    store->deleteTask(paused.id);
    // Removals show at once: done (cleared as completed) and paused are gone, leaving only big.7z.
    EXPECT_EQ(store->tasks().size(), 1);
    store->clearHistory();
    EXPECT_TRUE(store->history().isEmpty());
    store->waitForWrites();
    QCoreApplication::processEvents();
    // Once the writes are refused, the removed tasks and the history come back: paused first, done
    // last, and two history records.
    ASSERT_EQ(store->tasks().size(), 3);
    EXPECT_EQ(store->tasks()[0].id, paused.id);
    EXPECT_EQ(store->tasks()[2].id, done.id);
    EXPECT_EQ(store->history().size(), 2);
    // Tasks and history each report the refusal; notifications are not reported again.
    EXPECT_EQ(refusals.count(), 2);  // tasks, history
    EXPECT_EQ(refusals.last()[0].toString(), disk.reason());
    store->deleteTask(paused.id);
    store->waitForWrites();
    QCoreApplication::processEvents();
    // A refused removal is reported again each time it is tried.
    EXPECT_EQ(store->tasks().size(), 3);
    EXPECT_EQ(refusals.count(), 3);

    store.reset();
    // After the store is closed, the stored lists are still the ones written before the disk
    // filled.
    EXPECT_EQ(defaults.data(kTasks), tasks);
    EXPECT_EQ(defaults.data(kHistory), history);

    disk.free();
    store = std::make_unique<WorkbenchStore>(defaults, [&] { return now; });
    // With room again, a removal succeeds and sticks: the history key holds an empty array.
    store->clearHistory();
    store->waitForWrites();
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->history().isEmpty());
    EXPECT_EQ(defaults.data(kHistory), "[]");
}

}  // namespace
