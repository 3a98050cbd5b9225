/*
 * Extracts one archive family with its installed programs through a private staging folder. The
 * tools write into the staging path, the result is checked, and legacy names are decoded in place.
 * Only after that does commit move the items into the destination. A failed run becomes an
 * ArchiveError, and programMissing picks the family's own sentence when no program could read the
 * archive.
 */
#include "core/engine/extract/ProgramExtractor.h"

#include "core/base/ZipDirectoryReading.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/ExtractionStaging.h"
#include "core/engine/extract/LegacyNameRenamer.h"
#include "core/engine/programs/ToolFallback.h"

namespace {

// Adds the reinstall advice to a missing-program sentence and files it as dependencyMissing; each
// family but RAR ends here when no run exists.
ArchiveError unavailable(const QString& sentence) {
    return ArchiveError::dependencyMissing(ArchiveError::withReinstallAdvice(sentence));
}

// Only TAR among the kinds outside ZIP and RAR stores names as bytes; the others store Unicode.
bool isTar(const QString& fileURL) {
    // No kind read gives false, so no renaming follows; a compound TAR row counts as TAR as well.
    const std::optional<ArchiveFormat::Kind> kind = ArchiveFormat::readKind(fileURL);
    return kind && (*kind == ArchiveFormat::Kind::tar || ArchiveKindTable::row(*kind).compoundTar);
}

}  // namespace

ProgramExtractor::ProgramExtractor(ArchiveFormat::Family family, ArchivePrograms programs)
    : m_family(family), m_programs(std::move(programs)) {}

bool ProgramExtractor::canHandle(const QString& fileURL) const {
    return ArchiveFormat::family(fileURL) == m_family;
}

int ProgramExtractor::extract(const QString& fileURL, const QString& destinationURL,
                              const std::optional<QString>& password, int threadCount,
                              const CancellationToken& token) {
    ExtractionSteps::requireItem(fileURL);
    // Created before the tools run, so when anything below throws, the destructor removes the
    // private folder and the destination stays as it was.
    ExtractionStaging staging(destinationURL);
    try {
        extractInto(fileURL, staging.path(), password, threadCount, token);
    } catch (const ArchiveError& error) {
        // The tools were given the private folder's path, so the error is rethrown through
        // atDestination with the user's destinationURL.
        throw ExtractionSteps::atDestination(error, destinationURL);
    }
    ExtractionSteps::requireExtracted(staging.path());
    // Names are decoded while the items still sit in the private folder, so commit moves and
    // numbers them under their final names.
    renameLegacyNames(fileURL, staging.path());
    // The count returned is the size of commit's Renames, which holds only the top-level items
    // that went in under another name, not every item extracted.
    return static_cast<int>(staging.commit(token).size());
}

void ProgramExtractor::extractInto(const QString& fileURL, const QString& destinationURL,
                                   const std::optional<QString>& password, int threadCount,
                                   const CancellationToken& token) const {
    const QStringList echoedNames{fileURL, destinationURL};
    const std::optional<ToolRun> run =
        ToolFallback::extractWhole(m_programs, fileURL, destinationURL, threadCount, password, token);
    // Only a run that exists and succeeded counts as success; a failed run is first checked for a
    // missing program and then mapped from its output.
    if (run && run->succeeded()) return;
    if (std::optional<ArchiveError> missing = programMissing(fileURL, run)) throw *missing;
    throw ToolFailure::mapExternalError(*run, ToolFailureText::extractingToolFailed(*run),
                                        echoedNames);
}

std::optional<ArchiveError> ProgramExtractor::programMissing(const QString& fileURL,
                                                             const std::optional<ToolRun>& run) const {
    // A RAR that only a 7-Zip without RAR could try is unread for want of unrar as well.
    if (m_family == ArchiveFormat::Family::rar) return ToolFallback::rarProgramMissing(m_programs, run);
    // Outside RAR, a run that exists but failed is the tool's own failure, mapped in extractInto;
    // only a missing run means no program.
    if (run) return std::nullopt;
    if (m_family == ArchiveFormat::Family::sevenZip) return unavailable(QStringLiteral(u"7Z 解压工具不可用"));
    if (ArchiveFormat::kind(fileURL) == ArchiveFormat::Kind::zipx)
        return unavailable(QStringLiteral(u"ZIPX 解压需要 7-Zip 工具"));
    return unavailable(QStringLiteral(u"ZIP 解压工具不可用"));
}

void ProgramExtractor::renameLegacyNames(const QString& fileURL, const QString& folder) const {
    if (m_family == ArchiveFormat::Family::zip) {
        // A ZIP's directory says how its legacy names read, and whether "\" separates its folders.
        ZipDirectoryReading directory(fileURL);
        // The lambda defers reading the directory's convention until legacy names were actually
        // found.
        LegacyNameRenamer::renameExtractedArchive(folder,
                                                  [&directory] { return directory.legacyNameSource(); });
        // Runs after decoding because separateFolders only splits names that are valid UTF-8, so a
        // decoded name holding "\" is split too.
        if (directory.separatesFoldersWithBackslash()) LegacyNameRenamer::separateFolders(folder);
    } else if (m_family == ArchiveFormat::Family::sevenZip && isTar(fileURL)) {
        LegacyNameRenamer::renameExtractedArchive(folder,
                                                  [] { return LegacyNames::Source::fileSystemBytes; });
    }
}
