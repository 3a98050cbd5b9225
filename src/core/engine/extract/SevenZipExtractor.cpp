/*
 * Extracts the 7Z family through a private staging folder. The tools write there, and the result
 * is checked. TAR names, stored as bytes, are then decoded, and commit moves the items into the
 * destination. In extractInto, a missing program and a failed run become different ArchiveErrors.
 */
#include "core/engine/extract/SevenZipExtractor.h"

#include "core/base/ArchiveFormat.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/ExtractionStaging.h"
#include "core/engine/extract/LegacyNameRenamer.h"
#include "core/engine/programs/ToolFallback.h"
#include "core/engine/sevenzip/CompoundTar.h"

SevenZipExtractor::SevenZipExtractor(ArchivePrograms programs) : m_programs(std::move(programs)) {}

bool SevenZipExtractor::canHandle(const QString& fileURL) const {
    return ArchiveFormat::family(fileURL) == ArchiveFormat::Family::sevenZip;
}

int SevenZipExtractor::extract(const QString& fileURL, const QString& destinationURL,
                               const std::optional<QString>& password, int threadCount,
                               const CancellationToken& token) {
    ExtractionSteps::requireItem(fileURL);
    ExtractionStaging staging(destinationURL);
    // Read from fileURL before the tools run; a TAR alone or inside a compressed layer gets the
    // legacy-name pass below with the fixed file-system-bytes convention, which costs no archive
    // read.
    const bool tar =
        CompoundTar::isCompoundTar(fileURL) || ArchiveFormat::readKind(fileURL) == ArchiveFormat::Kind::tar;
    try {
        extractInto(fileURL, staging.path(), password, threadCount, token);
    } catch (const ArchiveError& error) {
        throw ExtractionSteps::atDestination(error, destinationURL);
    }
    ExtractionSteps::requireExtracted(staging.path());
    // Only TAR among these stores names as bytes; the others store Unicode.
    if (tar)
        LegacyNameRenamer::renameExtractedArchive(staging.path(),
                                                  [] { return LegacyNames::Source::fileSystemBytes; });
    // Returns how many top-level items went in under another name, the size of commit's Renames.
    return static_cast<int>(staging.commit(token).size());
}

void SevenZipExtractor::extractInto(const QString& fileURL, const QString& destinationURL,
                                    const std::optional<QString>& password, int threadCount,
                                    const CancellationToken& token) const {
    const QStringList echoedNames{fileURL, destinationURL};
    const std::optional<ToolRun> run =
        ToolFallback::extractWhole(m_programs, fileURL, destinationURL, threadCount, password, token);
    // No run at all means no program could read the file, so the result is a dependencyMissing
    // error with reinstall advice rather than a mapped tool failure.
    if (!run)
        throw ArchiveError::dependencyMissing(
            ArchiveError::withReinstallAdvice(QStringLiteral(u"7Z 解压工具不可用")));
    if (run->succeeded()) return;
    // A run that started but failed: its output is mapped to an ArchiveError, with the archive and
    // private-folder paths passed as echoedNames.
    throw ToolFailure::mapExternalError(*run, ToolFailureText::extractingToolFailed(*run), echoedNames);
}
