/*
 * Checks the entry names the archive browser hands to a tool and runs the programs in their
 * fallback order. safeRelativePath is the one path rule: safeToolPath checks each entry's name
 * through it, and every refusal, including refuseSwitchLikeNames', comes from refusal with the
 * user's action in its sentence. separateFolders turns a ZIP's "\" names into folders only after
 * its directory confirms that use. runInOrderOrThrow leaves the failure's judgement to the
 * caller's judge.
 */
#include "core/content/PreviewToolRuns.h"

#include "core/content/LegacyNameRows.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/PreviewEntryRules.h"

#include <algorithm>

namespace PreviewToolRuns {

namespace {

// A deletion is no extraction: its refusal says nothing of "解压失败".
ArchiveError refusal(const QString& why, const QString& path, Action action) {
    const QString verb = action == Action::preview      ? QStringLiteral(u"预览")
                         : action == Action::extraction ? QStringLiteral(u"提取")
                                                        : QStringLiteral(u"删除");
    const QString reason = why + QStringLiteral(u"，无法") + verb + QStringLiteral(u"：") + path;
    // A deletion's refusal is commandFailed; a preview's or extraction's is extractFailed.
    return action == Action::deletion ? ArchiveError::commandFailed(reason)
                                      : ArchiveError::extractFailed(reason);
}

ArchiveError unsafePath(const QString& path, Action action) {
    return refusal(QStringLiteral(u"压缩包内路径不安全"), path, action);
}

}  // namespace

QString safeRelativePath(const QString& path, Action action) {
    QString replaced = path;
    replaced.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList pieces = replaced.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For example "a\..\b" reads as "a/../b" and is refused for its ".." piece, and "//" leaves no
    // pieces and is refused.
    const bool escapes = replaced.startsWith(QLatin1Char('/')) || replaced.startsWith(QLatin1Char('~')) ||
                         pieces.isEmpty() || pieces.contains(QStringLiteral(".."));
    // A NUL would cut the path short where the tool reads it.
    if (escapes || replaced.contains(QChar(u'\0'))) throw unsafePath(path, action);
    // The checked path with empty pieces dropped: "a\b//c/" returns "a/b/c".
    return pieces.join(QLatin1Char('/'));
}

QString safeToolPath(const ArchivePreviewEntry& entry, Action action) {
    if (entry.unknownName)
        throw refusal(QStringLiteral(u"压缩包内名称中的换行符无法确定（显示为“_”）"), entry.path, action);
    // A stored toolPath wins over the shown path.
    QString name = entry.toolPath.isEmpty() ? entry.path : entry.toolPath;
    // A stored "../" the tools drop where they write the entry, as its row shows it, leads nowhere else.
    const bool landsAsShown = !entry.path.isEmpty() && PreviewEntryRules::writtenPath(name) == entry.path;
    // Only the throw matters here; the normalised result is dropped, so the tools still get name
    // unchanged.
    safeRelativePath(landsAsShown ? entry.path : name, action);
    while (name.endsWith(QLatin1Char('/'))) name.chop(1);
    return name;
}

QString landingPath(const QString& path) {
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

void refuseSwitchLikeNames(const ArchiveDriver& driver, const QStringList& entryPaths, Action action) {
    for (const QString& path : entryPaths) {
        if (driver.readsAsSwitch(path)) throw unsafePath(path, action);
    }
}

bool separatesFoldersWithBackslash(ArchiveFormat::Family family, ZipDirectoryReading& directory) {
    return family == ArchiveFormat::Family::zip && directory.separatesFoldersWithBackslash();
}

void separateFolders(ArchiveFormat::Family family, ZipDirectoryReading& directory,
                     QList<ArchivePreviewEntry>& entries) {
    const bool holdsBackslash =
        std::any_of(entries.cbegin(), entries.cend(),
                    [](const ArchivePreviewEntry& entry) { return entry.path.contains(QLatin1Char('\\')); });
    // The directory is read only when some row holds a backslash, and only for ZIPs.
    if (holdsBackslash && separatesFoldersWithBackslash(family, directory))
        LegacyNameRows::separateFolders(entries);
}

void runInOrderOrThrow(const ArchivePrograms& programs, const QList<ToolFallback::Program>& order,
                       const ToolFallback::Attempts& attempts, QString (*blankOutput)(const ToolRun&),
                       const QString& missingMessage, const QStringList& echoedNames,
                       const CancellationToken& token, FailureJudge judge) {
    const std::optional<ToolRun> run =
        ToolFallback::runInOrder(programs, order, attempts, echoedNames, token);
    // No program could run at all.
    if (!run) throw ArchiveError::dependencyMissing(missingMessage);
    // The judge throws when the run failed; a successful run passes through.
    judge(*run, blankOutput(*run), echoedNames);
}

}  // namespace PreviewToolRuns
