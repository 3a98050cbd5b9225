#pragma once

#include "core/base/CancellationToken.h"
#include "core/content/ArchiveIdentity.h"
#include "core/engine/ExtractionPasswords.h"
#include "core/engine/OperationOutputs.h"
#include "core/engine/PasswordProbing.h"
#include "core/engine/driver/ArchivePreviewEntry.h"
#include "core/engine/extract/ArchivePasswordProbe.h"
#include "core/state/AppSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The archive work an archive browser window starts: blocking operations for a worker thread, which
// throw the engine's errors (CancellationError once the token is cancelled). The application forwards
// them to the content service and the archive service; tests script them.
class ArchiveBrowserServices : public PasswordProbing {
public:
    virtual ~ArchiveBrowserServices() = default;

    virtual QList<ArchivePreviewEntry> previewEntries(const QString& archivePath,
                                                      const std::optional<QString>& password,
                                                      const CancellationToken& token) = 0;
    virtual ArchivePasswordProbe::EntryTest testFirstEncryptedEntry(const QString& archivePath,
                                                                    const QString& password,
                                                                    const CancellationToken& token) = 0;
    virtual QString extractedPreviewFile(const ArchivePreviewEntry& entry, const QString& archivePath,
                                         const std::optional<QString>& password,
                                         const CancellationToken& token) = 0;
    virtual OperationOutputs extractEntries(const QList<ArchivePreviewEntry>& entries,
                                            const QString& archivePath, const QString& destination,
                                            const std::optional<QString>& password,
                                            const CancellationToken& token) = 0;
    // The edits return what the status line adds to their success, often nothing. listed is the archive
    // file the window listed, which alone they edit.
    virtual QString addFiles(const QStringList& filePaths, const QString& archivePath,
                             const std::optional<QString>& password, const CancellationToken& token,
                             const std::optional<ArchiveIdentity>& listed) = 0;
    virtual QString deleteEntries(const QList<ArchivePreviewEntry>& entries, const QString& archivePath,
                                  const std::optional<QString>& password, const CancellationToken& token,
                                  const std::optional<ArchiveIdentity>& listed) = 0;
    // Whole archives, as the extract page extracts them: a lone archive's failure is thrown, and of
    // several, those that failed are listed in `failures` after the others were extracted. Each archive
    // is extracted with its own password.
    virtual OperationOutputs extract(const QStringList& filePaths, const QString& destinationRoot,
                                     const ExtractionPasswords& passwords, const AppSettings& settings,
                                     int threadCount, const CancellationToken& token) = 0;
};
