#include "core/engine/gnutar/TarTool.h"

#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/gnutar/TarArguments.h"
#include "core/engine/gnutar/TarListing.h"
#include "core/engine/run/ProcessRunner.h"

ToolOutcome TarTool::classify(const ToolRun& run, const QStringList&) const {
    return run.result.status == 0 ? ToolOutcome::success : ToolOutcome::failed;
}

ToolRun TarTool::createGzip(const QString& archive, const QStringList& names, const QString& workingFolder,
                            bool excludeHidden, const CancellationToken& token) const {
    QStringList arguments = ArchiveTools::Tar::createGzip(archive);
    if (excludeHidden) arguments += ArchiveTools::Tar::hiddenExclusions();
    arguments += ArchiveTools::Tar::endOfSwitches();
    return judgedRun(
        ProcessRunner::run(
            {.program = m_program, .arguments = arguments + names, .workingFolder = workingFolder}, token),
        {archive});
}

ToolRun TarTool::list(const QString& archive, const std::optional<QString>&, const CancellationToken& token,
                      const ProcessRunner::OutputHandler& handler) const {
    return judgedRun(
        ProcessRunner::run({.program = m_program,
                            .arguments = ArchiveTools::Tar::listArguments(archive, decompression(archive)),
                            .outputHandler = handler,
                            .handlerReads = ProcessRunner::HandlerReads::standardOutput},
                           token),
        {archive});
}

std::optional<ToolRun> TarTool::extract(const QString& archive, const QString& destination, int,
                                        const std::optional<QString>& password,
                                        const CancellationToken& token) const {
    return extractEntries(archive, {}, destination, password, token);
}

std::optional<ToolRun> TarTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                               const QString& destination, const std::optional<QString>&,
                                               const CancellationToken& token) const {
    return judgedRun(ProcessRunner::run({.program = m_program,
                                         .arguments = ArchiveTools::Tar::extractArguments(
                                             archive, destination, entryPaths, decompression(archive))},
                                        token),
                     {archive, destination});
}

QStringList TarTool::decompression(const QString& archive) const {
    return m_sevenZip ? ArchiveTools::Tar::decompressor(archive, *m_sevenZip) : QStringList();
}

ArchiveDriver::Listing TarTool::readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                                            const CancellationToken& token) const {
    // Parsed as it arrives, so that the parse of a long listing overlaps tar's run.
    TarListing::Reader reader;
    const ToolRun run =
        list(archive.path(), password, token, [&reader](const QString& piece) { reader.read(piece); });
    if (!run.succeeded()) return {run, std::nullopt};
    PreviewListing rows;
    rows.entries = reader.finishRead();
    return {run, std::move(rows)};
}
