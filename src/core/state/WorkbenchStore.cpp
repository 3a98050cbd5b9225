/*
 * Keeps the workbench's task list, history and notifications in memory and stores each as a
 * compact JSON array under its own defaults key, through writes queued on m_writer. Each change
 * builds a new list, installs it through a setter that emits the matching changed signal, then
 * queues a write; progress reports instead edit the task in place and are throttled by a
 * single-shot timer. Each write's outcome comes back by a queued call on this object's thread: a
 * failure undoes removals (task deletion, history clearing) waiting on that write or an earlier
 * one and emits saveFailed. Construction loads the three lists, keeps undecodable stored values
 * aside, and then cancels tasks left running by the previous run.
 */
#include "core/state/WorkbenchStore.h"

#include "core/base/JsonFields.h"
#include "core/base/UnicodeText.h"
#include "core/state/TaskCancellationCenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kTasksKey = QStringLiteral("workbenchTasks");
const QString kHistoryKey = QStringLiteral("workbenchHistory");
const QString kNotificationsKey = QStringLiteral("workbenchNotifications");

constexpr int kNotificationTextLimit = 240;
// Running tasks report progress clamped to this range, so a live task never shows 0 or full; only
// completeTask stores 1.
constexpr double kLowestReportedProgress = 0.01;
constexpr double kHighestReportedProgress = 0.98;

// Line feeds and tabs become blanks, the ends are trimmed, and a text longer than the limit (in
// user-perceived characters) is cut and marked with "...".
QString cleanedNotificationText(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text = text.trimmed();
    bool truncated = false;
    // The limit counts graphemes, not UTF-16 units: a 300-grapheme text keeps 240 and gains "...",
    // 243 in all; a 240-grapheme text is returned unchanged.
    const QString kept = UnicodeText::leadingGraphemes(text, kNotificationTextLimit, &truncated);
    return truncated ? kept + QStringLiteral("...") : kept;
}

// What a task's notification says: its name, then its message, the name once where the message
// already begins with it, as the failure of one archive of several does ("a.zip：<reason>").
QString namedMessage(const QString& name, const QString& message) {
    // The separator is a full-width colon: for name "a.zip", message "x" becomes "a.zip：x", while
    // "a.zip：x" is kept as it is.
    const QString named = name + QStringLiteral(u"：");
    return message.startsWith(named) ? message : named + message;
}

// A progress that is not a number would be written as JSON null, and the whole task list would then
// fail to decode at the next start.
double storableProgress(double progress) { return std::isfinite(progress) ? progress : 0; }

// The minimum and maximum ignore a not-a-number operand, so such a report lands on the upper bound.
double reportedProgress(double progress) {
    // Worked values: 1.5 gives 0.98, 0.5 stays 0.5, and -3 or 0 give 0.01.
    const double capped =
        std::isnan(progress) ? kHighestReportedProgress : std::min(progress, kHighestReportedProgress);
    return std::max(capped, kLowestReportedProgress);
}

template <typename Record>
QByteArray encoded(const QList<Record>& records) {
    return JsonFields::encodeArray(
        records, [](const Record& record) { return record.toJson(); }, QJsonDocument::Compact);
}

template <typename Record>
QList<Record> firstRecords(const QList<Record>& records, qsizetype limit) {
    // Lists are kept newest first (records are prepended), so the head is what survives the limit.
    return records.size() > limit ? records.first(limit) : records;
}

}  // namespace

// The writer's callback goes through reportWrite, which defers the handling to this object's event
// loop.
WorkbenchStore::WorkbenchStore(DefaultsStore defaults, Clock clock, QObject* parent)
    : QObject(parent),
      m_defaults(std::move(defaults)),
      m_writer(m_defaults, [this](const QString& key, quint64 write, const std::optional<QString>& failure) {
          reportWrite(key, write, failure);
      }),
      m_clock(std::move(clock)) {
    m_progressWrite.setSingleShot(true);
    // Fires at the end of a throttle wait and writes the task list with its latest progress.
    connect(&m_progressWrite, &QTimer::timeout, this, &WorkbenchStore::writeTasksLater);
    // Started here so a progress report arriving within the first interval after construction also
    // waits for the interval's end.
    m_sinceWrite.start();
    // Loading must come first: clearInterruptedTasks works on the tasks just read.
    load();
    clearInterruptedTasks();
}

// The writer's end then writes what waits before it returns.
WorkbenchStore::~WorkbenchStore() {
    // A throttled progress write still pending is queued now, or the last progress would not be
    // stored.
    if (m_progressWrite.isActive()) writeTasksLater();
}

QString WorkbenchStore::tasksFilePath() const { return m_defaults.filePath(kTasksKey); }

int WorkbenchStore::unreadNotificationCount() const {
    return static_cast<int>(std::count_if(m_notifications.cbegin(), m_notifications.cend(),
                                          [](const AppNotificationItem& item) { return !item.isRead; }));
}

void WorkbenchStore::addTask(const ArchiveTask& task) {
    ArchiveTask added = task;
    // Progress goes through storableProgress, not the report clamp, so a new task may start at any
    // finite value.
    added.progress = storableProgress(task.progress);
    QList<ArchiveTask> tasks = m_tasks;
    tasks.prepend(added);
    setTasks(std::move(tasks));
    writeTasksLater();
    // The title is the kind's name plus the started wording; the message is the task name.
    addNotification(ArchiveActivityKinds::title(task.kind) + QStringLiteral(u"任务已开始"), task.name);
}

void WorkbenchStore::updateTaskProgress(const QUuid& id, double progress,
                                        const std::optional<QString>& message) {
    const qsizetype index = taskIndex(id);
    // Unknown ids and tasks no longer running are ignored, so a report arriving after pause,
    // cancel or completion changes nothing.
    if (index < 0 || m_tasks[index].status != ArchiveActivityStatus::running) return;
    // In place: copying thousands of records for every report is what made reports slow.
    ArchiveTask& task = m_tasks[index];
    task.progress = reportedProgress(progress);
    task.updatedAt = m_clock();
    if (message) task.message = *message;
    Q_EMIT tasksChanged();
    // Throttled, unlike the other changes, which each queue a write at once.
    scheduleProgressWrite();
}

void WorkbenchStore::updateTaskMetadata(const QUuid& id, const ArchiveTaskMetadata& metadata) {
    const qsizetype index = taskIndex(id);
    if (index < 0) return;
    QList<ArchiveTask> tasks = m_tasks;
    tasks[index].metadata = metadata;
    tasks[index].updatedAt = m_clock();
    setTasks(std::move(tasks));
    writeTasksLater();
}

void WorkbenchStore::updateTaskSizeDescription(const QUuid& id, const QString& sizeDescription) {
    const qsizetype index = taskIndex(id);
    if (index < 0) return;
    QList<ArchiveTask> tasks = m_tasks;
    tasks[index].sizeDescription = sizeDescription;
    setTasks(std::move(tasks));
    writeTasksLater();
}

void WorkbenchStore::updateTask(const QUuid& id, ArchiveActivityStatus status, double progress,
                                const QString& message) {
    const qsizetype index = taskIndex(id);
    // The running check also makes a second final call a no-op, so a finished task enters history
    // and notifications once.
    if (index < 0 || m_tasks[index].status != ArchiveActivityStatus::running) return;
    const QDateTime now = m_clock();
    QList<ArchiveTask> tasks = m_tasks;
    ArchiveTask& task = tasks[index];
    task.status = status;
    task.progress = storableProgress(progress);
    task.updatedAt = now;
    task.message = message;
    // Copied before the list is moved into m_tasks, since `task` refers into the moved list.
    const ArchiveTask changed = task;
    setTasks(std::move(tasks));
    writeTasksLater();
    // Only a change away from running is recorded in history and announced.
    if (status == ArchiveActivityStatus::running) return;

    QList<ArchiveHistoryRecord> history = m_history;
    history.prepend({
        .id = QUuid::createUuid(),
        .fileName = changed.name,
        .path = changed.path,
        .kind = changed.kind,
        .status = status,
        .createdAt = now,
        .sizeDescription = changed.sizeDescription,
        .message = message,
        .metadata = changed.metadata,
    });
    // The new record is first, so capping drops the oldest.
    setHistory(firstRecords(history, kHistoryLimit));
    writeHistoryLater();
    addNotification(ArchiveActivityKinds::title(changed.kind) + QStringLiteral(u"任务") +
                        ArchiveActivityStatuses::title(status),
                    namedMessage(changed.name, message));
}

void WorkbenchStore::completeTask(const QUuid& id, const QString& message) {
    // Progress 1 passes storableProgress unchanged, bypassing the 0.98 cap that running reports
    // get.
    updateTask(id, ArchiveActivityStatus::completed, 1, message);
}

void WorkbenchStore::failTask(const QUuid& id, const QString& message) {
    updateTask(id, ArchiveActivityStatus::failed, 0, message);
}

void WorkbenchStore::pauseTask(const QUuid& id) {
    // Cancellation is signalled before the status changes; a paused task keeps its current
    // progress.
    TaskCancellationCenter::shared().cancel(id);
    updateTask(id, ArchiveActivityStatus::paused, taskProgress(id), QStringLiteral(u"已暂停"));
}

void WorkbenchStore::cancelTask(const QUuid& id) {
    TaskCancellationCenter::shared().cancel(id);
    updateTask(id, ArchiveActivityStatus::cancelled, 0, QStringLiteral(u"已取消"));
}

void WorkbenchStore::pauseAllRunningTasks() {
    QList<QUuid> running;
    for (const ArchiveTask& task : m_tasks) {
        // Ids are gathered first because each updateTask below replaces m_tasks, which must not
        // happen while it is being iterated.
        if (task.status == ArchiveActivityStatus::running) running << task.id;
    }
    TaskCancellationCenter::shared().cancelAll(running);
    for (const QUuid& id : running) {
        updateTask(id, ArchiveActivityStatus::paused, taskProgress(id), QStringLiteral(u"已暂停"));
    }
}

void WorkbenchStore::deleteTask(const QUuid& id) {
    const qsizetype index = taskIndex(id);
    if (index < 0) return;
    const ArchiveActivityStatus status = m_tasks[index].status;
    // Running and failed tasks cannot be deleted; only finished-otherwise ones can.
    if (status == ArchiveActivityStatus::running || status == ArchiveActivityStatus::failed) return;
    removeTasks([&](const ArchiveTask& task) { return task.id == id; });
}

void WorkbenchStore::clearCompletedTasks() {
    removeTasks([](const ArchiveTask& task) { return task.status == ArchiveActivityStatus::completed; });
}

// Undone by putting each record back where it was, among whatever came or went meanwhile.
void WorkbenchStore::removeTasks(const std::function<bool(const ArchiveTask&)>& removed) {
    QList<std::pair<qsizetype, ArchiveTask>> taken;
    QList<ArchiveTask> kept;
    kept.reserve(m_tasks.size());
    for (qsizetype index = 0; index < m_tasks.size(); ++index) {
        if (removed(m_tasks[index])) {
            taken.append({index, m_tasks[index]});
        } else {
            kept.append(m_tasks[index]);
        }
    }
    // Nothing matched: no write is queued and no undo is recorded.
    if (taken.isEmpty()) return;
    setTasks(std::move(kept));
    // The write queued below carries the current progress, so a pending progress write is dropped
    // and the interval counted anew.
    m_progressWrite.stop();
    m_sinceWrite.restart();
    const quint64 write = writeLater(m_tasks, kTasksKey);
    // The undo is tied to this write's number; settleRemovals runs it if this write or a later one
    // for the key fails.
    m_unsavedRemovals.append({kTasksKey, write, [this, taken] {
                                  QList<ArchiveTask> tasks = m_tasks;
                                  for (const auto& [index, task] : taken) {
                                      // A task already back (same id) is skipped; the original
                                      // index is clamped: a task taken at 3 returns at 2 when the
                                      // list now holds 2.
                                      if (taskIndex(task.id) < 0) tasks.insert(std::min(index, tasks.size()), task);
                                  }
                                  setTasks(std::move(tasks));
                                  writeTasksLater();
                              }});
}

void WorkbenchStore::clearHistory() {
    if (m_history.isEmpty()) return;
    const QList<ArchiveHistoryRecord> cleared = m_history;
    setHistory({});
    const quint64 write = writeLater(m_history, kHistoryKey);
    // Records added meanwhile are newer than the ones put back.
    m_unsavedRemovals.append(
        {kHistoryKey, write, [this, cleared] {
             // Current records first, then the cleared ones, capped to the history limit.
             setHistory(firstRecords(m_history + cleared, kHistoryLimit));
             writeHistoryLater();
         }});
}

void WorkbenchStore::addNotification(const QString& title, const QString& message) {
    QList<AppNotificationItem> notifications = m_notifications;
    notifications.prepend({
        .id = QUuid::createUuid(),
        .title = cleanedNotificationText(title),
        .message = cleanedNotificationText(message),
        .createdAt = m_clock(),
        .isRead = false,
    });
    setNotifications(firstRecords(notifications, kNotificationLimit));
    writeNotificationsLater();
}

void WorkbenchStore::markAllNotificationsRead() {
    QList<AppNotificationItem> notifications = m_notifications;
    for (AppNotificationItem& item : notifications) item.isRead = true;
    setNotifications(std::move(notifications));
    writeNotificationsLater();
}

void WorkbenchStore::load() {
    // A missing, unreadable or undecodable list starts empty.
    setTasks(load<ArchiveTask>(kTasksKey).value_or(QList<ArchiveTask>{}));
    setHistory(load<ArchiveHistoryRecord>(kHistoryKey).value_or(QList<ArchiveHistoryRecord>{}));
    setNotifications(load<AppNotificationItem>(kNotificationsKey).value_or(QList<AppNotificationItem>{}));
    // Runs after loading so stored notifications meet the same length and count rules as new ones.
    normalizeStoredNotifications();
}

// What does not decode is kept aside at once; should that fail, every write of the list tries again
// first and fails until it works.
template <typename Record>
std::optional<QList<Record>> WorkbenchStore::load(const QString& key) {
    const DefaultsStore::Stored stored = m_defaults.read(key);
    // Only the task list records a read failure for later reporting.
    if (stored.readFailure && key == kTasksKey) {
        m_unreadTasks.emplace();
        m_unreadTasks->readFailure = stored.readFailure;
    }
    // No bytes, whether absent or unreadable, means nothing to decode or keep aside.
    if (!stored.bytes) return std::nullopt;
    std::optional<QList<Record>> records = JsonFields::decodeArray<Record>(*stored.bytes, &Record::fromJson);
    if (records) return records;
    const DefaultsStore::KeptCopy kept = m_defaults.keepAside(key, *stored.bytes, m_clock());
    // Remembered only when keeping fails, so keepUndecodableValue retries before each write of
    // this key.
    if (kept.failure) m_undecodable.insert(key, *stored.bytes);
    if (key == kTasksKey) {
        m_unreadTasks.emplace();
        if (kept.failure) {
            m_unreadTasks->keepFailure = kept.failure;
        } else {
            m_unreadTasks->keptCopy = kept.path;
        }
    }
    // Here `records` is empty, so the caller falls back to an empty list.
    return records;
}

// The writer encodes its own (implicitly shared) copy of the list; the next change detaches ours. The
// write's number; when the list cannot be written at all, the highest, so every removal waiting for it
// is undone.
template <typename Record>
quint64 WorkbenchStore::writeLater(const QList<Record>& records, const QString& key) {
    // While the undecodable value cannot be kept aside, nothing is written; the failure is
    // reported with the highest number so every removal waiting on this key has write ≤ it and is
    // undone.
    if (std::optional<QString> failure = keepUndecodableValue(key)) {
        constexpr quint64 kEveryWrite = std::numeric_limits<quint64>::max();
        reportWrite(key, kEveryWrite, failure);
        return kEveryWrite;
    }
    // The lambda captures its own copy of the list to encode when the writer runs it.
    return m_writer.writeLater(key, [records] { return encoded(records); });
}

// With the latest progress, so a progress write still waiting is not needed any more.
void WorkbenchStore::writeTasksLater() {
    // Stop the timer, queue the write, then restart the interval, so the next report waits a full
    // interval from now.
    m_progressWrite.stop();
    writeLater(m_tasks, kTasksKey);
    m_sinceWrite.restart();
}

void WorkbenchStore::writeHistoryLater() { writeLater(m_history, kHistoryKey); }

void WorkbenchStore::writeNotificationsLater() { writeLater(m_notifications, kNotificationsKey); }

void WorkbenchStore::reportWrite(const QString& key, quint64 write, const std::optional<QString>& failure) {
    // Queued also when called from writeLater itself: the removal's undo is appended after
    // writeLater returns, and must be registered before writeReported settles it.
    QMetaObject::invokeMethod(
        this, [this, key, write, failure] { writeReported(key, write, failure); }, Qt::QueuedConnection);
}

// A removal that came back is said each time, since the user just saw it go.
void WorkbenchStore::writeReported(const QString& key, quint64 write, const std::optional<QString>& failure) {
    // Settled before the failure check, so on success waiting removals are simply dropped.
    const bool undone = settleRemovals(key, write, failure.has_value());
    if (!failure) {
        m_failingKeys.remove(key);
        return;
    }
    // Repeated failures of one key emit once until a success clears it, except when a removal was
    // undone.
    if (m_failingKeys.contains(key) && !undone) return;
    m_failingKeys.insert(key);
    Q_EMIT saveFailed(*failure);
}

// The newest removal first, so records come back in the order they were taken.
bool WorkbenchStore::settleRemovals(const QString& key, quint64 write, bool failed) {
    bool undone = false;
    for (qsizetype index = m_unsavedRemovals.size() - 1; index >= 0; --index) {
        const UnsavedRemoval& removal = m_unsavedRemovals[index];
        // Removals tied to a later write stay: with removals at writes 4 and 6, a report for 5
        // settles only 4.
        if (removal.key != key || removal.write > write) continue;
        if (failed) {
            removal.undo();
            undone = true;
        }
        // Dropped whether undone or confirmed; each removal is settled once.
        m_unsavedRemovals.removeAt(index);
    }
    return undone;
}

std::optional<QString> WorkbenchStore::keepUndecodableValue(const QString& key) {
    const auto undecodable = m_undecodable.constFind(key);
    if (undecodable == m_undecodable.cend()) return std::nullopt;
    const DefaultsStore::KeptCopy kept = m_defaults.keepAside(key, *undecodable, m_clock());
    if (kept.failure) return kept.failure;
    // Kept aside at last: later writes of this key proceed normally.
    m_undecodable.erase(undecodable);
    return std::nullopt;
}

// At most one write a second; a report within the second waits for its end.
void WorkbenchStore::scheduleProgressWrite() {
    // A timer already waiting will write the latest progress, so this report needs nothing more.
    if (m_progressWrite.isActive()) return;
    // With a 1000 ms interval and 300 ms since the last write, the timer waits 700 ms; 1200 ms
    // since gives a negative wait and an immediate write.
    const qint64 wait = kProgressWriteIntervalMs - m_sinceWrite.elapsed();
    if (wait <= 0) {
        writeTasksLater();
    } else {
        m_progressWrite.start(static_cast<int>(wait));
    }
}

void WorkbenchStore::normalizeStoredNotifications() {
    // Caps first, then cleans; when nothing changed no write is queued, so an unchanged stored
    // list is not rewritten at start.
    QList<AppNotificationItem> notifications = firstRecords(m_notifications, kNotificationLimit);
    for (AppNotificationItem& item : notifications) {
        item.title = cleanedNotificationText(item.title);
        item.message = cleanedNotificationText(item.message);
    }
    if (notifications == m_notifications) return;
    setNotifications(std::move(notifications));
    writeNotificationsLater();
}

// Any task still marked running at load was interrupted by the last run ending, and is stored as
// cancelled with progress 0.
void WorkbenchStore::clearInterruptedTasks() {
    const QDateTime now = m_clock();
    QList<ArchiveTask> tasks = m_tasks;
    bool changed = false;
    for (ArchiveTask& task : tasks) {
        if (task.status != ArchiveActivityStatus::running) continue;
        task.status = ArchiveActivityStatus::cancelled;
        task.progress = 0;
        task.updatedAt = now;
        task.message = QStringLiteral(u"上次运行中断，任务已停止");
        changed = true;
    }
    // The setter runs even when nothing changed, so tasksChanged always fires once after loading.
    setTasks(std::move(tasks));
    if (changed) writeTasksLater();
}

double WorkbenchStore::taskProgress(const QUuid& id) const {
    const qsizetype index = taskIndex(id);
    // An unknown id yields 0, which pause then passes to updateTask, where the same id is ignored.
    return index < 0 ? 0 : m_tasks[index].progress;
}

qsizetype WorkbenchStore::taskIndex(const QUuid& id) const {
    const auto found = std::find_if(m_tasks.cbegin(), m_tasks.cend(),
                                    [&](const ArchiveTask& task) { return task.id == id; });
    // -1 marks a missing id; callers test for a negative index.
    return found == m_tasks.cend() ? -1 : std::distance(m_tasks.cbegin(), found);
}

void WorkbenchStore::setTasks(QList<ArchiveTask> tasks) {
    m_tasks = std::move(tasks);
    Q_EMIT tasksChanged();
}

void WorkbenchStore::setHistory(QList<ArchiveHistoryRecord> history) {
    m_history = std::move(history);
    Q_EMIT historyChanged();
}

void WorkbenchStore::setNotifications(QList<AppNotificationItem> notifications) {
    m_notifications = std::move(notifications);
    Q_EMIT notificationsChanged();
}
