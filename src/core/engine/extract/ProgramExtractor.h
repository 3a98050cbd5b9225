#pragma once

#include "core/base/ArchiveFormat.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ToolRun.h"
#include "core/engine/extract/ArchiveExtractor.h"
#include "core/engine/programs/ArchivePrograms.h"

// The archives of one family, each run by its programs in the one fallback order (ToolFallback):
// - ZIP and ZIPX and ZIP volume sets (.z01 with .zip, .zip.001): 7-Zip, and Info-ZIP's unzip when 7-Zip
//   is missing or cannot open the file as an archive (for a ZIPX only with a password); any other 7-Zip
//   failure (a wrong password above all) is reported as it is.
// - RAR and the volumes of both RAR naming schemes (name.part1.rar, and name.rar with name.r00, ...):
//   RARLAB's unrar, and 7-Zip when unrar is missing. Only 7-Zip uses the thread count.
// - Everything else 7-Zip reads: 7Z and its numbered volumes, TAR, compressed TAR, single gzip, bzip2 and
//   xz files, DMG and ISO images. A TAR, alone or compressed, is read by GNU tar first, 7-Zip only after
//   GNU tar failed; 7-Zip reaches a compressed TAR's contents through its layer, so the user gets the
//   TAR's contents and not the inner .tar file.
// The families differ only in the sentence for a missing program and in how legacy names are read.
class ProgramExtractor : public ArchiveExtractor {
public:
    explicit ProgramExtractor(ArchiveFormat::Family family,
                              ArchivePrograms programs = ArchivePrograms::installed());

    ArchiveFormat::Family family() const { return m_family; }

    bool canHandle(const QString& fileURL) const override;
    int extract(const QString& fileURL, const QString& destinationURL, const std::optional<QString>& password,
                int threadCount, const CancellationToken& token) override;

private:
    // The tools' part of an extraction, into the private folder that stands for the destination.
    void extractInto(const QString& fileURL, const QString& destinationURL,
                     const std::optional<QString>& password, int threadCount,
                     const CancellationToken& token) const;
    // The family's words for a run that found none of its programs to read the archive.
    std::optional<ArchiveError> programMissing(const QString& fileURL,
                                               const std::optional<ToolRun>& run) const;
    // Gives the extracted items whose names the archive stores in a legacy encoding their own names.
    void renameLegacyNames(const QString& fileURL, const QString& folder) const;

    ArchiveFormat::Family m_family;
    ArchivePrograms m_programs;
};
