/*
 * Extracts archive entries: one file into a fresh private folder for preview, or the selected
 * files into a destination. Both paths go through extractWithTools. It stages into an
 * ExtractionStaging folder and runs the programs in fallback order. It then fails if nothing
 * landed, renames legacy byte names to their decoded text and turns "\" folders into real ones
 * where the archive uses them. Finally it commits. The callers then find each item at its landing
 * path, or else by searching for its file name.
 */
#include "core/content/PreviewExtractionService.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/FileSystemError.h"
#include "core/base/ZipDirectoryReading.h"
#include "core/content/ExtractedItemSearch.h"
#include "core/content/LegacyNameRows.h"
#include "core/content/PreviewToolRuns.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/LegacyNameRenamer.h"
#include "platform/PrivateTempDirectory.h"
#include "platform/ToolText.h"

#include <QFileInfo>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace {

QString fileNameOf(const QString& filePath) { return QFileInfo(filePath).fileName(); }

// Folder rows are those whose path ends in "/".
bool isFolderEntry(const ArchivePreviewEntry& entry) { return entry.path.endsWith(QLatin1Char('/')); }

// An entry extraction's failed run is judged as an extraction's; blankOutput is said when the tool's
// words name no reason.
void throwIfFailed(const ToolRun& run, const QString& blankOutput, const QStringList& echoedNames) {
    // The mapped error is thrown as it comes back, whatever its kind.
    if (!run.succeeded()) throw ToolFailure::mapExternalError(run, blankOutput, echoedNames);
}

QString makePreviewRoot() {
    // A new UUID per preview gives each extraction its own folder under velmoraPreviews, so
    // earlier previews are never overwritten.
    const QString relative =
        QStringLiteral("velmoraPreviews/") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const std::optional<QString> root = PrivateTempDirectory::makeFolder(relative);
    if (!root) throw FileSystemError::privateTempUnavailable();
    return *root;
}

// Each program's extraction of the named entries from archive into destination.
ToolFallback::Attempts entryAttempts(const QString& archive, const QStringList& entryPaths,
                                     const QString& destination, const std::optional<QString>& password,
                                     PreviewToolRuns::Action action, const CancellationToken& token) {
    ToolFallback::Attempts attempts;
    attempts.outputFolder = destination;
    // The step copies the archive, paths, destination and password, but holds token by reference,
    // so the token must outlive every run of the attempts. Names that look like switches are
    // refused for each driver before it runs.
    attempts.step = [=, &token](const ArchiveDriver& driver) {
        PreviewToolRuns::refuseSwitchLikeNames(driver, entryPaths, action);
        return driver.extractEntries(archive, entryPaths, destination, password, token);
    };
    return attempts;
}

}  // namespace

QString PreviewExtractionService::extractedPreviewFile(const ArchivePreviewEntry& entry,
                                                       const QString& archivePath,
                                                       const std::optional<QString>& password,
                                                       const CancellationToken& token) const {
    ExtractionSteps::requireItem(archivePath);
    // A folder is refused before any folder is made or any tool runs.
    if (isFolderEntry(entry)) throw ArchiveError::extractFailed(QStringLiteral(u"文件夹不能直接预览。"));
    const ArchiveRef archive(archivePath);
    const QString toolPath = PreviewToolRuns::safeToolPath(entry, PreviewToolRuns::Action::preview);
    const QString landing = PreviewToolRuns::landingPath(entry.path);
    const QString root = makePreviewRoot();
    const QString unread = QStringLiteral(u"未能读取压缩包内文件：") + entry.path;
    // nameAsListed: an undecodable name still maps to the listed text, because the preview only
    // needs a file it can open.
    extractWithTools(archive, {toolPath},
                     LegacyNameRows::componentDecodings({entry}, LegacyNameRows::Undecodable::nameAsListed),
                     root, password, Purpose::preview, unread, token);

    const QString candidate = root + QLatin1Char('/') + landing;
    // The landing path is used only if it exists and stays inside root. Otherwise the file name is
    // searched for under root.
    if (QFileInfo::exists(candidate) && ExtractedItemSearch::isContained(candidate, root)) return candidate;
    if (std::optional<QString> found = ExtractedItemSearch::locateExtractedFile(fileNameOf(landing), root)) {
        return *found;
    }
    // Neither the landing path nor a search found the file.
    throw ArchiveError::extractFailed(unread);
}

OperationOutputs PreviewExtractionService::extractEntries(const QList<ArchivePreviewEntry>& entries,
                                                          const QString& archivePath,
                                                          const QString& destination,
                                                          const std::optional<QString>& password,
                                                          const CancellationToken& token) const {
    ExtractionSteps::requireItem(archivePath);
    QList<ArchivePreviewEntry> files;
    for (const ArchivePreviewEntry& entry : entries) {
        if (!isFolderEntry(entry)) files.append(entry);
    }
    // A selection made only of folders extracts nothing and is refused.
    if (files.isEmpty()) throw ArchiveError::extractFailed(QStringLiteral(u"请选择要提取的文件。"));
    QStringList landings;
    QStringList toolPaths;
    for (const ArchivePreviewEntry& entry : files) {
        toolPaths.append(PreviewToolRuns::safeToolPath(entry, PreviewToolRuns::Action::extraction));
        landings.append(PreviewToolRuns::landingPath(entry.path));
    }
    const ArchiveRef archive(archivePath);
    // keepToolName leaves undecodable names as the tool wrote them. The nothing-written message
    // names only the first file.
    const ExtractionStaging::Renames renames = extractWithTools(
        archive, toolPaths,
        LegacyNameRows::componentDecodings(files, LegacyNameRows::Undecodable::keepToolName), destination,
        password, Purpose::extraction, QStringLiteral(u"未能提取压缩包内文件：") + files.first().path, token);

    QStringList extracted;
    for (const QString& path : landings) {
        // A top-level item whose name was taken went in under another one.
        const QString first = path.section(QLatin1Char('/'), 0, 0);
        // Example: landing "docs/a.txt" with renames {"docs": "docs 2"} gives "docs 2/a.txt". A
        // name missing from renames maps to itself.
        const QString placed = renames.value(first, first) + path.mid(first.size());
        const QString candidate = destination + QLatin1Char('/') + placed;
        if (QFileInfo::exists(candidate)) {
            extracted.append(candidate);
        } else if (std::optional<QString> found =
                       ExtractedItemSearch::locateExtractedItem(fileNameOf(path), destination)) {
            extracted.append(*found);
        }
    }
    // The third value is the number of top-level items that went in under another name.
    return {extracted, {}, static_cast<int>(renames.size())};
}

ExtractionStaging::Renames PreviewExtractionService::extractWithTools(
    const ArchiveRef& archive, const QStringList& entryPaths, const QHash<QByteArray, QString>& legacyNames,
    const QString& destination, const std::optional<QString>& password, Purpose purpose,
    const QString& nothingWritten, const CancellationToken& token) const {
    ExtractionStaging staging(destination);
    runTools(archive, entryPaths, staging.path(), password, purpose, token);
    // A tool that found no entry of the names it was given may still call its run a success.
    // By its bytes: Qt passes over names that are not UTF-8.
    std::error_code error;
    // With an error_code, is_empty returns false when the folder cannot be read, so only a folder
    // known to be empty fails here.
    if (std::filesystem::is_empty(ToolText::encodedName(staging.path()).toStdString(), error))
        throw ArchiveError::extractFailed(nothingWritten);
    if (!legacyNames.isEmpty()) {
        // The renamer asks by byte name. Bytes missing from the map yield nullopt, and that item
        // keeps its name.
        LegacyNameRenamer::rename(staging.path(), [&legacyNames](const QByteArray& name) {
            return legacyNames.contains(name) ? std::optional<QString>(legacyNames.value(name))
                                              : std::nullopt;
        });
    }
    ZipDirectoryReading directory(archive.path());
    // The zip directory is read from the archive itself to decide whether "\" separates folders.
    if (PreviewToolRuns::separatesFoldersWithBackslash(archive.family(), directory))
        LegacyNameRenamer::separateFolders(staging.path());
    // The destination changes only here, when the staged items are moved in.
    return staging.commit(token);
}

// The programs in the extractors' order (ToolFallback).
void PreviewExtractionService::runTools(const ArchiveRef& archive, const QStringList& entryPaths,
                                        const QString& destination, const std::optional<QString>& password,
                                        Purpose purpose, const CancellationToken& token) const {
    // RAR gets its own missing-tool message. Other kinds get one worded for preview or for
    // extraction.
    const QString missing =
        ArchiveFormat::kindOrSetKind(archive.path()) == ArchiveFormat::Kind::rar
            ? ArchiveError::withReinstallAdvice(QStringLiteral(u"RAR 预览工具不可用"))
        : purpose == Purpose::preview
            ? ArchiveError::withReinstallAdvice(QStringLiteral(u"7Z 预览工具不可用"))
            : ArchiveError::withReinstallAdvice(QStringLiteral(u"提取 7Z 内文件需要 7-Zip 工具"));
    PreviewToolRuns::runInOrderOrThrow(
        m_programs, ToolFallback::order(archive, ArchiveTools::givenPassword(password).has_value()),
        entryAttempts(archive.path(), entryPaths, destination, password,
                      purpose == Purpose::preview ? PreviewToolRuns::Action::preview
                                                  : PreviewToolRuns::Action::extraction,
                      token),
        ToolFailureText::extractingToolFailed, missing, QStringList{archive.path(), destination} + entryPaths,
        token, throwIfFailed);
}
