#pragma once

#include "core/base/CancellationToken.h"
#include "core/content/ArchiveIdentity.h"
#include "core/content/EditWorkFolder.h"
#include "core/engine/driver/ArchivePreviewEntry.h"
#include "core/engine/programs/ArchivePrograms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The archive browser's editing of a ZIP or 7Z archive in place (ArchivePreviewService::addFiles and
// deleteEntries): the new archive is written in an EditWorkFolder.
class PreviewEditService {
public:
    explicit PreviewEditService(ArchivePrograms programs) : m_programs(std::move(programs)) {}

    // Both return the notice of ArchivePreviewService's; listed, when given, is the archive the edit is
    // for, refused when the path names another file by the time the tool runs.
    QString addFiles(const QStringList& fileURLs, const QString& archiveURL,
                     const std::optional<QString>& password, const CancellationToken& token,
                     const std::optional<ArchiveIdentity>& listed = std::nullopt) const;
    QString deleteEntries(const QList<ArchivePreviewEntry>& entries, const QString& archiveURL,
                          const std::optional<QString>& password, const CancellationToken& token,
                          const std::optional<ArchiveIdentity>& listed = std::nullopt) const;

    // How a refusal names an archive that cannot be edited: its kind ("RAR", "TAR.GZ"), or "此格式".
    static QString uneditableKindName(const QString& archiveURL);

private:
    // How what is added gets encrypted: by 7-Zip with these switches (none: as 7-Zip keeps the archive's
    // or not at all), or by zip with the password.
    struct AddedEncryption {
        QStringList switches;
        bool byZip = false;
    };

    SevenZipTool requireSevenZip(const QString& missingMessage) const;
    AddedEncryption encryptionOfAdded(const SevenZipTool& sevenZip, const QString& archive,
                                      const QString& type, const std::optional<QString>& password,
                                      const CancellationToken& token) const;
    // The tool's run that writes the archive with the items to work's copyPath().
    ToolRun runAdding(const SevenZipTool& sevenZip, const QString& archive, const QStringList& items,
                      const std::optional<QString>& password, const AddedEncryption& encryption,
                      const EditWorkFolder& work, const CancellationToken& token) const;

    ArchivePrograms m_programs;
};
