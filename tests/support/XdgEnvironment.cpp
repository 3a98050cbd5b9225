/*
 * Points HOME and the XDG variables at folders of a temporary tree for as long as the object
 * lives, and restores them in the destructor. The constructor records each variable's earlier
 * value, or that it was unset, in m_saved before it overwrites it, and it creates each folder. The
 * destructor replays m_saved. installApplication writes a desktop entry into the tree, and
 * trashedPaths reads the home trash under dataHome back.
 */
#include "support/XdgEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

XdgEnvironment::XdgEnvironment(const QByteArray& currentDesktop) {
    // The values come from m_tree, a member that is already constructed when the constructor body
    // runs, so each path names a folder inside the tree.
    const QHash<QByteArray, QString> values{
        {"HOME", m_tree.path(QStringLiteral("home"))},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_STATE_HOME", stateHome()},
        {"XDG_CONFIG_DIRS", systemConfig()},
        {"XDG_DATA_DIRS", systemData()},
        {"XDG_CURRENT_DESKTOP", QString::fromUtf8(currentDesktop)},
    };
    for (auto it = values.begin(); it != values.end(); ++it) {
        // nullopt records that the variable was not set at all, so the destructor unsets it
        // instead of leaving it set to an empty value.
        m_saved.insert(it.key(), qEnvironmentVariableIsSet(it.key().constData())
                                     ? std::optional(qgetenv(it.key().constData()))
                                     : std::nullopt);
        // XDG_CURRENT_DESKTOP holds a desktop name rather than a folder, so it is the one value
        // with no directory made for it.
        if (it.key() != "XDG_CURRENT_DESKTOP") QDir().mkpath(it.value());
        qputenv(it.key().constData(), it.value().toUtf8());
    }
}

XdgEnvironment::~XdgEnvironment() {
    for (auto it = m_saved.begin(); it != m_saved.end(); ++it) {
        if (it.value()) {
            // A variable that had a value gets that value back, including one that was set but
            // empty.
            qputenv(it.key().constData(), *it.value());
        } else {
            qunsetenv(it.key().constData());
        }
    }
}

void XdgEnvironment::installApplication(const QString& desktopID) {
    m_tree.writeFile(QStringLiteral("usr-share/applications/") + desktopID,
                     QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=app\nExec=true %F\n"));
}

QStringList XdgEnvironment::trashedPaths() const {
    const QDir info(trashFolder() + QStringLiteral("/info"));
    QStringList paths;
    // QDir::Hidden also lists info files of dot-named items, such as ".x.trashinfo".
    for (const QString& name : info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files | QDir::Hidden)) {
        QFile file(info.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Any file whose first line is not the group header is skipped without being read further.
        if (lines.value(0) != "[Trash Info]") continue;
        const QString trashed =
            trashFolder() + QStringLiteral("/files/") + QFileInfo(name).completeBaseName();
        // A dangling symlink still counts as trashed: exists() follows the link and is false for
        // it, so isSymLink is checked as well.
        if (!QFileInfo(trashed).exists() && !QFileInfo(trashed).isSymLink()) continue;
        for (const QByteArray& line : lines) {
            // Path values are percent-encoded: "Path=/tmp/a%20b" gives "/tmp/a b". Every Path=
            // line of the file is taken.
            if (line.startsWith("Path=")) paths << QUrl::fromPercentEncoding(line.mid(5));
        }
    }
    // Sorting makes the result independent of the order in which the directory lists its files.
    paths.sort();
    return paths;
}
