/*
 * Checks the process-wide TaskCancellationCenter, which maps task ids to cancellation tokens. A
 * later registration under an id replaces the earlier one, cancelling an id cancels its token and
 * drops only that id, and removing never cancels. The last test runs a real 7-Zip compression and
 * cancels it through WorkbenchStore, covering the whole chain from store to running process.
 */
#include "RunningTask.h"
#include "core/base/CancellationError.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/state/TaskCancellationCenter.h"
#include "core/state/WorkbenchStore.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// All tests share the one center, so each uses fresh random ids to stay independent of the others.
TaskCancellationCenter& center() { return TaskCancellationCenter::shared(); }

TEST(TaskCancellationCenter, CancelStopsTheHandleAndForgetsTheEntry) {
    const QUuid id = QUuid::createUuid();
    const CancellationToken first;
    const CancellationToken replacement;
    center().registerHandle(first, id);
    // The second registration under the same id replaces the first, so only the replacement is
    // cancelled below.
    center().registerHandle(replacement, id);
    EXPECT_FALSE(first.isCancelled());

    center().cancel(id);
    EXPECT_TRUE(replacement.isCancelled());
    EXPECT_FALSE(first.isCancelled());
    EXPECT_FALSE(center().isRegistered(id));

    // The stopped work's own final step finds nothing left to remove.
    center().remove(id);
    // Cancelling an unknown id and cancelling an empty set must do nothing and not throw.
    center().cancel(QUuid::createUuid());
    center().cancelAll({});
}

TEST(TaskCancellationCenter, OneBatchHandleUnderSeveralIds) {
    const QList<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
    const CancellationToken batch;
    // One token may stand for several tasks; cancelling any one id cancels the shared token but
    // unregisters only that id.
    for (const QUuid& id : ids) center().registerHandle(batch, id);

    center().cancel(ids[1]);
    EXPECT_TRUE(batch.isCancelled());
    EXPECT_TRUE(center().isRegistered(ids[0]));
    EXPECT_FALSE(center().isRegistered(ids[1]));
    EXPECT_TRUE(center().isRegistered(ids[2]));

    for (const QUuid& id : ids) center().remove(id);
    EXPECT_FALSE(center().isRegistered(ids[0]));
    EXPECT_FALSE(center().isRegistered(ids[2]));

    // remove only forgets the entry; the token stays uncancelled.
    const CancellationToken kept;
    const QUuid keptID = QUuid::createUuid();
    center().registerHandle(kept, keptID);
    center().remove(keptID);
    EXPECT_FALSE(kept.isCancelled());
}

// The whole path a user's "cancel" takes: the store cancels the work registered for the task, the
// runner ends the real 7-Zip run, and the task is recorded as cancelled.
TEST(TaskCancellationCenter, CancellingATaskEndsItsRunning7Zip) {
    TempTree tree;
    QFile random(QStringLiteral("/dev/urandom"));
    ASSERT_TRUE(random.open(QIODevice::ReadOnly));
    // Incompressible data at the strongest level on one thread: minutes of work, far beyond the test.
    const QString data = tree.writeFile("data.bin", random.read(64 << 20));

    WorkbenchStore store(DefaultsStore(tree.path("defaults")));
    const ArchiveTask task =
        runningTask("data.7z", ArchiveActivityKind::compress, QDateTime::currentDateTimeUtc());
    store.addTask(task);
    const CancellationToken token;
    center().registerHandle(token, task.id);

    std::mutex mutex;
    std::condition_variable outputArrived;
    bool started = false;
    // Set on the first output line, so the cancel below happens only once 7-Zip is surely running.
    const auto handler = [&](const QString&) {
        std::lock_guard lock(mutex);
        started = true;
        outputArrived.notify_all();
    };
    // Runs 7-Zip on another thread; the future is true only if run ended by throwing
    // CancellationError, false if the compression finished on its own.
    std::future<bool> cancelled = std::async(std::launch::async, [&] {
        try {
            ProcessRunner::run(
                {.program = QStringLiteral("/usr/bin/7zz"),
                 .arguments = {"a", "-mx=9", "-mmt=1", "-bsp1", tree.path("data.7z"), "-spd", "--", data},
                 .workingFolder = tree.root(),
                 .outputHandler = handler},
                token);
            return false;
        } catch (const CancellationError&) {
            return true;
        }
    });
    {
        std::unique_lock lock(mutex);
        // Waits up to a minute for the first progress output before cancelling.
        ASSERT_TRUE(outputArrived.wait_for(lock, 60s, [&] { return started; }));
    }

    // cancelTask cancels the token through the center; the test then waits for run to return and
    // checks that the entry, task, history and notification all show the cancellation.
    store.cancelTask(task.id);
    ASSERT_EQ(cancelled.wait_for(60s), std::future_status::ready);
    EXPECT_TRUE(cancelled.get());
    EXPECT_FALSE(center().isRegistered(task.id));
    EXPECT_EQ(store.tasks().first().status, ArchiveActivityStatus::cancelled);
    EXPECT_EQ(store.history().first().status, ArchiveActivityStatus::cancelled);
    EXPECT_EQ(store.notifications().first().title, QStringLiteral(u"压缩任务已取消"));
}

}  // namespace
