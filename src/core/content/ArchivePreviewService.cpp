/*
 * Every operation hands its arguments unchanged to one of three members: listing calls to
 * m_listing, extraction calls to m_extraction, and adding and deleting to m_editing. Nothing is
 * checked or added on the way, so whatever a member returns or throws reaches the caller as it is.
 */
#include "core/content/ArchivePreviewService.h"

#include "core/content/PreviewToolRuns.h"

QList<ArchivePreviewEntry> ArchivePreviewService::previewEntries(const QString& archiveURL,
                                                                 const std::optional<QString>& password,
                                                                 const CancellationToken& token) const {
    return m_listing.previewEntries(archiveURL, password, token);
}

// Takes no password or token. An empty result means no rows could be read without a tool, not that
// an error occurred.
std::optional<QList<ArchivePreviewEntry>> ArchivePreviewService::fastPreviewEntriesIfAvailable(
    const QString& archiveURL) const {
    return m_listing.fastPreviewEntriesIfAvailable(archiveURL);
}

QString ArchivePreviewService::extractedPreviewFile(const ArchivePreviewEntry& entry,
                                                    const QString& archiveURL,
                                                    const std::optional<QString>& password,
                                                    const CancellationToken& token) const {
    return m_extraction.extractedPreviewFile(entry, archiveURL, password, token);
}

// destinationURL goes through as given; per the header, the extraction creates it when it is
// missing.
OperationOutputs ArchivePreviewService::extractEntries(const QList<ArchivePreviewEntry>& entries,
                                                       const QString& archiveURL,
                                                       const QString& destinationURL,
                                                       const std::optional<QString>& password,
                                                       const CancellationToken& token) const {
    return m_extraction.extractEntries(entries, archiveURL, destinationURL, password, token);
}

// listed is passed on so the edit can refuse a file other than the one the caller listed.
QString ArchivePreviewService::addFiles(const QStringList& fileURLs, const QString& archiveURL,
                                        const std::optional<QString>& password,
                                        const CancellationToken& token,
                                        const std::optional<ArchiveIdentity>& listed) const {
    return m_editing.addFiles(fileURLs, archiveURL, password, token, listed);
}

QString ArchivePreviewService::deleteEntries(const QList<ArchivePreviewEntry>& entries,
                                             const QString& archiveURL,
                                             const std::optional<QString>& password,
                                             const CancellationToken& token,
                                             const std::optional<ArchiveIdentity>& listed) const {
    return m_editing.deleteEntries(entries, archiveURL, password, token, listed);
}

// Static, so it can be called without a service: it applies the same path rule that
// PreviewToolRuns uses for entries.
QString ArchivePreviewService::safeRelativePath(const QString& path) {
    return PreviewToolRuns::safeRelativePath(path);
}
