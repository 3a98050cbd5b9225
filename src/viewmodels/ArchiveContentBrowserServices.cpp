/*
 * Connects an archive browser window's operations to the engine. Listing, preview extraction,
 * entry extraction, adding files and deleting entries go to m_previewService. The password checks
 * call ArchivePasswordProbe's static functions. Whole-archive extraction goes to m_archiveService
 * after the settings are turned into extraction options. Each method is a single forwarding call
 * that passes the token unchanged, so cancellation and thrown errors reach the caller as the
 * engine produces them.
 */
#include "viewmodels/ArchiveContentBrowserServices.h"

#include "core/content/ArchivePreviewService.h"
#include "core/engine/ArchiveService.h"
#include "viewmodels/ExtractionSettings.h"

QList<ArchivePreviewEntry> ArchiveContentBrowserServices::previewEntries(
    const QString& archivePath, const std::optional<QString>& password, const CancellationToken& token) {
    return m_previewService.previewEntries(archivePath, password, token);
}

// Needs no member state, which is why this and firstOpeningPassword can be const.
bool ArchiveContentBrowserServices::isEncrypted(const QString& archivePath,
                                                const CancellationToken& token) const {
    return ArchivePasswordProbe::isEncrypted(archivePath, token);
}

std::optional<QString> ArchiveContentBrowserServices::firstOpeningPassword(
    const QString& archivePath, const QStringList& candidates, const CancellationToken& token) const {
    return ArchivePasswordProbe::firstOpeningPassword(archivePath, candidates, token);
}

// Answers from the first encrypted entry only, so the whole archive is not read to test a
// password.
ArchivePasswordProbe::EntryTest ArchiveContentBrowserServices::testFirstEncryptedEntry(
    const QString& archivePath, const QString& password, const CancellationToken& token) {
    return ArchivePasswordProbe::testFirstEncryptedEntry(archivePath, password, token);
}

QString ArchiveContentBrowserServices::extractedPreviewFile(const ArchivePreviewEntry& entry,
                                                            const QString& archivePath,
                                                            const std::optional<QString>& password,
                                                            const CancellationToken& token) {
    return m_previewService.extractedPreviewFile(entry, archivePath, password, token);
}

OperationOutputs ArchiveContentBrowserServices::extractEntries(const QList<ArchivePreviewEntry>& entries,
                                                               const QString& archivePath,
                                                               const QString& destination,
                                                               const std::optional<QString>& password,
                                                               const CancellationToken& token) {
    return m_previewService.extractEntries(entries, archivePath, destination, password, token);
}

// listed passes through unchanged, so the preview service edits only the archive file the window
// listed.
QString ArchiveContentBrowserServices::addFiles(const QStringList& filePaths, const QString& archivePath,
                                                const std::optional<QString>& password,
                                                const CancellationToken& token,
                                                const std::optional<ArchiveIdentity>& listed) {
    return m_previewService.addFiles(filePaths, archivePath, password, token, listed);
}

QString ArchiveContentBrowserServices::deleteEntries(const QList<ArchivePreviewEntry>& entries,
                                                     const QString& archivePath,
                                                     const std::optional<QString>& password,
                                                     const CancellationToken& token,
                                                     const std::optional<ArchiveIdentity>& listed) {
    return m_previewService.deleteEntries(entries, archivePath, password, token, listed);
}

OperationOutputs ArchiveContentBrowserServices::extract(const QStringList& filePaths,
                                                        const QString& destinationRoot,
                                                        const ExtractionPasswords& passwords,
                                                        const AppSettings& settings, int threadCount,
                                                        const CancellationToken& token) {
    // extractionOptions converts the app settings here, per call, so settings changed between
    // calls take effect on the next extraction.
    return m_archiveService.extract(filePaths, destinationRoot, passwords, extractionOptions(settings),
                                    threadCount, token);
}
