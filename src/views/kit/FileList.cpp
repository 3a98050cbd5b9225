/*
 * Shows one row per path, with an icon, the elided name, the size and the type, and a divider
 * under each row. setPaths() rebuilds the rows only when the list changes. Each size label carries
 * its path in a property and a shared object name. That lets refreshSizes() rewrite just those
 * texts whenever SelectionSizes reports a change, without building the rows again.
 */
#include "views/kit/FileList.h"

#include "core/base/FileNameHelper.h"
#include "viewmodels/SelectionSizes.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FileIcon.h"
#include "views/kit/Labels.h"
#include "views/kit/WorkbenchTexts.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Dynamic property through which a size label remembers which path it shows.
const char* const kPathProperty = "velmoraPath";

}  // namespace

FileList::FileList(ArchiveActivityKind kind, const SelectionSizes& sizes, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_sizes(sizes), m_rows(new QVBoxLayout(this)) {
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    connect(&sizes, &SelectionSizes::changed, this, &FileList::refreshSizes);
}

void FileList::setPaths(const QStringList& paths) {
    // An equal list keeps the existing rows and skips the rebuild.
    if (paths == m_paths) return;
    m_paths = paths;
    rebuild();
}

QString FileList::sizeText(const QString& path) const {
    const auto size = m_sizes.size(path);
    // A size not yet known shows an ellipsis until a later change signal; a known size of 0 shows
    // "-".
    return size ? WorkbenchTexts::sizeText(*size) : QStringLiteral(u"…");
}

void FileList::rebuild() {
    // takeAt(0) until it returns null empties the layout; deleting each item's widget removes the
    // old rows and dividers with it.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& path : m_paths) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 10, 0, 10);
        layout->addWidget(new FileIcon(m_kind, 38, row));
        auto* name = new ElidedLabel(FileNameHelper::shownName(path), row);
        name->setFont(Theme::font(Theme::TextStyle::headline));
        layout->addWidget(name, 1);
        QLabel* size = Labels::make(sizeText(path), Theme::TextStyle::body, Theme::Colour::secondary, row);
        size->setProperty(kPathProperty, path);
        size->setObjectName(QStringLiteral("sizeText"));
        layout->addWidget(size);
        // QFileInfo asks the file system whether the path is a folder, so a missing path is typed
        // as a file.
        layout->addWidget(Labels::make(WorkbenchTexts::fileTypeText(path, QFileInfo(path).isDir()),
                                       Theme::TextStyle::body, Theme::Colour::secondary, row));
        m_rows->addWidget(row);
        m_rows->addWidget(Labels::divider(Qt::Horizontal, this));
    }
}

void FileList::refreshSizes() {
    // findChildren searches recursively, so it reaches labels nested inside the row widgets.
    for (QLabel* label : findChildren<QLabel*>(QStringLiteral("sizeText"))) {
        label->setText(sizeText(label->property(kPathProperty).toString()));
    }
}
