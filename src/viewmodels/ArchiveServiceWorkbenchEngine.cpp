/*
 * Adapts ArchiveService and ArchivePasswordProbe to the workbench engine calls. Each method
 * forwards its arguments unchanged; only extract converts the AppSettings into extraction options
 * first. Encryption checks and password searches go to the probe's static functions, while
 * extraction and both kinds of compression go to m_service, so every call in this file is routed
 * to one of these two.
 */
#include "viewmodels/ArchiveServiceWorkbenchEngine.h"

#include "core/engine/ArchiveService.h"
#include "core/engine/extract/ArchivePasswordProbe.h"
#include "viewmodels/ExtractionSettings.h"

OperationOutputs ArchiveServiceWorkbenchEngine::extract(const QStringList& fileURLs,
                                                        const QString& destinationRootURL,
                                                        const ExtractionPasswords& passwords,
                                                        const AppSettings& settings, int threadCount,
                                                        const CancellationToken& token) {
    // The settings are turned into options here, on whatever thread calls extract; the thread
    // count and token pass through as given.
    return m_service.extract(fileURLs, destinationRootURL, passwords, extractionOptions(settings),
                             threadCount, token);
}

bool ArchiveServiceWorkbenchEngine::isEncrypted(const QString& fileURL, const CancellationToken& token) {
    // Needs no service state; the probe works from the file path alone.
    return ArchivePasswordProbe::isEncrypted(fileURL, token);
}

std::optional<QString> ArchiveServiceWorkbenchEngine::firstOpeningPassword(const QString& fileURL,
                                                                           const QStringList& candidates,
                                                                           const CancellationToken& token) {
    // The candidates are passed in the caller's order, and the probe returns the first one that
    // opens the archive.
    return ArchivePasswordProbe::firstOpeningPassword(fileURL, candidates, token);
}

QString ArchiveServiceWorkbenchEngine::compressSingle(const QStringList& files, const QString& destinationURL,
                                                      CompressionFormat format, CompressionLevel level,
                                                      const std::optional<QString>& password, int threadCount,
                                                      bool excludeHiddenFiles,
                                                      const ProgressHandler& progressHandler,
                                                      const CancellationToken& token) {
    // Progress reports and cancellation are those of the caller.
    return m_service.compressSingle(files, destinationURL, format, level, password, threadCount,
                                    excludeHiddenFiles, progressHandler, token);
}

SplitCompressionResult ArchiveServiceWorkbenchEngine::compressSplit(const SplitCompressionRequest& request,
                                                                    const ProgressHandler& progressHandler,
                                                                    const CancellationToken& token) {
    // The whole split request goes through as one value.
    return m_service.compressSplit(request, progressHandler, token);
}
