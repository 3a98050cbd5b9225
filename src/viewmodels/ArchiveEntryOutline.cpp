#include "viewmodels/ArchiveEntryOutline.h"

#include "core/base/UnicodeText.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <bit>
#include <numeric>

namespace {

QStringView trimmedSlashes(QStringView path) {
    qsizetype begin = 0;
    qsizetype end = path.size();
    while (begin < end && path.at(begin) == u'/') ++begin;
    while (end > begin && path.at(end - 1) == u'/') --end;
    return path.sliced(begin, end - begin);
}

}  // namespace

// Two passes: the folders first, each entry's parent found once, then every folder's rows written at
// their final size, so that nothing is copied as the lists grow.
ArchiveEntryOutline::ArchiveEntryOutline(const QList<ArchivePreviewEntry>& entries) : m_entries(entries) {
    m_folders.emplace_back();
    m_folderIndex.insert(QStringView(), 0);
    std::vector<qint32> parents(size_t(m_entries.size()), -1);
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const QStringView path = trimmedSlashes(entries[index].path);
        if (path.isEmpty()) continue;
        parents[size_t(index)] = parentOf(path);
    }
    std::vector<qsizetype> counts(m_folders.size());
    for (const qint32 parent : parents) {
        if (parent >= 0) ++counts[size_t(parent)];
    }
    for (size_t folder = 0; folder < m_folders.size(); ++folder)
        m_folders[folder].rows.reserve(m_folders[folder].rows.size() + size_t(counts[folder]));
    for (size_t index = 0; index < parents.size(); ++index) {
        if (parents[index] >= 0) m_folders[size_t(parents[index])].rows.push_back(Row(index));
    }
    for (Folder& folder : m_folders) {
        keepLastOfEachName(folder);
        for (const Row row : folder.rows) ++(isFolder(entry(row)) ? m_folderCount : m_fileCount);
    }
    indexPaths();
}

ArchiveEntryOutline ArchiveEntryOutline::opened(const QList<ArchivePreviewEntry>& entries) {
    ArchiveEntryOutline outline(entries);
    outline.directRows({});
    return outline;
}

bool ArchiveEntryOutline::isFolder(const ArchivePreviewEntry& entry) { return entry.path.endsWith(u'/'); }

QString ArchiveEntryOutline::normalizedFolderPath(const QString& path) {
    const QStringView trimmed = trimmedSlashes(path);
    return trimmed.isEmpty() ? QString() : trimmed.toString() + u'/';
}

// The folder of a path with its slashes trimmed, and every folder on the way, made when missing; the
// folders of "a//b/c" are "a" and "a/b", as for "a/b/c".
qint32 ArchiveEntryOutline::parentOf(QStringView trimmedPath) {
    const qsizetype slash = trimmedPath.lastIndexOf(u'/');
    if (slash < 0) return 0;
    const QStringView parent = trimmedSlashes(trimmedPath.first(slash));
    if (!parent.contains(u"//")) return folderAt(parent);
    return folderAt(parent.toString().split(u'/', Qt::SkipEmptyParts).join(u'/'));
}

// A new folder is a row of its parent from the start: shown as its synthetic row until an entry
// names it.
qint32 ArchiveEntryOutline::folderAt(QStringView path) {
    if (const auto found = m_folderIndex.constFind(path); found != m_folderIndex.constEnd()) return *found;
    const qint32 parent = parentOf(path);
    Folder folder;
    folder.synthetic.path = path.toString() + u'/';
    folder.synthetic.kindDescription = QStringLiteral(u"文件夹");
    const qint32 index = qint32(m_folders.size());
    m_folderIndex.insert(QStringView(folder.synthetic.path).chopped(1), index);
    m_folders.push_back(std::move(folder));
    m_folders[size_t(parent)].rows.push_back(~index);
    return index;
}

ArchiveEntryOutline::Name ArchiveEntryOutline::nameOf(Row row) const {
    if (row < 0) return {QStringView(m_folders[size_t(~row)].synthetic.path).chopped(1), true};
    return {trimmedSlashes(m_entries[row].path), isFolder(m_entries[row])};
}

// An entry replaces whatever its folder holds under its name, so the last one listed shows; an
// entry naming a folder with rows inside shows as that folder's row. The rows stay in name order
// until the folder is shown.
void ArchiveEntryOutline::keepLastOfEachName(Folder& folder) {
    std::vector<Row>& rows = folder.rows;
    // A folder's own row sorts first among its name, then the entries in listing order.
    std::sort(rows.begin(), rows.end(), [this](Row left, Row right) {
        const Name a = nameOf(left);
        const Name b = nameOf(right);
        if (const int order = a.path.compare(b.path); order != 0) return order < 0;
        return a.folder != b.folder ? b.folder : left < right;
    });
    auto kept = rows.begin();
    for (auto first = rows.begin(); first != rows.end();) {
        auto last = first;
        while (last + 1 != rows.end() && nameOf(*(last + 1)) == nameOf(*first)) ++last;
        if (*first < 0 && last != first) m_folders[size_t(~*first)].listed = *last;
        *kept++ = *first < 0 ? *first : *last;
        first = last + 1;
    }
    rows.erase(kept, rows.end());
}

const ArchivePreviewEntry& ArchiveEntryOutline::entry(Row row) const {
    if (row >= 0) return m_entries[row];
    const Folder& folder = m_folders[size_t(~row)];
    return folder.listed >= 0 ? m_entries[folder.listed] : folder.synthetic;
}

ArchiveEntryOutline::Folder* ArchiveEntryOutline::folderWithPath(const QString& path) const {
    const auto found = m_folderIndex.constFind(trimmedSlashes(path));
    return found == m_folderIndex.constEnd() ? nullptr : &m_folders[size_t(*found)];
}

std::span<const ArchiveEntryOutline::Row> ArchiveEntryOutline::directRows(const QString& folder) const {
    Folder* found = folderWithPath(folder);
    if (!found) return {};
    if (!found->isSorted) sort(*found);
    return found->rows;
}

void ArchiveEntryOutline::sort(Folder& folder) const {
    // One collation key per row instead of one collation per comparison: a folder of thousands of
    // files sorts in a few milliseconds.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(folder.rows.size());
    for (const Row row : folder.rows) keys.push_back(UnicodeText::localizedStandardSortKey(entry(row).path));
    std::vector<size_t> order(folder.rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const ArchivePreviewEntry& left = entry(folder.rows[a]);
        const ArchivePreviewEntry& right = entry(folder.rows[b]);
        const bool leftFolder = isFolder(left);
        if (leftFolder != isFolder(right)) return leftFolder;
        const int byName = keys[a].compare(keys[b]);
        return byName != 0 ? byName < 0 : left.path < right.path;
    });
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (const size_t index : order) sorted.push_back(folder.rows[index]);
    folder.rows = std::move(sorted);
    folder.isSorted = true;
}

bool ArchiveEntryOutline::hasChildren(const QString& folder) const {
    const Folder* found = folderWithPath(folder);
    return found && !found->rows.empty();
}

QSet<QString> ArchiveEntryOutline::allExpandableFolderPaths(const QString& folder) const {
    QSet<QString> paths;
    const Folder* found = folderWithPath(folder);
    if (!found) return paths;
    for (const Row row : found->rows) {
        if (!isFolder(entry(row))) continue;
        const QString key = normalizedFolderPath(entry(row).path);
        if (!hasChildren(key)) continue;
        paths.insert(key);
        paths.unite(allExpandableFolderPaths(key));
    }
    return paths;
}

void ArchiveEntryOutline::indexPaths() {
    if (m_entries.isEmpty()) return;
    m_pathSlots.assign(std::bit_ceil(size_t(m_entries.size()) * 2), -1);
    for (Row row = 0; row < Row(m_entries.size()); ++row) {
        Row& slot = m_pathSlots[pathSlot(std::as_const(m_entries)[row].path)];
        if (slot < 0) slot = row;
    }
}

// The slot holding the path's first entry, or the free slot where it would go.
size_t ArchiveEntryOutline::pathSlot(const QString& path) const {
    const size_t mask = m_pathSlots.size() - 1;
    for (size_t slot = qHash(path) & mask;; slot = (slot + 1) & mask) {
        const Row row = m_pathSlots[slot];
        if (row < 0 || m_entries[row].path == path) return slot;
    }
}

const ArchivePreviewEntry* ArchiveEntryOutline::entryWithPath(const QString& path) const {
    if (m_pathSlots.empty()) return nullptr;
    const Row row = m_pathSlots[pathSlot(path)];
    return row < 0 ? nullptr : &m_entries[row];
}
