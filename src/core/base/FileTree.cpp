/*
 * Walks folder trees two ways that build the same Entry: walk drives fts, reporting unreadable
 * entries to an optional handler and pruning a directory when the visitor declines it, while
 * walkExceptFiles recurses over readdir and lstat, passing over what a folder lists as a regular
 * file. Each checks the cancellation token before every entry and cuts relative paths after the
 * root and its "/". childNames lists one folder level and throws when it cannot be read.
 */
#include "core/base/FileTree.h"

#include "core/base/FileSystemError.h"
#include "platform/ToolText.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <memory>
#include <vector>

#include <dirent.h>
#include <fts.h>
#include <unistd.h>

namespace FileTree {

namespace {
// Only a preorder directory (FTS_D) counts as a directory; any other fts_info that is not an
// error, a device or a directory fts flags as a cycle for instance, becomes other.
EntryKind kindOf(const FTSENT* entry) {
    switch (entry->fts_info) {
        case FTS_D:
            return EntryKind::directory;
        case FTS_F:
            return EntryKind::regularFile;
        case FTS_SL:
        case FTS_SLNONE:
            return EntryKind::symbolicLink;
        default:
            return EntryKind::other;
    }
}

// An unreadable folder, a general error, or an entry with no status; fts_errno holds the cause in
// each case.
bool isError(const FTSENT* entry) {
    return entry->fts_info == FTS_DNR || entry->fts_info == FTS_ERR || entry->fts_info == FTS_NS;
}

void report(const ErrorHandler& errorHandler, const FTSENT* entry) {
    if (errorHandler) errorHandler(ToolText::escapedName(entry->fts_path), entry->fts_errno);
}

// Deleter for the unique_ptr in walk, so fts_close runs even when a cancellation throws mid-walk.
struct FtsCloser {
    void operator()(FTS* fts) const { fts_close(fts); }
};

EntryKind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::directory;
    if (S_ISREG(mode)) return EntryKind::regularFile;
    return S_ISLNK(mode) ? EntryKind::symbolicLink : EntryKind::other;
}

// The paths of a folder's entries that its listing does not call regular files. The whole folder is
// read before any entry is visited, so a deep tree holds one folder open at a time.
std::vector<QByteArray> nonFilesIn(const QByteArray& folder) {
    std::vector<QByteArray> paths;
    DIR* directory = ::opendir(folder.constData());
    // A folder that cannot be opened yields no entries and reports no error.
    if (!directory) return paths;
    while (const dirent* item = ::readdir(directory)) {
        // Entries whose type the file system does not give (DT_UNKNOWN) are kept, and the lstat in
        // walkFolderExceptFiles decides.
        if (item->d_type == DT_REG) continue;
        const QByteArrayView name(item->d_name);
        if (name != "." && name != "..") paths.push_back(folder + '/' + name.toByteArray());
    }
    ::closedir(directory);
    return paths;
}

void walkFolderExceptFiles(const QByteArray& folder, qsizetype prefixLength, const Visitor& visitor,
                           const CancellationToken& token) {
    for (const QByteArray& path : nonFilesIn(folder)) {
        token.throwIfCancelled();
        struct stat info {};
        // An entry gone since the listing, or one lstat shows to be regular after all, is passed
        // over; lstat means a link is visited as a link and never descended.
        if (::lstat(path.constData(), &info) != 0 || S_ISREG(info.st_mode)) continue;
        const QByteArray relativePath = path.mid(prefixLength);
        const Entry visited{ToolText::escapedName(path),
                            ToolText::escapedName(relativePath),
                            ToolText::escapedName(path.mid(path.lastIndexOf('/') + 1)),
                            kindOf(info.st_mode),
                            info,
                            path,
                            relativePath};
        // Descends only when the visitor accepts the directory, the same contract fts_set keeps in
        // walk.
        if (visitor(visited) && visited.kind == EntryKind::directory)
            walkFolderExceptFiles(path, prefixLength, visitor, token);
    }
}

}  // namespace

void walk(const QString& root, const Visitor& visitor, const ErrorHandler& errorHandler,
          const CancellationToken& token) {
    const QString cleanRoot = QDir::cleanPath(root);
    QByteArray nativeRoot = ToolText::encodedName(cleanRoot);
    char* roots[] = {nativeRoot.data(), nullptr};
    // FTS_PHYSICAL keeps links as links, FTS_COMFOLLOW still follows a root that is a link, and
    // FTS_NOCHDIR leaves the working folder alone, so fts_path always begins with the root as
    // given.
    std::unique_ptr<FTS, FtsCloser> fts(fts_open(roots, FTS_PHYSICAL | FTS_COMFOLLOW | FTS_NOCHDIR, nullptr));
    if (!fts) {
        if (errorHandler) errorHandler(cleanRoot, errno);
        return;
    }
    // Cuts the root and its "/" off each path: root "/a" gives 3, so "/a/b/c" becomes "b/c".
    const qsizetype prefixLength = nativeRoot.size() + 1;
    while (FTSENT* entry = fts_read(fts.get())) {
        token.throwIfCancelled();
        // fts returns a directory again after its children (FTS_DP); only its first visit counts.
        if (entry->fts_info == FTS_DP) continue;
        // Tested before the root-level check, so a root that cannot be read still reaches the
        // handler even though the root is never visited.
        if (isError(entry)) {
            report(errorHandler, entry);
            continue;
        }
        if (entry->fts_level == FTS_ROOTLEVEL) continue;
        const QByteArray path(entry->fts_path, entry->fts_pathlen);
        const QByteArray relativePath = path.mid(prefixLength);
        const Entry visited{ToolText::escapedName(path),
                            ToolText::escapedName(relativePath),
                            ToolText::escapedName(QByteArray(entry->fts_name, entry->fts_namelen)),
                            kindOf(entry),
                            *entry->fts_statp,
                            path,
                            relativePath};
        // FTS_SKIP on a directory's preorder entry keeps fts from reading its children.
        if (!visitor(visited) && visited.kind == EntryKind::directory) fts_set(fts.get(), entry, FTS_SKIP);
    }
}

void walkExceptFiles(const QString& root, const Visitor& visitor, const CancellationToken& token) {
    const QByteArray nativeRoot = ToolText::encodedName(QDir::cleanPath(root));
    // No error handler here: an unreadable folder just contributes no entries, and the root itself
    // is never passed to the visitor.
    walkFolderExceptFiles(nativeRoot, nativeRoot.size() + 1, visitor, token);
}

QStringList childNames(const QString& folder) {
    DIR* directory = ::opendir(ToolText::encodedName(folder).constData());
    if (!directory) throw FileSystemError::fromErrorNumber(FileSystemError::Kind::listFailed, folder, errno);
    QStringList names;
    // readdir returns null both at the end and on failure; resetting errno before each call tells
    // the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << ToolText::escapedName(name);
        errno = 0;
    }
    // Saved before closedir, which may set errno itself.
    const int readError = errno;
    ::closedir(directory);
    if (readError != 0)
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::listFailed, folder, readError);
    return names;
}

bool isHiddenName(const QString& name) { return name.startsWith(QLatin1Char('.')); }

bool isHiddenOrMacMetadataName(const QString& name) {
    return isHiddenName(name) || name == QStringLiteral("__MACOSX");
}

}  // namespace FileTree
