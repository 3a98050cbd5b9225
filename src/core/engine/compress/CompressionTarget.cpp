/*
 * Turns a planned archive name into a private work folder beside it and then moves the tool's
 * output out of that folder. The constructor checks the planned name, records the folder in the
 * journal, and only then creates it. commit() renames every work file except the planned one, then
 * moves the planned one through moveInPlannedName(). If any step throws, commit() unlinks the
 * files it has already moved. Every path reaches the system calls in ToolText's encoding, through
 * nativePath().
 */
#include "core/engine/compress/CompressionTarget.h"

#include "core/base/ExclusiveRename.h"
#include "core/base/FileNameHelper.h"
#include "core/base/FileSystemError.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/split/SplitCompressionError.h"
#include "platform/ToolText.h"
#include "platform/WorkTree.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString& path) { return ToolText::encodedName(path); }

// lstat does not follow links, so a dangling symbolic link under the name counts as taken; any
// lstat failure, permission errors included, reads as absent.
bool exists(const QString& path) {
    struct stat info {};
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

}  // namespace

CompressionTarget::CompressionTarget(const QString& plannedURL, const QString& extension, WhenTaken whenTaken,
                                     WorkJournal::Record* journal)
    : m_plannedURL(plannedURL), m_extension(extension), m_whenTaken(whenTaken), m_journal(journal) {
    // The check comes before the journal entry and mkdir, so a taken name leaves nothing recorded
    // and nothing made.
    if (whenTaken == WhenTaken::fail && exists(plannedURL))
        throw SplitCompressionError::existingOutput(FileNameHelper::lastPathComponent(plannedURL));
    const QString folder = QFileInfo(plannedURL).path();
    // For "/dest/a.zip" this gives "/dest/.velmoraCompression-" followed by an uppercase UUID
    // without braces.
    const QString workFolder = folder + QStringLiteral("/.velmoraCompression-") +
                               QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Without a journal the error is 0 and the step is skipped; a journal failure throws before
    // the folder exists.
    if (const int error = journal ? journal->add(workFolder, WorkJournal::Kind::Tree) : 0)
        ExtractionSteps::throwCreateFailed(folder, error);
    // Mode 0700 keeps the folder private. A throw here ends the constructor, so the destructor
    // never runs and m_workFolder stays unset.
    if (::mkdir(nativePath(workFolder).constData(), 0700) != 0)
        ExtractionSteps::throwWriteIntoFailed(folder, errno);
    m_workFolder = workFolder;
}

// Runs whether or not commit() ran; whatever commit() did not move out, such as the tool's
// leftovers, goes with the folder.
CompressionTarget::~CompressionTarget() {
    // The record names the folder until it is gone.
    if (WorkTree::remove(nativePath(m_workFolder)) != 0 && m_journal) m_journal->keep();
}

QString CompressionTarget::workURL(const QString& fileName) const {
    return m_workFolder + QLatin1Char('/') + fileName;
}

// The planned file is found by exact string match against workURL(plannedName), so workFiles must
// be paths inside the work folder.
QStringList CompressionTarget::commit(const QStringList& workFiles, const CancellationToken& token) {
    const QString folder = QFileInfo(m_plannedURL).path();
    const QString plannedName = FileNameHelper::lastPathComponent(m_plannedURL);
    // A set's volumes are recorded before the first moves out, so that a start after a kill between
    // two moves takes back those already out; one archive moves by a single rename.
    const bool recordsMoves = m_journal && workFiles.size() > 1;
    if (recordsMoves) {
        QList<QByteArray> items;
        for (const QString& file : workFiles) items << nativePath(file);
        if (const int error = m_journal->addMovesOut(items))
            ExtractionSteps::throwCreateFailed(folder, error);
    }
    QStringList finals;
    QStringList moved;
    // Moved files are deleted, not moved back. The file moved in by moveInPlannedName() is never
    // in moved, because a throw there means it did not move.
    const auto undo = [&] {
        for (const QString& path : moved) ::unlink(nativePath(path).constData());
    };
    for (const QString& file : workFiles) {
        const QString name = FileNameHelper::lastPathComponent(file);
        finals << folder + QLatin1Char('/') + name;
        // Its slot in finals keeps the index order and is replaced later by the name it actually
        // takes.
        if (name == plannedName) continue;
        const int error = ExclusiveRename::rename(file, finals.last(), m_journal);
        if (error != 0) {
            undo();
            // Every taken name except the planned one fails the run, even with
            // WhenTaken::nextFreeName.
            if (error == EEXIST) throw SplitCompressionError::existingOutput(name);
            throw FileSystemError::fromErrorNumber(FileSystemError::Kind::saveFailed, finals.last(), error);
        }
        moved << finals.last();
    }
    // The planned name last: the set appears under the name it is known by only once it is whole.
    const qsizetype planned = workFiles.indexOf(workURL(plannedName));
    try {
        if (planned >= 0) finals[planned] = moveInPlannedName(workFiles[planned], token);
    } catch (...) {
        undo();
        throw;
    }
    // Reached only on success; after a throw the record of moves stays for the next start.
    if (recordsMoves) m_journal->endMovesOut(nativePath(m_workFolder));
    return finals;
}

QString CompressionTarget::moveInPlannedName(const QString& workFile, const CancellationToken& token) const {
    const QString folder = QFileInfo(m_plannedURL).path();
    const QString name = FileNameHelper::lastPathComponent(m_plannedURL);
    if (m_whenTaken == WhenTaken::nextFreeName) {
        const auto nameFor = [&](qint64 number) {
            // Number 0 is the planned name itself, so the first name tried is the unnumbered one.
            return number == 0 ? name : numberedName(name, m_extension, static_cast<int>(number));
        };
        return ExclusiveRename::toFreeName(workFile, folder, nameFor, m_journal, token);
    }
    const int error = ExclusiveRename::rename(workFile, m_plannedURL, m_journal);
    if (error == EEXIST) throw SplitCompressionError::existingOutput(name);
    if (error != 0)
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::saveFailed, m_plannedURL, error);
    return m_plannedURL;
}

// For "Photos.tar.gz" with "tar.gz" and 2, the suffix ".tar.gz" is cut and put back as written,
// giving "Photos 2.tar.gz". A name that is only the suffix, or lacks it, goes to FileNameHelper.
QString CompressionTarget::numberedName(const QString& fileName, const QString& extension, int number) {
    const QString suffix = QLatin1Char('.') + extension;
    if (!extension.isEmpty() && fileName.size() > suffix.size() &&
        fileName.endsWith(suffix, Qt::CaseInsensitive)) {
        return fileName.chopped(suffix.size()) + QLatin1Char(' ') + QString::number(number) +
               fileName.right(suffix.size());
    }
    return FileNameHelper::numberedName(fileName, number, false);
}
