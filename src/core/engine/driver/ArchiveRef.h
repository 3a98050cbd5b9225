#pragma once

#include "core/base/ArchiveFormat.h"
#include "core/base/ZipDirectoryReading.h"

#include <QString>
#include <memory>
#include <optional>

// An archive as the engine opens it, read once where its path comes in: the file the tools open (any
// volume of a split set opens from its main volume, once the set is whole: ArchiveVolumes), the kind its
// first bytes make it (ArchiveFormat::readKind) and that kind's row of the table of kinds, and a ZIP's
// directory when a step first asks. The steps of one operation (copies of it share the one reading) ask it
// instead of reading the path's name and bytes again.
class ArchiveRef {
public:
    // Throws ArchiveError: unsupportedFormat for a name that is no archive's, missingVolume or noFiles for
    // a set that is not whole, corruptedArchive for a file whose bytes hold no archive its name promised
    // (an empty ".rar", a cut download).
    explicit ArchiveRef(const QString& path);

    // The file the tools open.
    const QString& path() const { return m_path; }
    ArchiveFormat::Kind kind() const { return m_row->kind; }
    ArchiveFormat::Family family() const { return m_row->family; }
    const ArchiveKindTable::KindRow& row() const { return *m_row; }
    // A numbered piece with no kind of its own, only its set's (a.7z.001, a.zip.001, a.r00).
    bool isNumberedPiece() const { return !m_named; }
    // A TAR inside gzip, bzip2 or xz.
    bool isCompoundTar() const { return m_row->compoundTar; }
    // The ZIP directory of the file the tools open, read by the first step that asks (the ZIP reader,
    // unzip's legacy names, the "\" rule) and by none when none does.
    ZipDirectoryReading& zipDirectory() const { return *m_zipDirectory; }

private:
    QString m_path;
    std::optional<ArchiveFormat::Kind> m_named;
    const ArchiveKindTable::KindRow* m_row = nullptr;
    std::shared_ptr<ZipDirectoryReading> m_zipDirectory;
};
