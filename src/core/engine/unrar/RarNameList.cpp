#include "core/engine/unrar/RarNameList.h"

#include "core/base/FileSystemError.h"
#include "platform/PrivateTempDirectory.h"
#include "platform/ToolText.h"
#include "platform/WorkTree.h"

#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The name as one line unrar reads back whole.
QByteArray listLine(QString name) {
    name.replace(QLatin1Char('\n'), QLatin1Char('?')).replace(QLatin1Char('\r'), QLatin1Char('?'));
    for (qsizetype at = name.size() - 1; at >= 0 && (name[at] == u' ' || name[at] == u'\t'); --at)
        name[at] = QLatin1Char('?');
    return ToolText::encodedName(name) + '\n';
}

// 0, or the error number.
int writeNew(const QString& path, const QByteArray& bytes) {
    const int file =
        ::open(ToolText::encodedName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return errno;
    const bool written = ::write(file, bytes.constData(), bytes.size()) == bytes.size();
    const int error = written ? 0 : (errno ? errno : EIO);
    ::close(file);
    return error;
}

bool startsWith(const QStringList& path, const QStringList& prefix) {
    return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

enum class Place { named, onTheWay, other };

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
    for (const fs::directory_entry& item : fs::directory_iterator(folder, code)) {
        const QStringList itemPath =
            path + QStringList{ToolText::escapedName(QByteArray::fromStdString(item.path().filename()))};
        switch (placeOf(itemPath, names)) {
            case Place::named:
                break;
            case Place::onTheWay:
                if (fs::is_directory(item.symlink_status())) removeOthers(item.path(), itemPath, names);
                break;
            case Place::other:
                if (const int error = WorkTree::remove(QByteArray::fromStdString(item.path())))
                    throw FileSystemError::fromErrorNumber(FileSystemError::Kind::removeFailed,
                                                           ToolText::escapedName(item.path().c_str()), error);
        }
    }
}

}  // namespace

RarNameList::RarNameList(const QStringList& names) {
    const std::optional<QString> folder = PrivateTempDirectory::makeFolder(
        QStringLiteral("velmoraRarNames/") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!folder) throw FileSystemError::privateTempUnavailable();
    m_folder = *folder;
    m_path = m_folder + QStringLiteral("/names.lst");
    QByteArray lines;
    for (const QString& name : names) {
        lines += listLine(name);
        m_names.append(name.split(QLatin1Char('/'), Qt::SkipEmptyParts));
        if (name.contains(QLatin1Char('\\')))
            m_names.append(QString(name)
                               .replace(QLatin1Char('\\'), QLatin1Char('/'))
                               .split(QLatin1Char('/'), Qt::SkipEmptyParts));
    }
    if (const int error = writeNew(m_path, lines)) {
        removeFolder();
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::createFailed, m_path, error);
    }
}

RarNameList::~RarNameList() { removeFolder(); }

void RarNameList::removeNamesakes(const QString& folder) const {
    removeOthers(std::filesystem::path(ToolText::encodedName(folder).toStdString()), {}, m_names);
}

void RarNameList::removeFolder() {
    if (m_folder.isEmpty()) return;
    ::unlink(ToolText::encodedName(m_path).constData());
    ::rmdir(ToolText::encodedName(m_folder).constData());
    m_folder.clear();
}
