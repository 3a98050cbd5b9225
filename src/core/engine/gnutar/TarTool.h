#pragma once

#include "core/base/CancellationToken.h"
#include "core/engine/driver/ArchiveDriver.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/gnutar/TarFailures.h"
#include "core/engine/run/ProcessRunner.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every run of GNU tar: the arguments (ArchiveTools::Tar), and its verdict on each run.
class TarTool : public ArchiveDriver {
public:
    // sevenZip, when there is one, decodes a compressed TAR's layer for tar
    // (ArchiveTools::Tar::decompressor).
    explicit TarTool(QString program, std::optional<QString> sevenZip = std::nullopt)
        : m_program(std::move(program)), m_sevenZip(std::move(sevenZip)) {}

    ToolProgram program() const override { return ToolProgram::tar; }
    const ProgramWords& words() const override { return TarFailures::words(); }

    // GNU tar's exit status decides: 0 succeeded, but for a TAR cut inside a header (ToolRun::cutShort);
    // 1 (a file that differs or changed while read) and 2 (a fatal error) failed, the words naming the
    // reason.
    ToolOutcome classify(const ToolRun& run, const QStringList& echoedNames) const override;

    // -czf: a new gzip-compressed TAR of the items named relative to workingFolder, leaving out
    // dot-files and __MACOSX inside them with excludeHidden.
    ToolRun createGzip(const QString& archive, const QStringList& names, const QString& workingFolder,
                       bool excludeHidden, const CancellationToken& token) const;

    // --list: every entry, one verbose line each (ArchiveTools::Tar::listArguments), of a compressed TAR
    // too; a TAR has no password.
    // The listing's rows, read as tar prints them.
    Listing readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                        const CancellationToken& token) const override;
    ToolRun list(const QString& archive, const std::optional<QString>& password,
                 const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const;
    // --extract of every entry; as extractEntries.
    std::optional<ToolRun> extract(const QString& archive, const QString& destination, int threadCount,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const override;
    // --extract: the named entries with their paths (every entry when none is named) into destination,
    // an empty private folder. GNU tar refuses names that climb with "..", takes a leading "/" off and
    // makes a link that leads out only after every file was written, so nothing is written through it;
    // the caller checks every link, and makes every device node (GNU tar makes them as root) and named
    // pipe an empty file, before anything leaves that folder (ExtractionStaging).
    std::optional<ToolRun> extractEntries(const QString& archive, const QStringList& entryPaths,
                                          const QString& destination, const std::optional<QString>& password,
                                          const CancellationToken& token) const override;

private:
    QStringList decompression(const QString& archive) const;
    // A run that read archive, judged after marking whether the archive ends inside a header, which GNU
    // tar reads as the archive's end: a download cut short extracts in part with status 0.
    ToolRun reading(ProcessResult result, const QString& archive, const QStringList& echoedNames) const;

    QString m_program;
    std::optional<QString> m_sevenZip;
};
