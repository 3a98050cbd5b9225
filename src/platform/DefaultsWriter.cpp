/*
 * Runs one writing thread, started by the constructor, that takes queued values under
 * m_queueMutex, encodes and writes each with the lock released, and hands the outcome to the
 * report callback. writeLater numbers each request and merges it into a waiting entry of the same
 * key. waitForWrites sleeps on m_idle until nothing waits and nothing is being written. The
 * destructor sets m_stopping and joins once the queue has drained.
 */
#include "platform/DefaultsWriter.h"

#include <algorithm>

DefaultsWriter::DefaultsWriter(DefaultsStore defaults, WriteReport report)
    : m_defaults(std::move(defaults)), m_report(std::move(report)), m_thread([this] { run(); }) {}

DefaultsWriter::~DefaultsWriter() {
    {
        const std::lock_guard queueLock(m_queueMutex);
        m_stopping = true;
    }
    m_queueChanged.notify_one();
    m_thread.join();
}

quint64 DefaultsWriter::writeLater(const QString& key, Encoder encode) {
    quint64 write = 0;
    {
        const std::lock_guard queueLock(m_queueMutex);
        // The number is taken before the merge, so a replacement carries a higher number than the
        // value it replaces.
        write = ++m_lastWrite;
        const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                          [&](const Waiting& entry) { return entry.key == key; });
        if (waiting != m_waiting.end()) {
            // The entry keeps its place in the queue: with tasks #3 and history #4 waiting, a new
            // tasks value becomes #5 but is still written first.
            waiting->write = write;
            waiting->encode = std::move(encode);
        } else {
            m_waiting.append({key, write, std::move(encode)});
        }
    }
    m_queueChanged.notify_one();
    return write;
}

void DefaultsWriter::waitForWrites() {
    std::unique_lock queueLock(m_queueMutex);
    m_idle.wait(queueLock, [this] { return m_waiting.isEmpty() && !m_writing; });
}

bool DefaultsWriter::takeNext(Waiting& next) {
    const std::lock_guard queueLock(m_queueMutex);
    if (m_waiting.isEmpty()) return false;
    next = m_waiting.takeFirst();
    // Set under the same lock as the take, so waitForWrites never sees an empty queue while a
    // value is between the queue and its write.
    m_writing = true;
    return true;
}

void DefaultsWriter::run() {
    while (true) {
        {
            std::unique_lock queueLock(m_queueMutex);
            m_queueChanged.wait(queueLock, [this] { return m_stopping || !m_waiting.isEmpty(); });
            // Stops only once the queue is empty, so the destructor's join waits for every value
            // still waiting.
            if (m_stopping && m_waiting.isEmpty()) return;
        }
        Waiting next;
        if (!takeNext(next)) continue;
        // A failed write leaves the stored value as it was; the next write of the key tries again.
        const std::optional<QString> failure = m_defaults.write(next.key, next.encode());
        if (m_report) m_report(next.key, next.write, failure);
        {
            const std::lock_guard queueLock(m_queueMutex);
            m_writing = false;
        }
        m_idle.notify_all();
    }
}
