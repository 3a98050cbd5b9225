/*
 * Adds outline keyboard commands to a tree view through an event filter installed on it. A key
 * press on a valid current row, without Control, Alt or Meta, goes to handleKey. handleKey reads
 * that row's entry from the table model, then either asks the window model to open or close
 * folders or moves the view's current index. Keys it does not take pass on to the view. Row depth,
 * taken from the window model, drives both stepping into a folder and finding the folder that
 * holds a row.
 */
#include "views/browser/ArchiveOutlineKeys.h"

#include "viewmodels/ArchivePreviewWindowModel.h"
#include "views/browser/ArchiveEntryTableModel.h"

#include <QKeyEvent>
#include <QTreeView>

// Parented to the tree, so it is deleted with the view.
ArchiveOutlineKeys::ArchiveOutlineKeys(QTreeView& tree, ArchiveEntryTableModel& rows,
                                       ArchivePreviewWindowModel& model, Activate activate)
    : QObject(&tree), m_tree(tree), m_rows(rows), m_model(model), m_activate(std::move(activate)) {
    tree.installEventFilter(this);
}

bool ArchiveOutlineKeys::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are examined; every other event goes to QObject's default filter.
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Shift is how many keyboards reach "+" and "*"; other modifiers make another command.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QModelIndex current = m_tree.currentIndex();
    // Returning true consumes the key. With no current row, every key reaches the view unchanged.
    return current.isValid() && handleKey(key->key(), current.row());
}

bool ArchiveOutlineKeys::handleKey(int key, int row) {
    const ArchivePreviewEntry entry = m_rows.entryAt(row);
    switch (key) {
        case Qt::Key_Right:
            openOrEnter(row);
            return true;
        case Qt::Key_Left:
            closeOrLeave(row);
            return true;
        // Plus only opens; a folder that is already open stays open.
        case Qt::Key_Plus:
            open(entry);
            return true;
        case Qt::Key_Minus:
            // Minus only closes. On a closed folder or a file it does nothing but still consumes
            // the key.
            if (m_model.isExpanded(entry)) m_model.toggleExpanded(entry);
            return true;
        case Qt::Key_Asterisk:
            m_model.expandAllBelow(entry);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return opens a closed folder and never closes one. On anything that is not
            // expandable it calls the activate callback that the window hands in.
            if (m_model.isExpandable(entry)) {
                open(entry);
            } else {
                m_activate();
            }
            return true;
        default:
            return false;
    }
}

void ArchiveOutlineKeys::open(const ArchivePreviewEntry& entry) {
    if (!m_model.isExpanded(entry)) m_model.toggleExpanded(entry);
}

void ArchiveOutlineKeys::openOrEnter(int row) {
    const ArchivePreviewEntry entry = m_rows.entryAt(row);
    // A closed folder is opened and the current row stays where it is; a second Right then moves
    // into the folder.
    if (!m_model.isExpanded(entry)) return m_model.toggleExpanded(entry);
    // The filter may hide every row inside: then the next row is no child.
    if (row + 1 < m_rows.rowCount() && depthOf(row + 1) > depthOf(row)) moveTo(row + 1);
}

void ArchiveOutlineKeys::closeOrLeave(int row) {
    const ArchivePreviewEntry entry = m_rows.entryAt(row);
    // An open row is closed. Otherwise the current moves to the holding folder, or stays put on a
    // top-level row.
    if (m_model.isExpanded(entry)) return m_model.toggleExpanded(entry);
    if (const std::optional<int> holder = holderRow(row)) moveTo(*holder);
}

int ArchiveOutlineKeys::depthOf(int row) const { return m_model.depth(m_rows.entryAt(row)); }

std::optional<int> ArchiveOutlineKeys::holderRow(int row) const {
    const int depth = depthOf(row);
    // Rows are in outline order, so the first shallower row going up is the holder. Example:
    // depths 0,1,2,2. From row 3 (depth 2), row 2 is not shallower and row 1 (depth 1) is
    // returned.
    for (int above = row - 1; above >= 0; --above) {
        if (depthOf(above) < depth) return above;
    }
    return std::nullopt;
}

// Column 0 is the name column; the row itself is the target.
void ArchiveOutlineKeys::moveTo(int row) { m_tree.setCurrentIndex(m_rows.index(row, 0)); }
