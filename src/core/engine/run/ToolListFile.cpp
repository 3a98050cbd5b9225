/*
 * Writes a list of names into a new names.lst inside a uniquely named folder under the private
 * temporary base, and deletes both when the object ends. The folder goes into the work journal
 * before it is made, and a removal that fails asks the journal to keep it. carries() tells whether
 * a name fits on one line of such a list.
 */
#include "core/engine/run/ToolListFile.h"

#include "core/base/FileSystemError.h"
#include "platform/PrivateTempDirectory.h"
#include "platform/ToolText.h"

#include <QUuid>

#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// 0, or the error number.
int writeNew(const QString& path, const QByteArray& bytes) {
    // O_EXCL fails on a file that already exists instead of overwriting it, and 0600 keeps the
    // list to its user alone.
    const int file =
        ::open(ToolText::encodedName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0) return errno;
    const bool written = ::write(file, bytes.constData(), bytes.size()) == bytes.size();
    // A short write that set no errno still returns EIO, so a failed write never reports 0.
    const int error = written ? 0 : (errno ? errno : EIO);
    ::close(file);
    return error;
}

}  // namespace

ToolListFile::ToolListFile(const QString& folderName, const QByteArray& lines)
    : m_journal(WorkJournal::open()) {
    const std::optional<QString> base = PrivateTempDirectory::base();
    if (!base) throw FileSystemError::privateTempUnavailable();
    const QString relative =
        folderName + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The journal learns of the folder before it exists, so no folder is made that the journal
    // cannot name.
    if (const int error =
            m_journal ? m_journal->add(*base + QLatin1Char('/') + relative, WorkJournal::Kind::Tree) : 0)
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::createFailed, *base, error);
    const std::optional<QString> folder = PrivateTempDirectory::makeFolder(relative);
    if (!folder) throw FileSystemError::privateTempUnavailable();
    m_folder = *folder;
    m_path = m_folder + QStringLiteral("/names.lst");
    if (const int error = writeNew(m_path, lines)) {
        remove();
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::createFailed, m_path, error);
    }
}

ToolListFile::~ToolListFile() { remove(); }

bool ToolListFile::carries(const QString& text) {
    // A line break would split one name across two lines of the list; a name holding an escaped
    // byte is turned down too.
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) return false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (ToolText::isEscapedByte(text, index)) return false;
    }
    return true;
}

void ToolListFile::remove() {
    // Clearing m_folder at the end makes any later call, such as the destructor's, do nothing.
    if (m_folder.isEmpty()) return;
    ::unlink(ToolText::encodedName(m_path).constData());
    if (::rmdir(ToolText::encodedName(m_folder).constData()) != 0 && errno != ENOENT && m_journal)
        m_journal->keep();
    m_folder.clear();
}
