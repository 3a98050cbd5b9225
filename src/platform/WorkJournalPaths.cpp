/*
 * Decides whether a recorded path names one of velmora's hidden work folders, and gives the sweep
 * the byte-path helpers it uses: parent and last name, existence, a rename that never replaces,
 * and a folder listing.
 */
#include "platform/WorkJournalPaths.h"

#include "platform/ToolText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

namespace WorkJournalPaths {

std::optional<QString> hiddenWorkFolder(const QString& recorded) {
    static const QRegularExpression name(QStringLiteral(
        "^\\.velmora(?:Extraction|Compression|Edit)-[0-9a-fA-F]{8}(?:-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}$"));
    const QString path = QDir::cleanPath(recorded);
    // Cleaning that changes the last part, as "/tmp/.velmoraEdit-<UUID>/.." becoming "/tmp", is
    // refused, so the result never names the parent.
    if (QFileInfo(recorded).fileName() != QFileInfo(path).fileName()) return std::nullopt;
    if (!name.match(QFileInfo(path).fileName()).hasMatch()) return std::nullopt;
    return path;
}

QByteArray parentOf(const QByteArray& path) {
    // "/x/y" gives "/x", and "/y" gives "/" through the minimum of 1.
    return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1));
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

bool isHiddenWorkFolder(const QByteArray& native) {
    const QString path = ToolText::escapedName(native);
    // Equal only when cleanPath left the escaped path unchanged.
    return hiddenWorkFolder(path) == path;
}

bool isEditWorkFolder(const QByteArray& native) {
    return isHiddenWorkFolder(native) && native.mid(native.lastIndexOf('/') + 1).startsWith(".velmoraEdit-");
}

bool exists(const QByteArray& path) {
    struct stat info {};
    // A failure other than ENOENT, such as EACCES, counts as existing, so an unreadable name is
    // never taken as free.
    return ::lstat(path.constData(), &info) == 0 || errno != ENOENT;
}

bool renameToFreeName(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    // FUSE and network mounts often lack RENAME_NOREPLACE.
    return (errno == EINVAL || errno == ENOSYS) && !exists(to) &&
           ::rename(from.constData(), to.constData()) == 0;
}

QList<QByteArray> childrenOf(const QByteArray& folder) {
    QList<QByteArray> children;
    std::error_code code;
    // Any error ends the listing with what was read so far; a folder that cannot be opened yields
    // an empty list.
    for (std::filesystem::directory_iterator it(folder.toStdString(), code), end; !code && it != end;
         it.increment(code))
        children.append(QByteArray::fromStdString(it->path().string()));
    return children;
}

}  // namespace WorkJournalPaths
