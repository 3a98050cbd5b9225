/*
 * Answers which installed desktop entry handles a MIME type, given the type and its aliases as
 * keys, by reading mimeapps.list files in lookup order: for each folder, desktop-specific files
 * before the plain one, and config folders before the applications data folders. explicitDefault
 * takes the first installed ID under Default Applications. defaultHandler falls back to Added
 * Associations, minus IDs that earlier plain files removed, and then to each folder's
 * mimeinfo.cache. A file that cannot be opened or parsed is skipped.
 */
#include "platform/MimeAppsLookup.h"

#include "platform/MimeAppsList.h"

#include <QFile>
#include <QStandardPaths>

namespace MimeAppsLookup {

namespace {

const QString kAddedAssociations = QStringLiteral("Added Associations");
const QString kRemovedAssociations = QStringLiteral("Removed Associations");
const QString kMimeCache = QStringLiteral("MIME Cache");

QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QStringList currentDesktops() {
    QStringList desktops;
    for (const QString& name :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        desktops.append(name.toLower());
    }
    return desktops;
}

// Desktop-specific files before the plain one, for each folder.
QStringList filesIn(const QStringList& folders) {
    QStringList files;
    for (const QString& folder : folders) {
        for (const QString& desktop : currentDesktops())
            files.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return files;
}

QStringList applicationFolders() {
    QStringList folders;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        folders.append(folder + QStringLiteral("/applications"));
    }
    return folders;
}

std::optional<MimeAppsList> readList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return MimeAppsList::parse(file.readAll());
}

}  // namespace

QString userFile() { return configHome() + QStringLiteral("/mimeapps.list"); }

QStringList userDesktopFiles() {
    QStringList files = filesIn({configHome()});
    // Drops the plain file, which filesIn adds last, leaving only the user's desktop-specific
    // files.
    files.removeLast();
    return files;
}

QStringList lookupFiles() {
    return filesIn(QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) +
           filesIn(applicationFolders());
}

bool isInstalled(const QString& desktopID) {
    // Installed means the ID resolves to a file under the applications folder of some data
    // location.
    return !QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("applications/") + desktopID)
                .isEmpty();
}

std::optional<QString> explicitDefault(const QStringList& keys) {
    for (const QString& path : lookupFiles()) {
        const std::optional<MimeAppsList> list = readList(path);
        if (!list) continue;
        for (const QString& id : list->desktopIDs(MimeAppsList::kDefaultApplications, keys)) {
            // An ID that is not installed is passed over, and later files still get their turn.
            if (isInstalled(id)) return id;
        }
    }
    return std::nullopt;
}

namespace {

// The first installed ID a group of the file lists for the keys that nothing removed.
std::optional<QString> firstAssociated(const std::optional<MimeAppsList>& list, const QString& group,
                                       const QStringList& keys, const QStringList& removed) {
    if (!list) return std::nullopt;
    for (const QString& id : list->desktopIDs(group, keys)) {
        if (!removed.contains(id) && isInstalled(id)) return id;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> defaultHandler(const QStringList& keys) {
    if (std::optional<QString> id = explicitDefault(keys)) return id;
    // Associations may only be added or removed in the plain files; a removal also holds for the caches.
    QStringList removed;
    for (const QString& path : lookupFiles()) {
        if (!path.endsWith(QStringLiteral("/mimeapps.list"))) continue;
        const std::optional<MimeAppsList> list = readList(path);
        // A file's additions are checked only against removals from the files before it; its own
        // removals then apply to the files after it and to the caches.
        if (std::optional<QString> id = firstAssociated(list, kAddedAssociations, keys, removed)) return id;
        if (list) removed += list->desktopIDs(kRemovedAssociations, keys);
    }
    for (const QString& folder : applicationFolders()) {
        // mimeinfo.cache has key-file syntax, so it is read the same way, under its MIME Cache
        // group.
        const auto cache = readList(folder + QStringLiteral("/mimeinfo.cache"));
        if (std::optional<QString> id = firstAssociated(cache, kMimeCache, keys, removed)) return id;
    }
    return std::nullopt;
}

}  // namespace MimeAppsLookup
