/*
 * Drives GNU tar as an ArchiveDriver: it builds each command from ArchiveTools::Tar, runs it
 * through ProcessRunner and judges the result. Every run that reads an archive goes through
 * reading(). After a clean exit, reading() inspects the file for a header cut short, since tar
 * accepts such a file without complaint, and classify() then turns cutShort into a failure. list()
 * and extractEntries() add 7-Zip decoding when a 7-Zip path was given. readListing() feeds tar's
 * standard output into a TarListing::Reader while tar runs.
 */
#include "core/engine/gnutar/TarTool.h"

#include "core/base/ArchiveFormat.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/gnutar/TarArguments.h"
#include "core/engine/gnutar/TarListing.h"
#include "core/engine/run/ProcessRunner.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>

namespace {

// An empty view counts as all zero.
bool allZero(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) { return byte == 0; });
}

// Whether a TAR without a compression layer ends inside a 512-byte record that is no padding after its
// end (two zero records): it was cut in a header, which GNU tar takes for the archive's end without a word.
bool endsInsideHeader(const QString& archive) {
    constexpr qint64 kRecord = 512;
    const std::optional<ArchiveFormat::Signature> signature = ArchiveFormat::fileSignature(archive);
    // Compressed files are skipped because their size says nothing about TAR records; a file with
    // no recognised signature is still checked.
    if (signature != ArchiveFormat::Signature::tar && signature != ArchiveFormat::Signature::none)
        return false;
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // cut is the length of the last, incomplete record. A 10,300-byte file gives cut 60 and
    // endRecords 10,300 - 60 - 1,024 = 9,216.
    const qint64 cut = file.size() % kRecord;
    const qint64 endRecords = file.size() - cut - 2 * kRecord;
    // A size that is a multiple of 512 never counts as cut; with fewer than two whole records,
    // endRecords is negative and reading starts at 0.
    if (cut == 0 || !file.seek(std::max<qint64>(endRecords, 0))) return false;
    const QByteArray tail = file.readAll();
    // A short read, or a trailing partial record that is all zeros, is not taken for a cut header.
    if (tail.size() < cut || allZero(QByteArrayView(tail).last(cut))) return false;
    // A cut after two zero records is junk past the archive's end. With fewer than two whole
    // records there is no end to find, so the cut counts.
    return endRecords < 0 || !allZero(QByteArrayView(tail).first(2 * kRecord));
}

}  // namespace

ToolOutcome TarTool::classify(const ToolRun& run, const QStringList&) const {
    // A zero status still fails when reading() marked the run as cutShort.
    return run.result.status == 0 && !run.cutShort ? ToolOutcome::success : ToolOutcome::failed;
}

ToolRun TarTool::reading(ProcessResult result, const QString& archive, const QStringList& echoedNames) const {
    ToolRun run = judgedRun(std::move(result), echoedNames);
    // The file is inspected only when tar itself succeeded. cutShort is set after judgedRun, and
    // withVerdict judges again so that classify sees it.
    run.cutShort = run.succeeded() && endsInsideHeader(archive);
    return withVerdict(std::move(run), echoedNames);
}

ToolRun TarTool::createGzip(const QString& archive, const QStringList& names, const QString& workingFolder,
                            bool excludeHidden, const CancellationToken& token) const {
    QStringList arguments = ArchiveTools::Tar::createGzip(archive);
    if (excludeHidden) arguments += ArchiveTools::Tar::hiddenExclusions();
    // "--" follows the exclusions and precedes the names, so a name beginning with "-" cannot be
    // read as a switch.
    arguments += ArchiveTools::Tar::endOfSwitches();
    return judgedRun(
        ProcessRunner::run(
            {.program = m_program, .arguments = arguments + names, .workingFolder = workingFolder}, token),
        {archive});
}

ToolRun TarTool::list(const QString& archive, const std::optional<QString>&, const CancellationToken& token,
                      const ProcessRunner::OutputHandler& handler) const {
    // The handler is given standard output alone, which is why readListing can end with finishRead
    // rather than finish.
    return reading(
        ProcessRunner::run({.program = m_program,
                            .arguments = ArchiveTools::Tar::listArguments(archive, decompression(archive)),
                            .outputHandler = handler,
                            .handlerReads = ProcessRunner::HandlerReads::standardOutput},
                           token),
        archive, {archive});
}

std::optional<ToolRun> TarTool::extract(const QString& archive, const QString& destination, int,
                                        const std::optional<QString>& password,
                                        const CancellationToken& token) const {
    // threadCount is dropped: tar's arguments take no thread count.
    return extractEntries(archive, {}, destination, password, token);
}

std::optional<ToolRun> TarTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                               const QString& destination, const std::optional<QString>&,
                                               const CancellationToken& token) const {
    return reading(ProcessRunner::run({.program = m_program,
                                       .arguments = ArchiveTools::Tar::extractArguments(
                                           archive, destination, entryPaths, decompression(archive))},
                                      token),
                   archive, {archive, destination});
}

QStringList TarTool::decompression(const QString& archive) const {
    // Without a 7-Zip path the list is empty and tar decodes compressed layers itself.
    return m_sevenZip ? ArchiveTools::Tar::decompressor(archive, *m_sevenZip) : QStringList();
}

ArchiveDriver::Listing TarTool::readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                                            const CancellationToken& token) const {
    // Parsed as it arrives, so that the parse of a long listing overlaps tar's run.
    TarListing::Reader reader;
    const ToolRun run =
        list(archive.path(), password, token, [&reader](const QString& piece) { reader.read(piece); });
    // A failed run returns no rows, even if the reader has already taken some in.
    if (!run.succeeded()) return {run, std::nullopt};
    PreviewListing rows;
    // finishRead also reads the final line that no line feed ended.
    rows.entries = reader.finishRead();
    return {run, std::move(rows)};
}
