#include "core/content/PreviewListingService.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/FileSystemError.h"
#include "core/base/LegacyNames.h"
#include "core/base/ZipDirectoryReading.h"
#include "core/content/LegacyNameRows.h"
#include "core/content/PreviewToolRuns.h"
#include "core/engine/driver/ArchiveDriver.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "core/engine/driver/PreviewListing.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "platform/VelmoraError.h"

namespace {

// A listing's failure is judged as an extraction's (ToolFailure::mapExternalError), but never shows the
// tool's whole output (a banner and a table, no reason): where the rules find no reason in its words, the
// sentence says it.
void throwIfListingFailed(const ToolRun& run, const QString& sentence, const QStringList& echoedNames) {
    if (run.succeeded()) return;
    const ArchiveError error = ToolFailure::mapExternalError(run, sentence, echoedNames);
    if (error.kind() == ArchiveError::Kind::extractFailed)
        throw ArchiveError::commandFailed(ToolFailureText::endedSentence(sentence, run.result));
    throw error;
}

// ZIP names without the UTF-8 flag follow the systems they were made on, as the listing names them, else
// as the ZIP's directory does; other kinds store a file system's bytes.
LegacyNames::Source legacySource(ArchiveFormat::Family family, const PreviewListing& listing,
                                 ZipDirectoryReading& directory) {
    if (family != ArchiveFormat::Family::zip) return LegacyNames::Source::fileSystemBytes;
    return listing.zipLegacySource ? *listing.zipLegacySource : directory.legacyNameSource();
}

// The rows a driver's reader made, their legacy names decoded.
QList<ArchivePreviewEntry> decodedRows(PreviewListing rows, ArchiveFormat::Family family,
                                       ZipDirectoryReading& directory) {
    LegacyNameRows::decode(rows.entries, legacySource(family, rows, directory));
    return std::move(rows.entries);
}

}  // namespace

QList<ArchivePreviewEntry> PreviewListingService::previewEntries(const QString& archivePath,
                                                                 const std::optional<QString>& password,
                                                                 const CancellationToken& token) const {
    ExtractionSteps::requireItem(archivePath);
    const ArchiveRef archive(archivePath);
    return PreviewEntryRules::shownRows(programEntries(
        archive, ToolFallback::order(archive, ArchiveTools::givenPassword(password).has_value()), password,
        {archive.path()}, token));
}

std::optional<QList<ArchivePreviewEntry>> PreviewListingService::fastPreviewEntriesIfAvailable(
    const QString& archivePath) const {
    if (ArchiveFormat::readKind(archivePath) != ArchiveFormat::Kind::zip) return std::nullopt;
    std::optional<ArchiveRef> archive;
    PreviewListing listing;
    try {
        archive.emplace(archivePath);
        // Without a password the ZIP reader refuses an encrypted directory: the full listing asks for one.
        std::optional<PreviewListing> rows =
            m_programs.driver(ToolProgram::zipReader)->readListing(*archive, std::nullopt, {}).rows;
        if (!rows) return std::nullopt;
        listing = *std::move(rows);
    } catch (const VelmoraError&) {
        return std::nullopt;
    }
    if (listing.isEncrypted || listing.entries.isEmpty()) return std::nullopt;
    LegacyNameRows::decode(listing.entries, listing.zipSource());
    if (PreviewEntryRules::containsMojibakePath(listing.entries)) return std::nullopt;
    PreviewToolRuns::separateFolders(ArchiveFormat::Family::zip, archive->zipDirectory(), listing.entries);
    return PreviewEntryRules::shownRows(std::move(listing.entries));
}

// The listing in the programs' order (ToolFallback), each program's read by its reader
// (ArchiveDriver::readListing); the ZIP reader gives the rows of a ZIP's central directory. Garbled names
// from 7-Zip, and a ZIP reader that finds no rows or garbled ones, hand over to the next reader; the last
// one's rows are taken as they are.
QList<ArchivePreviewEntry> PreviewListingService::programEntries(const ArchiveRef& archive,
                                                                 const QList<ToolFallback::Program>& order,
                                                                 const std::optional<QString>& password,
                                                                 const QStringList& echoedNames,
                                                                 const CancellationToken& token) const {
    QList<ArchivePreviewEntry> entries;
    ToolFallback::Attempts attempts;
    attempts.step = [&](const ArchiveDriver& driver) {
        ArchiveDriver::Listing listing = driver.readListing(archive, password, token);
        if (listing.rows)
            entries = decodedRows(*std::move(listing.rows), archive.family(), archive.zipDirectory());
        return listing.run;
    };
    attempts.unusable = [&entries](ToolFallback::Program program) {
        if (program == ToolFallback::Program::zipReader && entries.isEmpty()) return true;
        return (program == ToolFallback::Program::sevenZip || program == ToolFallback::Program::zipReader) &&
               PreviewEntryRules::containsMojibakePath(entries);
    };
    const std::optional<ToolRun> run =
        ToolFallback::runInOrder(m_programs, order, attempts, echoedNames, token);
    if (archive.kind() == ArchiveFormat::Kind::rar && (!run || !run->succeeded())) {
        if (std::optional<ArchiveError> missing = ToolFallback::rarProgramMissing(m_programs, run))
            throw *missing;
    }
    if (!run)
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"RAR / 7-Zip 预览工具不可用")));
    throwIfListingFailed(*run, ToolFailureText::extractingToolFailed(*run), echoedNames);
    PreviewToolRuns::separateFolders(archive.family(), archive.zipDirectory(), entries);
    return entries;
}
