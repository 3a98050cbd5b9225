/*
 * Turns each browser service call into a recorded Call that blocks its worker thread until the
 * test answers it by index or it is cancelled. Every override builds a Call and passes it to
 * await, which appends a Pending entry under m_mutex, so indices follow arrival order. The test
 * reads calls with callCount and call, releases them with answer or fail, and ends the rest with
 * cancelAll. Each override then reads its result out of the Answer, mostly from the first url.
 */
#include "viewmodels/FakeBrowserServices.h"

#include "core/base/CancellationError.h"

int FakeBrowserServices::callCount() const {
    std::lock_guard lock(m_mutex);
    return int(m_calls.size());
}

// at() checks the index, so asking for a call that has not arrived yet throws std::out_of_range
// instead of reading past the end.
FakeBrowserServices::Call FakeBrowserServices::call(int index) const {
    std::lock_guard lock(m_mutex);
    return m_calls.at(index).call;
}

void FakeBrowserServices::answer(int index, Answer answer) {
    std::lock_guard lock(m_mutex);
    // A later answer replaces an earlier one; the notify wakes the waiting worker so it rechecks
    // its entry.
    m_calls.at(index).answer = std::move(answer);
    m_changed.notify_all();
}

bool FakeBrowserServices::isCancelled(int index) const {
    std::lock_guard lock(m_mutex);
    return m_calls.at(index).cancelled;
}

void FakeBrowserServices::cancelAll() {
    std::lock_guard lock(m_mutex);
    // Closing makes every later call start out cancelled, so nothing can block after teardown.
    m_closed = true;
    // Only calls still without an answer become cancelled; one already answered but not yet woken
    // keeps its answer.
    for (Pending& pending : m_calls) pending.cancelled = pending.cancelled || !pending.answer;
    m_changed.notify_all();
}

FakeBrowserServices::Answer FakeBrowserServices::await(Call call, const CancellationToken& token) const {
    size_t index = 0;
    {
        std::lock_guard lock(m_mutex);
        // The index is the entry's position, taken under the lock before the push; the vector may
        // grow and move, so the worker keeps the index, never a reference.
        index = m_calls.size();
        m_calls.push_back({std::move(call), std::nullopt, m_closed});
        m_changed.notify_all();
    }
    // Registered without the lock: it runs at once when the token is already cancelled.
    const CancellationToken::Registration registration = token.onCancel([this, index] {
        std::lock_guard lock(m_mutex);
        m_calls[index].cancelled = true;
        m_changed.notify_all();
    });
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_calls[index].answer || m_calls[index].cancelled; });
    // Cancellation is checked first, so a call that is both answered and cancelled throws
    // CancellationError.
    if (m_calls[index].cancelled) throw CancellationError();
    // The answer is copied out before unlocking, since another call may grow m_calls afterwards.
    Answer answer = *m_calls[index].answer;
    lock.unlock();
    // A scripted error is rethrown only after the lock is released.
    if (answer.error) std::rethrow_exception(answer.error);
    return answer;
}

QList<ArchivePreviewEntry> FakeBrowserServices::previewEntries(const QString& archivePath,
                                                               const std::optional<QString>& password,
                                                               const CancellationToken& token) {
    return await({QStringLiteral("list"), archivePath, password, {}, {}, {}}, token).entries;
}

bool FakeBrowserServices::isEncrypted(const QString& archivePath, const CancellationToken& token) const {
    // value(0) yields an empty string when no url was given, so an empty url list reads as not
    // encrypted.
    return await({QStringLiteral("encrypted"), archivePath, std::nullopt, {}, {}, {}}, token).urls.value(0) ==
           QStringLiteral("yes");
}

std::optional<QString> FakeBrowserServices::firstOpeningPassword(const QString& archivePath,
                                                                 const QStringList& candidates,
                                                                 const CancellationToken& token) const {
    const QStringList urls =
        await({QStringLiteral("probe"), archivePath, std::nullopt, candidates, {}, {}}, token).urls;
    if (urls.isEmpty()) return std::nullopt;
    return urls.first();
}

ArchivePasswordProbe::EntryTest FakeBrowserServices::testFirstEncryptedEntry(const QString& archivePath,
                                                                             const QString& password,
                                                                             const CancellationToken& token) {
    const QString outcome =
        await({QStringLiteral("test"), archivePath, password, {}, {}, {}}, token).urls.value(0);
    if (outcome == QStringLiteral("decrypts")) return ArchivePasswordProbe::EntryTest::decrypts;
    if (outcome == QStringLiteral("wrong")) return ArchivePasswordProbe::EntryTest::wrong;
    // Any other first url, or none, counts as unproven.
    return ArchivePasswordProbe::EntryTest::unproven;
}

QString FakeBrowserServices::extractedPreviewFile(const ArchivePreviewEntry& entry,
                                                  const QString& archivePath,
                                                  const std::optional<QString>& password,
                                                  const CancellationToken& token) {
    return await({QStringLiteral("preview"), archivePath, password, {entry.path}, {}, {}}, token)
        .urls.value(0);
}

OperationOutputs FakeBrowserServices::extractEntries(const QList<ArchivePreviewEntry>& entries,
                                                     const QString& archivePath, const QString& destination,
                                                     const std::optional<QString>& password,
                                                     const CancellationToken& token) {
    QStringList paths;
    for (const ArchivePreviewEntry& entry : entries) paths << entry.path;
    const Answer answer =
        await({QStringLiteral("extractEntries"), archivePath, password, paths, destination, {}}, token);
    return {answer.urls, {}, answer.renamedCount};
}

QString FakeBrowserServices::addFiles(const QStringList& filePaths, const QString& archivePath,
                                      const std::optional<QString>& password, const CancellationToken& token,
                                      const std::optional<ArchiveIdentity>&) {
    return await({QStringLiteral("add"), archivePath, password, filePaths, {}, {}}, token).urls.value(0);
}

QString FakeBrowserServices::deleteEntries(const QList<ArchivePreviewEntry>& entries,
                                           const QString& archivePath, const std::optional<QString>& password,
                                           const CancellationToken& token,
                                           const std::optional<ArchiveIdentity>&) {
    QStringList paths;
    for (const ArchivePreviewEntry& entry : entries) paths << entry.path;
    return await({QStringLiteral("delete"), archivePath, password, paths, {}, {}}, token).urls.value(0);
}

OperationOutputs FakeBrowserServices::extract(const QStringList& filePaths, const QString& destinationRoot,
                                              const ExtractionPasswords& passwords, const AppSettings&, int,
                                              const CancellationToken& token) {
    const Answer answer = await(
        {QStringLiteral("extract"), {}, passwords.value(0), filePaths, destinationRoot, passwords}, token);
    // The answer's failures are passed through as the batch's outcomes.
    return {answer.urls, {}, answer.renamedCount, answer.failures};
}
