// The outline of folders and the preview of the selected entry.
#include "viewmodels/ArchivePreviewWindowModel.h"

#include "core/base/ArchiveFormat.h"
#include "viewmodels/ArchiveBrowserServices.h"
#include "viewmodels/OperationFailure.h"

#include <QFileInfo>

namespace {

// Counts the non-empty pieces between slashes, so "a/b/" and "a/b" both give 2 and the empty root
// path gives 0.
int pieceCount(const QString& path) { return int(path.split(u'/', Qt::SkipEmptyParts).size()); }

}  // namespace

// Builds the visible rows in outline order, starting at the current folder: each row is followed
// at once by the rows of its folder when that folder's normalized path is expanded. The filter
// only decides which rows are appended, so an expanded folder hidden by a files-only filter still
// has its files walked and shown.
QList<ArchivePreviewEntry> ArchivePreviewWindowModel::filteredEntries() const {
    QList<ArchivePreviewEntry> rows;
    // Depth first through the expanded folders, without recursion: a stack of (folder rows, next index).
    struct Level {
        // A non-owning view of rows held by m_outline, so the outline must not change while the
        // walk runs.
        std::span<const ArchiveEntryOutline::Row> rows;
        size_t next;
    };
    QList<Level> stack{{m_outline.directRows(m_currentFolderPath), 0}};
    while (!stack.isEmpty()) {
        // Taken again on each pass, because the append below can move the list's storage and leave
        // an older reference dangling.
        Level& level = stack.last();
        if (level.next == level.rows.size()) {
            stack.removeLast();
            continue;
        }
        // The index moves past this row before any child level is pushed, so when that level is
        // popped the parent goes on with the next sibling.
        const ArchivePreviewEntry& row = m_outline.entry(level.rows[level.next++]);
        const bool folder = ArchiveEntryOutline::isFolder(row);
        // With the folders option, a folder gives true == true and is shown, while a file gives
        // true == false and is not; any other option that is not all shows only non-folders.
        const bool shown =
            m_filterOption == FilterOption::all || (m_filterOption == FilterOption::folders) == folder;
        if (shown) rows.append(row);
        if (!folder) continue;
        const QString key = ArchiveEntryOutline::normalizedFolderPath(row.path);
        if (m_expandedFolderPaths.contains(key)) stack.append({m_outline.directRows(key), 0});
    }
    return rows;
}

// Indent relative to the current folder: with "a/" open (1 piece), "a/x" gives 2 - 1 - 1 = 0 and
// "a/b/c.txt" gives 3 - 1 - 1 = 1. Rows outside it are clamped to 0.
int ArchivePreviewWindowModel::depth(const ArchivePreviewEntry& entry) const {
    return std::max(0, pieceCount(entry.path) - pieceCount(m_currentFolderPath) - 1);
}

std::optional<ArchivePreviewEntry> ArchivePreviewWindowModel::selectedEntry() const {
    if (!m_selectedEntryID) return std::nullopt;
    // A real entry is found by its path first; the scan below costs a whole outline walk.
    if (const ArchivePreviewEntry* entry = entryWithPath(*m_selectedEntryID)) return *entry;
    // Synthetic folder rows live only in the outline.
    for (const ArchivePreviewEntry& row : filteredEntries()) {
        if (row.path == *m_selectedEntryID) return row;
    }
    return std::nullopt;
}

bool ArchivePreviewWindowModel::canExtractSelected() const {
    const std::optional<ArchivePreviewEntry> entry = selectedEntry();
    // Extraction of the selection needs exactly one archive, a file rather than a folder, and no
    // listing in progress.
    return entry && !ArchiveEntryOutline::isFolder(*entry) && m_archiveURLs.size() == 1 && !m_isLoading;
}

bool ArchivePreviewWindowModel::supportsArchiveEditing() const {
    return m_archiveURLs.size() == 1 && ArchiveFormat::isEditable(m_archiveURLs.first());
}

bool ArchivePreviewWindowModel::isExpandable(const ArchivePreviewEntry& entry) const {
    return ArchiveEntryOutline::isFolder(entry) && m_outline.hasChildren(entry.path);
}

bool ArchivePreviewWindowModel::isExpanded(const ArchivePreviewEntry& entry) const {
    return m_expandedFolderPaths.contains(ArchiveEntryOutline::normalizedFolderPath(entry.path));
}

// A folder with no children is ignored. The change is made on a copy, and the whole set is handed
// to setExpandedFolderPaths.
void ArchivePreviewWindowModel::toggleExpanded(const ArchivePreviewEntry& entry) {
    if (!isExpandable(entry)) return;
    const QString key = ArchiveEntryOutline::normalizedFolderPath(entry.path);
    QSet<QString> expanded = m_expandedFolderPaths;
    // remove() returns true only when the key was present, so one call both tests for and performs
    // the collapse.
    if (!expanded.remove(key)) {
        expanded.insert(key);
    } else {
        // Collapsing a folder collapses every folder inside it.
        expanded.removeIf([&key](const QString& path) { return path.startsWith(key); });
    }
    setExpandedFolderPaths(expanded);
}

void ArchivePreviewWindowModel::expandAllBelow(const ArchivePreviewEntry& entry) {
    if (!isExpandable(entry)) return;
    const QString key = ArchiveEntryOutline::normalizedFolderPath(entry.path);
    QSet<QString> expanded = m_expandedFolderPaths;
    expanded.insert(key);
    // The folder itself is added as well, in case it is not among the expandable folders found
    // below it.
    expanded.unite(m_outline.allExpandableFolderPaths(key));
    setExpandedFolderPaths(expanded);
}

void ArchivePreviewWindowModel::toggleExpandCollapseAll() {
    // Only folders under the current folder count; expanded folders elsewhere are left as they
    // are.
    const QSet<QString> all = m_outline.allExpandableFolderPaths(m_currentFolderPath);
    // Without this return an empty set would count as fully contained, and the toggle would always
    // collapse nothing.
    if (all.isEmpty()) return;
    QSet<QString> expanded = m_expandedFolderPaths;
    // QSet::contains with a set is true only when every folder is already expanded, so a partly
    // expanded tree is fully expanded first.
    if (expanded.contains(all)) {
        expanded.subtract(all);
    } else {
        expanded.unite(all);
    }
    setExpandedFolderPaths(expanded);
}

void ArchivePreviewWindowModel::goUpFolder() {
    if (m_currentFolderPath.isEmpty()) return;
    // For "a/b/" the pieces [a, b] become [a] and the path becomes "a/"; for "a/" nothing is left
    // and the path becomes the empty root.
    QStringList pieces = m_currentFolderPath.split(u'/', Qt::SkipEmptyParts);
    if (!pieces.isEmpty()) pieces.removeLast();
    setCurrentFolderPath(pieces.isEmpty() ? QString() : pieces.join(u'/') + u'/');
    // The old selection may not be visible from the new folder, so it and its preview are dropped.
    setSelectedEntryID(std::nullopt);
    clearPreview();
}

void ArchivePreviewWindowModel::clearPreview() {
    // Cancelling first bumps the generation, so a late result cannot replace the placeholder set
    // below.
    cancelPreview();
    setPreviewFileURL(std::nullopt);
    setPreviewMessage(QStringLiteral(u"请选择一个文件进行预览"));
    // A cancelled preview publishes nothing, so its spinner is ended here.
    setIsPreviewLoading(false);
}

void ArchivePreviewWindowModel::handleSpacePreviewShortcut() {
    if (selectedEntry()) updatePreviewForSelection();
}

void ArchivePreviewWindowModel::cancelPreview() {
    // Any previewFinished still carrying the old generation now returns without touching the
    // preview.
    ++m_previewGeneration;
    if (m_previewToken) m_previewToken->cancel();
    m_previewToken.reset();
}

void ArchivePreviewWindowModel::showPreviewMessage(const QString& message) {
    setPreviewMessage(message);
    setIsPreviewLoading(false);
}

// Checks run in order: more than one archive, no selection, or a folder each end with a message
// and no extraction. A cached file is reused only while it still exists on disk; otherwise the
// entry is extracted again in the background.
void ArchivePreviewWindowModel::updatePreviewForSelection() {
    cancelPreview();
    setPreviewFileURL(std::nullopt);
    if (m_archiveURLs.size() != 1)
        return showPreviewMessage(QStringLiteral(u"多压缩包模式暂不支持文件内容预览"));
    const std::optional<ArchivePreviewEntry> entry = selectedEntry();
    if (!entry) return showPreviewMessage(QStringLiteral(u"请选择一个文件进行预览"));
    if (ArchiveEntryOutline::isFolder(*entry))
        return showPreviewMessage(QStringLiteral(u"文件夹不能直接预览"));
    const auto cached = m_previewFileCache.constFind(entry->path);
    if (cached != m_previewFileCache.constEnd() && QFileInfo::exists(*cached)) {
        setPreviewFileURL(*cached);
        return showPreviewMessage({});
    }
    setIsPreviewLoading(true);
    setPreviewMessage(QStringLiteral(u"正在准备预览..."));
    // Read after cancelPreview has bumped it, so only this run's completion matches.
    const quint64 generation = m_previewGeneration;
    const CancellationToken token;
    // Kept so that cancelPreview can cancel this run.
    m_previewToken = token;
    const QString archive = m_archiveURLs.first();
    const std::optional<QString> password = effectivePassword();
    ArchiveBrowserServices& services = m_services;
    runInBackground(
        WorkKind::preview,
        [&services, entry = *entry, archive, password, token] {
            return services.extractedPreviewFile(entry, archive, password, token);
        },
        [this, generation, entry = *entry, archive](Outcome<QString>& outcome) {
            previewFinished(generation, entry, archive, outcome);
        });
}

// On success the file is cached under the entry's path, shown, and the password may be saved, with
// any notice added to the status. On failure the message carries the error, and a password error
// asks for a password with a preview action for the same path, so the preview runs again once one
// is found.
void ArchivePreviewWindowModel::previewFinished(quint64 generation, const ArchivePreviewEntry& entry,
                                                const QString& archiveURL, Outcome<QString>& outcome) {
    // Superseded or cancelled: whatever it wrote stays on disk, uncached and unshown.
    if (generation != m_previewGeneration) return;
    m_previewToken.reset();
    if (outcome.succeeded()) {
        m_previewFileCache.insert(entry.path, outcome.value());
        setPreviewFileURL(outcome.value());
        setPreviewMessage({});
        addToStatus(rememberPasswordIfNeeded(archiveURL));
        setIsPreviewLoading(false);
        return;
    }
    setPreviewFileURL(std::nullopt);
    setPreviewMessage(OperationFailure::text(QStringLiteral(u"预览失败"), outcome.error()));
    if (isPasswordError(outcome.error())) askForPassword(m_previewMessage, PreviewAction{entry.path});
    setIsPreviewLoading(false);
}
