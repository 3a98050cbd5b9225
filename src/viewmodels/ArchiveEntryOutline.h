#pragma once

#include "core/engine/driver/ArchivePreviewEntry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <span>
#include <vector>

// The folders of one listing, indexed once: for every folder the rows directly inside it, with a
// synthetic row for each folder the listing only implies. A row is an index into the listing, which the
// outline shares, so a listing of a million entries costs a few bytes more a row rather than copies of
// its rows. A folder's rows are sorted the first time they are asked for, so a big archive pays only for
// the folders it shows.
class ArchiveEntryOutline {
public:
    // An entry of the listing (0 and up), or ~folder: a folder with rows inside it, shown as the last
    // entry that names it or else as its synthetic row.
    using Row = qint32;

    ArchiveEntryOutline() = default;
    explicit ArchiveEntryOutline(const QList<ArchivePreviewEntry>& entries);
    // Built and its top folder sorted, for a worker thread: a listing of a million entries takes a
    // second to index, which the window must not wait for.
    static ArchiveEntryOutline opened(const QList<ArchivePreviewEntry>& entries);

    const QList<ArchivePreviewEntry>& entries() const { return m_entries; }

    // A row is a folder when its path ends with "/".
    static bool isFolder(const ArchivePreviewEntry& entry);
    // Slashes trimmed from both ends, then one "/" appended; the root is the empty string.
    static QString normalizedFolderPath(const QString& path);
    // The rows directly inside the folder (any spelling of its path): folders first, then file-manager
    // order of the whole path, ties by plain comparison. An entry listed twice under one name shows
    // once, as listed last.
    std::span<const Row> directRows(const QString& folder) const;
    const ArchivePreviewEntry& entry(Row row) const;
    bool hasChildren(const QString& folder) const;
    // Every folder below `folder` that has rows of its own, as normalized paths.
    QSet<QString> allExpandableFolderPaths(const QString& folder) const;
    // The first entry of the listing with exactly this path.
    const ArchivePreviewEntry* entryWithPath(const QString& path) const;
    // The files and the folders of the whole archive, each once; implied folders count.
    qsizetype fileCount() const { return m_fileCount; }
    qsizetype folderCount() const { return m_folderCount; }

private:
    struct Folder {
        ArchivePreviewEntry synthetic;  // its row while no entry names it; path: the normalized path
        Row listed = -1;                // the last entry that names it, if any
        std::vector<Row> rows;
        bool isSorted = false;
    };

    // What a row is stored under in its folder: a folder and a file of the same name are two rows.
    struct Name {
        QStringView path;  // slashes trimmed
        bool folder;
        bool operator==(const Name&) const = default;
    };

    qint32 folderAt(QStringView path);
    qint32 parentOf(QStringView trimmedPath);
    Name nameOf(Row row) const;
    void keepLastOfEachName(Folder& folder);
    void sort(Folder& folder) const;
    Folder* folderWithPath(const QString& path) const;
    void indexPaths();
    size_t pathSlot(const QString& path) const;

    QList<ArchivePreviewEntry> m_entries;
    // [0] is the root. Sorting rows is all that changes after construction.
    mutable std::vector<Folder> m_folders;
    // The normalized path without its final "/" (views of the synthetic rows' paths) -> folder.
    QHash<QStringView, qint32> m_folderIndex;
    // Open addressing over the paths: the first entry of each path, -1 for a free slot; at most half
    // full, so a lookup probes a slot or two.
    std::vector<Row> m_pathSlots;
    qsizetype m_fileCount = 0;
    qsizetype m_folderCount = 0;
};
