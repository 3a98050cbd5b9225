/*
 * Opens a TAR wrapped in gzip, bzip2 or xz in two tool runs. throughInnerTar makes a WorkFolder,
 * passes its path to the unpack step, finds the unpacked TAR with locateTarFile and passes that
 * file to the read step. WorkFolder owns a private temporary folder with a UUID in its name. Its
 * destructor removes the folder, so the folder lasts exactly as long as the throughInnerTar call,
 * even when unpack, locateTarFile or read throws.
 */
#include "core/engine/sevenzip/CompoundTar.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/FileNameHelper.h"
#include "core/base/FileSystemError.h"
#include "core/engine/driver/ArchiveError.h"
#include "platform/PrivateTempDirectory.h"
#include "platform/WorkTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>

namespace CompoundTar {

bool isCompoundTar(const QString& filePath) {
    using Kind = ArchiveFormat::Kind;
    const std::optional<Kind> kind = ArchiveFormat::readKind(filePath);
    // An unreadable kind comes back as nullopt and compares unequal to every kind, so the answer
    // is false.
    return kind == Kind::tarGz || kind == Kind::tarBz2 || kind == Kind::tarXz;
}

WorkFolder::WorkFolder() {
    const QString name =
        QStringLiteral("velmoraCompoundTar-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::optional<QString> path = PrivateTempDirectory::makeFolder(name);
    if (!path) throw FileSystemError::privateTempUnavailable();
    m_path = *path;
}

WorkFolder::~WorkFolder() { WorkTree::remove(QFile::encodeName(m_path)); }

ToolRun throughInnerTar(const QString& archivePath,
                        const std::function<ToolRun(const QString& workFolder)>& unpack,
                        const std::function<ToolRun(const QString& tarFile)>& read) {
    const WorkFolder work;
    ToolRun unpacked = unpack(work.path());
    // A layer 7-Zip only warned of is no TAR to read.
    if (unpacked.outcome != ToolOutcome::success) return unpacked;
    // If locateTarFile throws, the exception passes through and work's destructor still removes
    // the folder.
    return read(locateTarFile(work.path(), archivePath));
}

QString locateTarFile(const QString& folder, const QString& archivePath) {
    QDirIterator entries(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList files;
    while (entries.hasNext()) {
        const QString entry = entries.next();
        // A name ending in "tar" in any case (x.TAR) is returned at once, at any depth and even
        // when it is a folder, since AllEntries lists folders too.
        if (FileNameHelper::pathExtension(entry).toLower() == QLatin1String("tar")) return entry;
        if (entries.fileInfo().isFile()) files.append(entry);
    }
    // Otherwise a single regular file is taken, whatever its name. No files, or two such as "a"
    // and "b", fall through to the error.
    if (files.size() == 1) return files.first();
    throw ArchiveError::extractFailed(QStringLiteral(u"未能解析 ") +
                                      FileNameHelper::lastPathComponent(archivePath) +
                                      QStringLiteral(u" 中的 TAR 中间文件。"));
}

}  // namespace CompoundTar
