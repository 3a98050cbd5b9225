/*
 * Extracts ZIP-family archives with external tools into a staging folder and only then commits the
 * result to the destination. extract() checks that the archive exists and runs extractInto() on
 * the staging path. It passes any ArchiveError through ExtractionSteps::atDestination, requires
 * that something was extracted, and reworks names using the archive's own directory. It returns
 * the size of what the commit produced. extractInto() leaves the choice of tool to ToolFallback:
 * getting no run at all means no usable tool, while a failed run is mapped to an error from its
 * output.
 */
#include "core/engine/extract/ZipExtractor.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/ZipDirectoryReading.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/ExtractionStaging.h"
#include "core/engine/extract/LegacyNameRenamer.h"
#include "core/engine/programs/ToolFallback.h"

ZipExtractor::ZipExtractor(ArchivePrograms programs) : m_programs(std::move(programs)) {}

bool ZipExtractor::canHandle(const QString& fileURL) const {
    return ArchiveFormat::family(fileURL) == ArchiveFormat::Family::zip;
}

int ZipExtractor::extract(const QString& fileURL, const QString& destinationURL,
                          const std::optional<QString>& password, int threadCount,
                          const CancellationToken& token) {
    ExtractionSteps::requireItem(fileURL);
    ExtractionStaging staging(destinationURL);
    try {
        // The tools are given the staging path, never destinationURL itself.
        extractInto(fileURL, staging.path(), password, threadCount, token);
    } catch (const ArchiveError& error) {
        throw ExtractionSteps::atDestination(error, destinationURL);
    }
    ExtractionSteps::requireExtracted(staging.path());
    // The archive's directory is read after extraction and decides how the staged names are
    // reworked; the legacy name source is handed over as a lambda rather than a value.
    ZipDirectoryReading directory(fileURL);
    LegacyNameRenamer::renameExtractedArchive(staging.path(),
                                              [&directory] { return directory.legacyNameSource(); });
    // The staged tree is reworked by separateFolders only when the archive's directory uses
    // backslash separators.
    if (directory.separatesFoldersWithBackslash()) LegacyNameRenamer::separateFolders(staging.path());
    // Runs after all renaming is done in staging; the count is the size of what commit() returns.
    return static_cast<int>(staging.commit(token).size());
}

void ZipExtractor::extractInto(const QString& fileURL, const QString& destinationURL,
                               const std::optional<QString>& password, int threadCount,
                               const CancellationToken& token) const {
    // The archive and staging paths, given to the failure mapping as the names the tool echoes
    // back.
    const QStringList echoedNames{fileURL, destinationURL};
    const std::optional<ToolRun> run =
        ToolFallback::extractWhole(m_programs, fileURL, destinationURL, threadCount, password, token);
    if (!run) {
        // Getting no run means no tool could take the file; a ZIPX gets its own message because it
        // needs 7-Zip.
        if (ArchiveFormat::kind(fileURL) == ArchiveFormat::Kind::zipx)
            throw ArchiveError::dependencyMissing(
                ArchiveError::withReinstallAdvice(QStringLiteral(u"ZIPX 解压需要 7-Zip 工具")));
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"ZIP 解压工具不可用")));
    }
    if (run->succeeded()) return;
    // Any run that did not succeed becomes an error built from the run and the generic "extracting
    // tool failed" text.
    throw ToolFailure::mapExternalError(*run, ToolFailureText::extractingToolFailed(*run), echoedNames);
}
