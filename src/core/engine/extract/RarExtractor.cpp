/*
 * Extracts RAR archives through an ExtractionStaging private folder. The tools write there, the
 * result is checked, and commit moves the items into the destination. No legacy-name pass runs
 * between the check and the move.
 */
#include "core/engine/extract/RarExtractor.h"

#include "core/base/ArchiveFormat.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/ExtractionStaging.h"
#include "core/engine/programs/ToolFallback.h"

RarExtractor::RarExtractor(ArchivePrograms programs) : m_programs(std::move(programs)) {}

bool RarExtractor::canHandle(const QString& fileURL) const {
    return ArchiveFormat::family(fileURL) == ArchiveFormat::Family::rar;
}

int RarExtractor::extract(const QString& fileURL, const QString& destinationURL,
                          const std::optional<QString>& password, int threadCount,
                          const CancellationToken& token) {
    ExtractionSteps::requireItem(fileURL);
    // Created before the tools run, so a throw below leaves the private folder to the destructor
    // and the destination untouched.
    ExtractionStaging staging(destinationURL);
    try {
        extractInto(fileURL, staging.path(), password, threadCount, token);
    } catch (const ArchiveError& error) {
        throw ExtractionSteps::atDestination(error, destinationURL);
    }
    ExtractionSteps::requireExtracted(staging.path());
    // Returns how many top-level items went in under another name, the size of commit's Renames.
    return static_cast<int>(staging.commit(token).size());
}

void RarExtractor::extractInto(const QString& fileURL, const QString& destinationURL,
                               const std::optional<QString>& password, int threadCount,
                               const CancellationToken& token) const {
    const QStringList echoedNames{fileURL, destinationURL};
    const std::optional<ToolRun> run =
        ToolFallback::extractWhole(m_programs, fileURL, destinationURL, threadCount, password, token);
    if (run && run->succeeded()) return;
    // rarProgramMissing decides even when a run exists, since a 7-Zip without RAR support also
    // leaves the archive unread for want of unrar.
    if (std::optional<ArchiveError> missing = ToolFallback::rarProgramMissing(m_programs, run))
        throw *missing;
    throw ToolFailure::mapExternalError(*run, ToolFailureText::extractingToolFailed(*run), echoedNames);
}
