#include "platform/DefaultsWriter.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// A write waiting behind a slow one is replaced by a newer value of its key: the stored value is
// always the newest one asked for, whatever the threads' timing.
TEST(DefaultsWriter, TheNewestValueWins) {
    TempTree tree;
    const DefaultsStore defaults(tree.path(QStringLiteral("defaults")));
    const QString key = QStringLiteral("k");
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    {
        DefaultsWriter writer(defaults);
        // Holds the writing thread until the queue below is in place.
        writer.writeLater(QStringLiteral("other"), [&] {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            return QByteArray("other");
        });
        writer.writeLater(key, [] { return QByteArray("first"); });
        writer.writeLater(key, [] { return QByteArray("second"); });
        {
            const std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        writer.waitForWrites();
        EXPECT_EQ(defaults.data(key), QByteArray("second"));
        writer.writeLater(key, [] { return QByteArray("later"); });
    }
    EXPECT_EQ(defaults.data(key), QByteArray("later"));
    EXPECT_EQ(defaults.data(QStringLiteral("other")), QByteArray("other"));
}

// Each write is reported from the writing thread with its number, a failure with its reason; a value
// that replaced a waiting one reports the newer number.
TEST(DefaultsWriter, WritesAreReported) {
    TempTree tree;
    const DefaultsStore defaults(tree.path(QStringLiteral("defaults")));
    const QString blocked = QStringLiteral("blocked");
    tree.makeFolder(QStringLiteral("defaults/blocked.json"));  // where the value's file would be
    std::mutex mutex;
    QStringList reports;
    {
        DefaultsWriter writer(defaults, [&](const QString& key, quint64 write, const std::optional<QString>& failure) {
            const std::lock_guard lock(mutex);
            reports << QStringLiteral("%1 %2 %3").arg(key).arg(write).arg(failure ? "failed" : "written");
        });
        const quint64 first = writer.writeLater(blocked, [] { return QByteArray("later"); });
        writer.waitForWrites();
        const quint64 second = writer.writeLater(QStringLiteral("open"), [] { return QByteArray("open"); });
        EXPECT_LT(first, second);
    }
    EXPECT_EQ(reports, (QStringList{"blocked 1 failed", "open 2 written"}));
    EXPECT_EQ(defaults.data(QStringLiteral("open")), QByteArray("open"));
}

}  // namespace
