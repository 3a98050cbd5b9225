#include "core/content/EditWorkFolder.h"

#include "core/base/SevenZipStartHeader.h"
#include "core/base/ExclusiveRename.h"
#include "core/base/FileSystemError.h"
#include "core/base/ZipCentralDirectory.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "platform/FileDescriptor.h"
#include "platform/ToolText.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

bool isMemberOf(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(std::max(count, 0)));
    return count > 0 && ::getgroups(count, groups.data()) == count &&
           std::find(groups.cbegin(), groups.cend(), group) != groups.cend();
}

bool isSame(const struct stat& file, const struct stat& other) {
    return file.st_dev == other.st_dev && file.st_ino == other.st_ino;
}

// The names of the archive's file in other edits' folders beside it, which are no names of the user's.
nlink_t editLinks(const QString& archive, const struct stat& original) {
    const std::filesystem::path path(ToolText::encodedName(archive).toStdString());
    nlink_t links = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(path.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        struct stat copy {};
        if (it->path().filename().string().starts_with(".velmoraEdit-") &&
            ::lstat((it->path() / path.filename()).c_str(), &copy) == 0 && isSame(copy, original))
            ++links;
    }
    return links;
}

// The new archive is a new file, its owner the editor's: it can keep only an archive that is the one
// file of its name, and an owner and group the editor may give it. One the user may not write is not
// theirs to change, though its folder would take the new one.
void refuseUnkeptArchive(const QString& archive, const struct stat& original) {
    if (::access(ToolText::encodedName(archive).constData(), W_OK) != 0)
        throw ArchiveError::permissionDenied(archive, SystemErrorText::Access::write);
    if (original.st_nlink > 1 + editLinks(archive, original)) {
        throw ArchiveError::commandFailed(QStringLiteral(
            u"无法编辑：压缩包还有其他硬链接，编辑后那些链接仍是旧的压缩包。请先复制一份再编辑。"));
    }
    if (::geteuid() != 0 && (original.st_uid != ::geteuid() || !isMemberOf(original.st_gid))) {
        throw ArchiveError::commandFailed(QStringLiteral(
            u"无法编辑：压缩包属于其他用户或当前用户不在的组，编辑后的压缩包无法保留原来的所有者和组。"));
    }
}

// The owner and group first, since a change of them clears the set-ID bits that the mode then sets; the
// ACL before the mode, which it would change.
int takeAccess(int fd, const QByteArray& archive, const struct stat& original) {
    if (::fchown(fd, original.st_uid, original.st_gid) != 0) return errno;
    constexpr const char* kAcl = "system.posix_acl_access";
    const ssize_t size = ::getxattr(archive.constData(), kAcl, nullptr, 0);
    if (size > 0) {
        QByteArray acl(size, Qt::Uninitialized);
        const ssize_t read = ::getxattr(archive.constData(), kAcl, acl.data(), size_t(acl.size()));
        if (read < 0 || ::fsetxattr(fd, kAcl, acl.constData(), size_t(read), 0) != 0) return errno;
    } else if (errno != ENODATA && errno != ENOTSUP) {
        return errno;
    }
    return ::fchmod(fd, original.st_mode & 07777) == 0 ? 0 : errno;
}

FileSystemError copyFailed(const QString& archive, int error) {
    return FileSystemError::fromErrorNumber(FileSystemError::Kind::copyFailed, archive, error);
}

FileSystemError saveFailed(const QString& archive, int error) {
    return FileSystemError::fromErrorNumber(FileSystemError::Kind::saveFailed, archive, error);
}

ArchiveError replacedArchive() {
    return ArchiveError::commandFailed(QStringLiteral(u"压缩包已被移动或替换，请重新打开后再试。"));
}

}  // namespace

bool EditWorkFolder::holdsWholeArchive(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const quint64 size = quint64(file.size());
    if (const std::optional<quint64> whole =
            SevenZipStartHeader::archiveBytes(file.read(SevenZipStartHeader::kSize)))
        return *whole == size;
    const quint64 tailLength = std::min(size, ZipCentralDirectory::kTailLength);
    if (!file.seek(qint64(size - tailLength))) return false;
    const QByteArray tail = file.read(qint64(tailLength));
    return tail.size() == qsizetype(tailLength) && ZipCentralDirectory::isWhole(tail, size);
}

EditWorkFolder::EditWorkFolder(const QString& archiveURL)
    : m_archive(QFileInfo(archiveURL).absoluteFilePath()) {
    const QByteArray archive = ToolText::encodedName(m_archive);
    m_held.reset(::open(archive.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat original {};
    if ((m_held.isOpen() ? ::fstat(m_held.get(), &original) : ::stat(archive.constData(), &original)) == 0) {
        refuseUnkeptArchive(m_archive, original);
        m_original = original;
    }
    m_journal = WorkJournal::open();
    const QString folder = QFileInfo(m_archive).absolutePath();
    const QString path =
        folder + QStringLiteral("/.velmoraEdit-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_journal) {
        int error = m_journal->add(path, WorkJournal::Kind::Tree);
        if (error == 0) {
            error = m_journal->addEditedArchive(
                path, m_archive, m_original ? std::optional<uint>(m_original->st_mode) : std::nullopt);
        }
        if (error) ExtractionSteps::throwCreateFailed(folder, error);
    }
    if (::mkdir(ToolText::encodedName(path).constData(), 0700) != 0)
        ExtractionSteps::throwCreateFailed(folder, errno);
    m_path = path;
    m_copy = path + QLatin1Char('/') + QFileInfo(m_archive).fileName();
}

QString EditWorkFolder::editedArchive(bool copied) {
    if (!m_original) return m_copy;
    const QByteArray archive = ToolText::encodedName(m_archive);
    const QByteArray copy = ToolText::encodedName(m_copy);
    struct stat now {};
    if (::lstat(copy.constData(), &now) == 0 && isSame(now, *m_original) && !copied) return m_copy;
    // A program that failed before may have taken the folder's write permission away.
    ::chmod(ToolText::encodedName(m_path).constData(), S_IRWXU);
    if (::unlink(copy.constData()) != 0 && errno != ENOENT) throw copyFailed(m_archive, errno);
    // The copy is of the archive the edit began with, or another edit's finished meanwhile is lost.
    if (::stat(archive.constData(), &now) != 0 || !isSame(now, *m_original)) throw replacedArchive();
    // FUSE mounts and FAT keep no hard links.
    if (copied || ::link(archive.constData(), copy.constData()) != 0) {
        std::error_code error;
        std::filesystem::copy_file(archive.toStdString(), copy.toStdString(), error);
        if (error) throw copyFailed(m_archive, error.value());
    }
    if (::lstat(copy.constData(), &now) != 0) throw copyFailed(m_archive, errno);
    m_given = now;
    return m_copy;
}

void EditWorkFolder::replaceArchive() {
    const QByteArray copy = ToolText::encodedName(m_copy);
    const QByteArray archive = ToolText::encodedName(m_archive);
    const FileDescriptor edited(::open(copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat written {};
    if (!edited.isOpen() || ::fstat(edited.get(), &written) != 0) throw saveFailed(m_archive, errno);
    // Made while the file given to the tool was there, the tool's new archive is another file.
    if (m_given && isSame(written, *m_given)) return;  // the tool found nothing to change
    if (const int error = m_original ? takeAccess(edited.get(), archive, *m_original) : 0) {
        if (error != EPERM) throw saveFailed(m_archive, error);
        throw ArchiveError::commandFailed(
            QStringLiteral(u"无法编辑：编辑后的压缩包无法保留原来的所有者、组或访问控制列表（ACL）。"));
    }
    if (::fsync(edited.get()) != 0) throw saveFailed(m_archive, errno);
    // Edits of one archive look and rename one at a time: two that began with it never both replace it.
    if (m_held.isOpen()) ::flock(m_held.get(), LOCK_EX);
    struct stat now {};
    if (m_original && (::stat(archive.constData(), &now) != 0 || !isSame(now, *m_original)))
        throw replacedArchive();
    // A created archive never goes over a file put under its name meanwhile.
    int error = 0;
    if (!m_original)
        error = ExclusiveRename::rename(m_copy, m_archive, m_journal.get());
    else if (::rename(copy.constData(), archive.constData()) != 0)
        error = errno;
    if (error == EEXIST) throw replacedArchive();
    if (error) throw saveFailed(m_archive, error);
    const FileDescriptor folder(::open(ToolText::encodedName(QFileInfo(m_archive).absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) ::fsync(folder.get());
}

EditWorkFolder::~EditWorkFolder() {
    if (m_path.isEmpty()) return;
    const bool cleared =
        WorkJournal::clearEditFolder(ToolText::encodedName(m_path), ToolText::encodedName(m_archive),
                                     m_original ? std::optional<uint>(m_original->st_mode) : std::nullopt,
                                     m_original ? holdsWholeArchive : WorkJournal::ArchiveCheck());
    if (!cleared && m_journal) m_journal->keep();
}
