/*
 * Implements the browser's abstract archive interface over two services that it holds by const
 * reference. The class keeps no state of its own beyond those two references. Every operation
 * takes a cancellation token, so the caller can stop any of them: listing, password checks,
 * preview extraction, entry extraction, adding, deleting and whole-archive extraction.
 */
#pragma once

#include "viewmodels/ArchiveBrowserServices.h"

class ArchivePreviewService;
class ArchiveService;

// The browser's archive work, each call going straight to the content service or the archive service
// that does it.
class ArchiveContentBrowserServices : public ArchiveBrowserServices {
public:
    // Only references are stored, so both services must outlive this object. A temporary passed
    // here would leave the members dangling.
    ArchiveContentBrowserServices(const ArchivePreviewService& previewService,
                                  const ArchiveService& archiveService)
        : m_previewService(previewService), m_archiveService(archiveService) {}

    QList<ArchivePreviewEntry> previewEntries(const QString& archivePath,
                                              const std::optional<QString>& password,
                                              const CancellationToken& token) override;
    // The two password checks are const overrides, while listing, extraction and editing are not.
    // Every call still reaches the services only through const references.
    bool isEncrypted(const QString& archivePath, const CancellationToken& token) const override;
    std::optional<QString> firstOpeningPassword(const QString& archivePath, const QStringList& candidates,
                                                const CancellationToken& token) const override;
    ArchivePasswordProbe::EntryTest testFirstEncryptedEntry(const QString& archivePath,
                                                            const QString& password,
                                                            const CancellationToken& token) override;
    QString extractedPreviewFile(const ArchivePreviewEntry& entry, const QString& archivePath,
                                 const std::optional<QString>& password,
                                 const CancellationToken& token) override;
    OperationOutputs extractEntries(const QList<ArchivePreviewEntry>& entries, const QString& archivePath,
                                    const QString& destination, const std::optional<QString>& password,
                                    const CancellationToken& token) override;
    // The edits take the identity of the archive as it was listed as an optional, so a call can be
    // made with none. Each edit returns a QString.
    QString addFiles(const QStringList& filePaths, const QString& archivePath,
                     const std::optional<QString>& password, const CancellationToken& token,
                     const std::optional<ArchiveIdentity>& listed) override;
    QString deleteEntries(const QList<ArchivePreviewEntry>& entries, const QString& archivePath,
                          const std::optional<QString>& password, const CancellationToken& token,
                          const std::optional<ArchiveIdentity>& listed) override;
    OperationOutputs extract(const QStringList& filePaths, const QString& destinationRoot,
                             const ExtractionPasswords& passwords, const AppSettings& settings,
                             int threadCount, const CancellationToken& token) override;

private:
    const ArchivePreviewService& m_previewService;
    const ArchiveService& m_archiveService;
};
