#include "core/content/EditWorkFolder.h"

#include "core/base/FileSystemError.h"
#include "core/base/ZipCentralDirectory.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "platform/ToolText.h"
#include "platform/WorkTree.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr qsizetype kSevenZipStartHeaderSize = 32;

// Signature, version, the start header's CRC, then the next header's offset (from the end of the
// start header), size and CRC.
bool isWholeSevenZip(QByteArrayView start, quint64 fileSize) {
    using namespace ZipCentralDirectory;
    const quint64 end = kSevenZipStartHeaderSize + readUInt64LE(start, 12) + readUInt64LE(start, 20);
    return readUInt32LE(start, 8) == crc32(start.sliced(12, 20)) && end == fileSize;
}

// A POSIX ACL as the kernel takes it in the "system.posix_acl_default" attribute: a version, then
// tagged entries in the order of their tags.
QByteArray defaultAcl(mode_t mode) {
    constexpr quint32 kVersion = 2;
    constexpr quint32 kNoId = 0xFFFFFFFF;
    const std::pair<quint16, mode_t> entries[] = {{0x01, (mode >> 6) & 7},  // the owner
                                                  {0x04, (mode >> 3) & 7},  // the owning group
                                                  {0x20, mode & 7}};        // others
    QByteArray acl;
    const auto append = [&acl](auto value) {
        for (std::size_t byte = 0; byte < sizeof value; ++byte)
            acl.append(char((value >> (8 * byte)) & 0xFF));
    };
    append(kVersion);
    for (const auto& [tag, permissions] : entries) {
        append(tag);
        append(quint16(permissions));
        append(kNoId);
    }
    return acl;
}

// What the tool creates in the folder at path gets the group and the mode of access. Each step may
// fail (a group the user is no member of, a file system without ACLs); keepAccess then mends what it
// can.
void passAccessOn(const QByteArray& path, const struct stat& access) {
    if (::chown(path.constData(), uid_t(-1), access.st_gid) == 0) {
        [[maybe_unused]] const int grouped = ::chmod(path.constData(), S_ISGID | S_IRWXU);
    }
    const QByteArray acl = defaultAcl(access.st_mode);
    [[maybe_unused]] const int set =
        ::setxattr(path.constData(), "system.posix_acl_default", acl.constData(), size_t(acl.size()), 0);
}

}  // namespace

bool EditWorkFolder::holdsWholeArchive(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const quint64 size = quint64(file.size());
    const QByteArray start = file.read(kSevenZipStartHeaderSize);
    if (start.size() == kSevenZipStartHeaderSize && start.startsWith(QByteArrayLiteral("7z\xBC\xAF\x27\x1C")))
        return isWholeSevenZip(start, size);
    const quint64 tailLength = std::min(size, ZipCentralDirectory::kTailLength);
    if (!file.seek(qint64(size - tailLength))) return false;
    const QByteArray tail = file.read(qint64(tailLength));
    return tail.size() == qsizetype(tailLength) && ZipCentralDirectory::isWhole(tail, size);
}

EditWorkFolder::EditWorkFolder(const QString& archiveURL) : m_journal(WorkJournal::open()) {
    const QString folder = QFileInfo(archiveURL).absolutePath();
    const QString path =
        folder + QStringLiteral("/.velmoraEdit-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (m_journal) {
        int error = m_journal->add(path, WorkJournal::Kind::Tree);
        if (error == 0) error = m_journal->addEditedArchive(path, QFileInfo(archiveURL).absoluteFilePath());
        if (error) ExtractionSteps::throwCreateFailed(folder, error);
    }
    if (::mkdir(ToolText::encodedName(path).constData(), 0700) != 0)
        ExtractionSteps::throwCreateFailed(folder, errno);
    m_archive = QFileInfo(archiveURL).absoluteFilePath();
    m_path = path;
    struct stat access {};
    if (::stat(ToolText::encodedName(m_archive).constData(), &access) == 0) {
        m_access = access;
        passAccessOn(ToolText::encodedName(path), access);
    }
}

QString EditWorkFolder::editedArchive() const {
    return m_path + QLatin1Char('/') + QFileInfo(m_archive).fileName();
}

void EditWorkFolder::replaceArchive() const {
    if (::rename(ToolText::encodedName(editedArchive()).constData(),
                 ToolText::encodedName(m_archive).constData()))
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::saveFailed, m_archive, errno);
}

void EditWorkFolder::keepAccess() const {
    struct stat now {};
    const QByteArray archive = ToolText::encodedName(m_archive);
    if (!m_access || ::stat(archive.constData(), &now) != 0 || now.st_ino == m_access->st_ino) return;
    // The group first: a change of group may clear the set-group-ID bit that the mode then sets.
    if (now.st_gid != m_access->st_gid) {
        [[maybe_unused]] const int grouped = ::chown(archive.constData(), uid_t(-1), m_access->st_gid);
    }
    if ((now.st_mode & 0777) != (m_access->st_mode & 0777)) {
        [[maybe_unused]] const int moded = ::chmod(archive.constData(), m_access->st_mode & 0777);
    }
}

EditWorkFolder::~EditWorkFolder() {
    if (!m_keep) WorkTree::remove(ToolText::encodedName(m_path));
}

WorkJournal::EditedArchive EditWorkFolder::restoreArchive() {
    const WorkJournal::EditedArchive found = WorkJournal::restoreEditedArchive(
        ToolText::encodedName(m_path), ToolText::encodedName(m_archive), holdsWholeArchive);
    m_keep = found == WorkJournal::EditedArchive::stranded;
    return found;
}
