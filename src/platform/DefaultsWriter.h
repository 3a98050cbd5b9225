#pragma once

#include "platform/DefaultsStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

// Writes values of a DefaultsStore on a thread of its own, so that encoding and writing a large value
// does not hold up the thread that changed it. Writes happen one at a time in the order asked; a value
// still waiting for its turn is replaced by a newer one of the same key. Called from one thread.
// Writes are numbered in the order asked, so a caller can tell which of its changes a report covers.
class DefaultsWriter {
public:
    using Encoder = std::function<QByteArray()>;
    // Called on the writing thread after each write: the key, the write's number (a value that replaced
    // a waiting one carries its own, higher, number) and the reason when it could not be written.
    using WriteReport =
        std::function<void(const QString& key, quint64 write, const std::optional<QString>& failure)>;

    explicit DefaultsWriter(DefaultsStore defaults, WriteReport report = {});
    // Writes what is still waiting before it returns.
    ~DefaultsWriter();
    DefaultsWriter(const DefaultsWriter&) = delete;
    DefaultsWriter& operator=(const DefaultsWriter&) = delete;

    const DefaultsStore& defaults() const { return m_defaults; }

    // Encodes and writes the value on the writing thread; the write's number. encode must not touch
    // anything the calling thread changes meanwhile: it gets its own copy of the data.
    quint64 writeLater(const QString& key, Encoder encode);

    // Blocks until nothing waits and no write is under way.
    void waitForWrites();

private:
    void run();
    // Takes the next waiting value.
    struct Waiting {
        QString key;
        quint64 write = 0;
        Encoder encode;
    };
    bool takeNext(Waiting& next);

    DefaultsStore m_defaults;
    WriteReport m_report;
    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::condition_variable m_idle;
    QList<Waiting> m_waiting;
    quint64 m_lastWrite = 0;
    bool m_writing = false;  // a value taken from m_waiting is being written
    bool m_stopping = false;
    std::thread m_thread;
};
