/*
 * Writes the names of a RarNameList into its list file and, after a run, prunes the output folder
 * back to them. The constructor turns each name into one list line through listLine and keeps the
 * name's path pieces in m_names. removeNamesakes then walks the output from its root. It keeps
 * each item that placeOf finds named or on the way to a name and removes the rest.
 */
#include "core/engine/unrar/RarNameList.h"

#include "core/base/FileSystemError.h"
#include "core/engine/unrar/UnrarListing.h"
#include "platform/ToolText.h"
#include "platform/WorkTree.h"

#include <algorithm>
#include <filesystem>

namespace {

// The name as one line unrar reads back whole.
QByteArray listLine(QString name) {
    name.replace(QLatin1Char('\n'), QLatin1Char('?')).replace(QLatin1Char('\r'), QLatin1Char('?'));
    // Only the run of blanks at the end is replaced, from the end backwards: "a b " becomes "a
    // b?", while the inner blank stays.
    for (qsizetype at = name.size() - 1; at >= 0 && (name[at] == u' ' || name[at] == u'\t'); --at)
        name[at] = QLatin1Char('?');
    return UnrarListing::printedName(name).toUtf8() + '\n';
}

// True when prefix's pieces lead path: {"a","b"} starts with {"a"}, and an empty prefix leads
// every path.
bool startsWith(const QStringList& path, const QStringList& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

enum class Place { named, onTheWay, other };

// A name that path is, or lies in, wins at once; otherwise path is on the way when it leads some
// name. For the name a/b: a is on the way, a/b and a/b/c are named, and q is other.
Place placeOf(const QStringList& path, const QList<QStringList>& names) {
    Place place = Place::other;
    for (const QStringList& name : names) {
        if (startsWith(path, name)) return Place::named;
        if (startsWith(name, path)) place = Place::onTheWay;
    }
    return place;
}

void removeOthers(const std::filesystem::path& folder, const QStringList& path,
                  const QList<QStringList>& names) {
    namespace fs = std::filesystem;
    std::error_code code;
    // With the error_code overload, a folder that cannot be read yields no items, so nothing in it
    // is removed.
    for (const fs::directory_entry& item : fs::directory_iterator(folder, code)) {
        const QStringList itemPath =
            path + QStringList{ToolText::escapedName(QByteArray::fromStdString(item.path().filename()))};
        switch (placeOf(itemPath, names)) {
            case Place::named:
                break;
            case Place::onTheWay:
                // symlink_status keeps a link to a folder from being followed; a link or file that
                // is on the way is left as it is.
                if (fs::is_directory(item.symlink_status())) removeOthers(item.path(), itemPath, names);
                break;
            case Place::other:
                if (const int error = WorkTree::remove(QByteArray::fromStdString(item.path())))
                    throw FileSystemError::fromErrorNumber(FileSystemError::Kind::removeFailed,
                                                           ToolText::escapedName(item.path().c_str()), error);
        }
    }
}

QByteArray listLines(const QStringList& names) {
    QByteArray lines;
    for (const QString& name : names) lines += listLine(name);
    // unrar takes a byte order mark at the start of a list as the list's own, not the first name's.
    static constexpr QByteArrayView kByteOrderMark("\xEF\xBB\xBF");
    // A first name beginning with U+FEFF gets a second mark ahead of it, so unrar takes one as the
    // list's own and keeps the name whole.
    if (lines.startsWith(kByteOrderMark)) lines.prepend(kByteOrderMark);
    return lines;
}

}  // namespace

RarNameList::RarNameList(const QStringList& names)
    : m_list(QStringLiteral("velmoraRarNames"), listLines(names)) {
    for (const QString& name : names) {
        m_names.append(name.split(QLatin1Char('/'), Qt::SkipEmptyParts));
        // Both readings are kept, so whatever unrar writes under either one survives
        // removeNamesakes.
        if (name.contains(QLatin1Char('\\')))
            m_names.append(QString(name)
                               .replace(QLatin1Char('\\'), QLatin1Char('/'))
                               .split(QLatin1Char('/'), Qt::SkipEmptyParts));
    }
}

void RarNameList::removeNamesakes(const QString& folder) const {
    removeOthers(std::filesystem::path(ToolText::encodedName(folder).toStdString()), {}, m_names);
}
