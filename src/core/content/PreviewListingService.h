#pragma once

#include "core/base/CancellationToken.h"
#include "core/engine/driver/ArchivePreviewEntry.h"
#include "core/engine/driver/ArchiveRef.h"
#include "core/engine/programs/ArchivePrograms.h"
#include "core/engine/programs/ToolFallback.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The archive browser's listing (ArchivePreviewService::previewEntries and
// fastPreviewEntriesIfAvailable): the rows of the first program in ToolFallback's order that lists the
// archive, or a ZIP's central directory read without any tool.
class PreviewListingService {
public:
    explicit PreviewListingService(ArchivePrograms programs) : m_programs(std::move(programs)) {}

    QList<ArchivePreviewEntry> previewEntries(const QString& archivePath,
                                              const std::optional<QString>& password,
                                              const CancellationToken& token) const;
    std::optional<QList<ArchivePreviewEntry>> fastPreviewEntriesIfAvailable(const QString& archivePath) const;

private:
    // The rows of the first program in order that lists the archive (ToolFallback); echoedNames as the
    // tools print them, the archive first.
    QList<ArchivePreviewEntry> programEntries(const ArchiveRef& archive,
                                              const QList<ToolFallback::Program>& order,
                                              const std::optional<QString>& password,
                                              const QStringList& echoedNames,
                                              const CancellationToken& token) const;

    ArchivePrograms m_programs;
};
