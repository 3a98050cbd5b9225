#include "core/engine/driver/ArchiveRef.h"

#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveVolumes.h"

#include <QFileInfo>

ArchiveRef::ArchiveRef(const QString& path) {
    const std::optional<ArchiveFormat::Kind> named = ArchiveFormat::kind(path);
    if (!named && !ArchiveFormat::volumeSetKind(path))
        throw ArchiveError::unsupportedFormat(QFileInfo(path).suffix());
    m_path = ArchiveVolumes::openingVolume(path);
    // Only another volume of the set, opened in the given one's place, has its name read again.
    m_named = m_path == path ? named : ArchiveFormat::kind(m_path);
    const std::optional<ArchiveFormat::Kind> kind = ArchiveFormat::readKind(m_path, m_named);
    if (!kind) throw ArchiveError::corruptedArchive();
    m_row = &ArchiveKindTable::row(*kind);
    m_zipDirectory = std::make_shared<ZipDirectoryReading>(m_path);
}
