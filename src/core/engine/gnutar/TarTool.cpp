#include "core/engine/gnutar/TarTool.h"

#include "core/engine/ArchiveTools.h"
#include "core/engine/gnutar/TarArguments.h"
#include "core/engine/gnutar/TarListing.h"
#include "core/engine/run/ProcessRunner.h"

namespace {

ProcessResult ranByTar(ProcessResult result) {
    result.program = ToolProgram::tar;
    return result;
}

}  // namespace

ToolOutcome TarTool::classify(const ProcessResult& result, const QStringList&) const {
    return result.status == 0 ? ToolOutcome::success : ToolOutcome::failed;
}

ProcessResult TarTool::createGzip(const QString& archive, const QStringList& names,
                                  const QString& workingFolder, bool excludeHidden,
                                  const CancellationToken& token) const {
    QStringList arguments = ArchiveTools::Tar::createGzip(archive);
    if (excludeHidden) arguments += ArchiveTools::Tar::hiddenExclusions();
    arguments += ArchiveTools::Tar::endOfSwitches();
    return ranByTar(ProcessRunner::run(m_program, arguments + names, workingFolder, {}, token));
}

ProcessResult TarTool::list(const QString& archive, const std::optional<QString>&,
                            const CancellationToken& token,
                            const ProcessRunner::OutputHandler& handler) const {
    return ranByTar(ProcessRunner::run(
        m_program, ArchiveTools::Tar::listArguments(archive, decompression(archive)), std::nullopt, handler,
        token, std::nullopt, ProcessRunner::InputChannel::pipe, ProcessRunner::HandlerReads::standardOutput));
}

ProcessResult TarTool::extract(const QString& archive, const QString& destination, int,
                               const std::optional<QString>& password, const CancellationToken& token) const {
    return extractEntries(archive, {}, destination, password, token);
}

ProcessResult TarTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                      const QString& destination, const std::optional<QString>&,
                                      const CancellationToken& token) const {
    return ranByTar(ProcessRunner::run(
        m_program,
        ArchiveTools::Tar::extractArguments(archive, destination, entryPaths, decompression(archive)),
        std::nullopt, {}, token));
}

QStringList TarTool::decompression(const QString& archive) const {
    return m_sevenZip ? ArchiveTools::Tar::decompressor(archive, *m_sevenZip) : QStringList();
}

ArchiveDriver::Listing TarTool::readListing(const QString& archive, const std::optional<QString>& password,
                                            const CancellationToken& token) const {
    // Parsed as it arrives, so that the parse of a long listing overlaps tar's run.
    TarListing::Reader reader;
    const ProcessResult result =
        list(archive, password, token, [&reader](const QString& piece) { reader.read(piece); });
    if (result.status != 0) return {result, std::nullopt};
    PreviewListing rows;
    rows.entries = reader.finishRead();
    return {result, std::move(rows)};
}
