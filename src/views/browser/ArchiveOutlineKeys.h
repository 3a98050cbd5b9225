#pragma once

#include <QObject>
#include <functional>
#include <optional>

struct ArchivePreviewEntry;
class ArchiveEntryTableModel;
class ArchivePreviewWindowModel;
class QTreeView;

// The keys every tree view answers, on the browser's outline, whose folders the window model opens
// rather than the view: Right opens a folder or moves to its first row, Left closes it or moves to
// the folder holding the row, "+" opens, "-" closes, "*" opens every folder below, and Return opens
// a folder or does what a double click does on a file.
class ArchiveOutlineKeys : public QObject {
public:
    using Activate = std::function<void()>;

    ArchiveOutlineKeys(QTreeView& tree, ArchiveEntryTableModel& rows, ArchivePreviewWindowModel& model,
                       Activate activate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(int key, int row);
    void open(const ArchivePreviewEntry& entry);
    void openOrEnter(int row);
    void closeOrLeave(int row);
    int depthOf(int row) const;
    // The folder row that holds the row: the nearest shallower row above it.
    std::optional<int> holderRow(int row) const;
    void moveTo(int row);

    QTreeView& m_tree;
    ArchiveEntryTableModel& m_rows;
    ArchivePreviewWindowModel& m_model;
    Activate m_activate;
};
