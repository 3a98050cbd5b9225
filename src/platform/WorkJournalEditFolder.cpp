#include "platform/WorkJournal.h"

#include "platform/WorkJournalPaths.h"

#include <QRegularExpression>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace WorkJournalPaths;

namespace {

// The names the edit's copy and its tools' temporary files take in an edit's folder: the archive's own,
// 7-Zip's "<name>.tmp" and zip's "zi" with six characters of mkstemp's.
bool isEditFileName(const QByteArray& name, const QByteArray& archiveName) {
    static const QRegularExpression zipTemporary(QStringLiteral("^zi[A-Za-z0-9]{6}$"));
    return name == archiveName || name == archiveName + ".tmp" ||
           zipTemporary.match(QString::fromLatin1(name)).hasMatch();
}

// Regular files of velmora's user under those names, the copy under the archive's name first: nothing
// else in the folder is proven velmora's.
QList<QByteArray> editFilesIn(const QByteArray& workFolder, const QByteArray& archive) {
    QList<QByteArray> files;
    for (const QByteArray& child : childrenOf(workFolder)) {
        struct stat info {};
        if (isEditFileName(nameOf(child), nameOf(archive)) && ::lstat(child.constData(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            files.append(child);
    }
    std::stable_partition(files.begin(), files.end(),
                          [&archive](const QByteArray& file) { return nameOf(file) == nameOf(archive); });
    return files;
}

}  // namespace

bool WorkJournal::clearEditFolder(const QByteArray& workFolder, const QByteArray& archive,
                                  std::optional<uint> mode, const ArchiveCheck& isWholeArchive) {
    struct stat folder {};
    if (!isEditWorkFolder(workFolder) || parentOf(archive) != parentOf(workFolder)) return false;
    if (::lstat(workFolder.constData(), &folder) != 0) return errno == ENOENT;
    // A tool may have taken the folder's write permission away.
    if (S_ISDIR(folder.st_mode) && folder.st_uid == ::geteuid()) ::chmod(workFolder.constData(), S_IRWXU);
    const QList<QByteArray> files = editFilesIn(workFolder, archive);
    // A whole archive of one name: another name keeps a copy linked to it.
    const auto isLastCopy = [&isWholeArchive](const QByteArray& file) {
        struct stat info {};
        return isWholeArchive && ::lstat(file.constData(), &info) == 0 && info.st_size > 0 &&
               info.st_nlink == 1 && isWholeArchive(file);
    };
    if (isWholeArchive && !exists(archive)) {
        const auto whole = std::find_if(files.cbegin(), files.cend(), isLastCopy);
        if (whole != files.cend() &&
            ((mode && ::chmod(whole->constData(), *mode) != 0) || !renameToFreeName(*whole, archive)))
            return false;
    }
    const bool archiveThere = exists(archive);
    for (const QByteArray& file : files) {
        if (archiveThere || !isLastCopy(file)) ::unlink(file.constData());
    }
    return ::rmdir(workFolder.constData()) == 0 || errno == ENOENT;
}
