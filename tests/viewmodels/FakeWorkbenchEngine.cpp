/*
 * Fake archive engine for workbench tests. Every operation first records a Call, then finish plays
 * the scripted behaviour in order: progress fractions, then blocking until cancelled, then a
 * scripted error. Results are derived from the inputs, and compressions create empty files so that
 * later calls and the tests see them on disk. Setters, accessors and workers share m_mutex because
 * the engine runs on worker threads while the test reads and scripts it.
 */
#include "viewmodels/FakeWorkbenchEngine.h"

#include "core/base/CancellationError.h"
#include "core/engine/compress/CompressionTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

// Only the file's existence matters; it is created empty, or truncated, and closed when file
// leaves scope.
void touch(const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

}  // namespace

void FakeWorkbenchEngine::setProgress(QList<double> fractions) {
    QMutexLocker lock(&m_mutex);
    m_progress = std::move(fractions);
}

void FakeWorkbenchEngine::setError(std::exception_ptr error) {
    QMutexLocker lock(&m_mutex);
    m_error = std::move(error);
}

void FakeWorkbenchEngine::setBlocksUntilCancelled(bool blocks) {
    QMutexLocker lock(&m_mutex);
    m_blocks = blocks;
}

void FakeWorkbenchEngine::setSplitOutputNames(std::function<QStringList(const QString&)> names) {
    QMutexLocker lock(&m_mutex);
    m_splitOutputNames = std::move(names);
}

void FakeWorkbenchEngine::setOpeningPassword(std::optional<QString> password) {
    QMutexLocker lock(&m_mutex);
    m_openingPassword = std::move(password);
}

bool FakeWorkbenchEngine::isEncrypted(const QString&, const CancellationToken&) const {
    QMutexLocker lock(&m_mutex);
    // An archive counts as encrypted exactly when an opening password is scripted, whatever its
    // path.
    return m_openingPassword.has_value();
}

std::optional<QString> FakeWorkbenchEngine::firstOpeningPassword(const QString&,
                                                                 const QStringList& candidates,
                                                                 const CancellationToken&) const {
    QMutexLocker lock(&m_mutex);
    // The match is exact: a candidate of " typed" does not open an archive whose password is
    // "typed".
    if (!m_openingPassword || !candidates.contains(*m_openingPassword)) return std::nullopt;
    return m_openingPassword;
}

QList<FakeWorkbenchEngine::Call> FakeWorkbenchEngine::calls() const {
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

ProgressHandler FakeWorkbenchEngine::lastProgressHandler() const {
    QMutexLocker lock(&m_mutex);
    return m_lastProgressHandler;
}

int FakeWorkbenchEngine::blockedCalls() const {
    QMutexLocker lock(&m_mutex);
    return m_blockedCalls;
}

// Recording comes before finish so that a call that blocks or throws is still visible in calls().
void FakeWorkbenchEngine::record(const Call& call) const {
    QMutexLocker lock(&m_mutex);
    m_calls.append(call);
}

void FakeWorkbenchEngine::finish(const ProgressHandler& progressHandler,
                                 const CancellationToken& token) const {
    QMutexLocker lock(&m_mutex);
    // An empty handler, as extract passes, leaves the previous handler in place.
    if (progressHandler) m_lastProgressHandler = progressHandler;
    const QList<double> progress = m_progress;
    const std::exception_ptr error = m_error;
    const bool blocks = m_blocks;
    // The script is copied and the lock dropped before calling the handler, so a handler that
    // calls back into the engine cannot deadlock on the mutex.
    lock.unlock();

    if (progressHandler) {
        for (double fraction : progress) progressHandler(fraction);
    }
    if (blocks) {
        // The wake callback takes the same mutex, so a cancel cannot fall between the isCancelled
        // check and the wait and be missed.
        const auto registration = token.onCancel([this] {
            QMutexLocker wake(&m_mutex);
            m_cancelled.wakeAll();
        });
        lock.relock();
        // blockedCalls lets a test wait until a call is parked here.
        ++m_blockedCalls;
        while (!token.isCancelled()) m_cancelled.wait(&m_mutex);
        --m_blockedCalls;
        lock.unlock();
        // A blocked call always ends in CancellationError; a scripted error is never reached.
        throw CancellationError();
    }
    if (error) std::rethrow_exception(error);
}

OperationOutputs FakeWorkbenchEngine::extract(const QStringList& filePaths, const QString& destinationRoot,
                                              const ExtractionPasswords& passwords, const ExtractionOptions&,
                                              int threadCount, const CancellationToken& token) const {
    record({.operation = QStringLiteral("extract"),
            .files = filePaths,
            .destination = destinationRoot,
            .password = passwords.value(0),
            .threadCount = threadCount});
    finish({}, token);
    QStringList outputs;
    for (const QString& file : filePaths)
        outputs << QDir(destinationRoot).filePath(QFileInfo(file).baseName());
    QMutexLocker lock(&m_mutex);
    // The untrashed list is returned whatever archives were extracted.
    return {outputs, m_untrashed};
}

void FakeWorkbenchEngine::setUntrashed(QStringList archives) {
    QMutexLocker lock(&m_mutex);
    m_untrashed = std::move(archives);
}

QString FakeWorkbenchEngine::compressSingle(const QStringList& files, const QString& destination,
                                            CompressionFormat format, CompressionLevel,
                                            const std::optional<QString>& password, int threadCount, bool,
                                            const ProgressHandler& progressHandler,
                                            const CancellationToken& token) const {
    record({.operation = QStringLiteral("compressSingle"),
            .files = files,
            .destination = destination,
            .password = password,
            .threadCount = threadCount});
    // The engine's naming: the next free name when the one asked for is taken.
    QString archive = destination;
    // Numbers 1, 2, ... are tried until a name is free; isSymLink also counts a dangling link,
    // which exists() reports as missing.
    for (int number = 1; QFileInfo::exists(archive) || QFileInfo(archive).isSymLink(); ++number) {
        archive = QFileInfo(destination).path() + QLatin1Char('/') +
                  CompressionTarget::numberedName(QFileInfo(destination).fileName(),
                                                  CompressionFormats::fileExtension(format), number);
    }
    // Creating the file makes a repeated compression to the same destination pick the next number.
    touch(archive);
    finish(progressHandler, token);
    return archive;
}

SplitCompressionResult FakeWorkbenchEngine::compressSplit(const SplitCompressionRequest& request,
                                                          const ProgressHandler& progressHandler,
                                                          const CancellationToken& token) const {
    const QString& baseName = request.baseName;
    record({.operation = QStringLiteral("compressSplit"),
            .files = request.files,
            .destination = request.destinationDirectoryURL,
            .baseName = baseName,
            .password = request.password,
            .threadCount = request.threadCount,
            .overwriteExisting = request.overwriteExisting,
            .splitSizeBytes = request.splitSizeBytes});
    QMutexLocker lock(&m_mutex);
    // Without a scripted naming function, a zip gives one baseName.zip and any other format gives
    // one baseName.7z.001 volume.
    const QStringList names =
        m_splitOutputNames
            ? m_splitOutputNames(baseName)
            : QStringList{baseName + (request.format == CompressionFormat::zip ? QStringLiteral(".zip")
                                                                               : QStringLiteral(".7z.001"))};
    lock.unlock();
    SplitCompressionResult result;
    for (const QString& name : names) {
        const QString path = QDir(request.destinationDirectoryURL).filePath(name);
        touch(path);
        result.outputURLs << path;
    }
    // Validation is reported as passed exactly when it was requested.
    result.validationPassed = request.validateAfterCompletion;
    finish(progressHandler, token);
    return result;
}
