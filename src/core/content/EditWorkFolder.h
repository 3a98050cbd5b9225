#pragma once

#include "platform/FileDescriptor.h"
#include "platform/WorkJournal.h"

#include <QString>
#include <memory>
#include <optional>

#include <sys/stat.h>

// Where an in-place edit's tool rewrites the archive: a hidden ".velmoraEdit-<UUID>" folder (0700)
// beside it holds a copy under the archive's name (a hard link, where the file system has them), which
// the tool edits and replaces with the new archive, so the tool never removes the user's archive; the
// tool runs with a private umask, so nothing it writes is readable by others before it has the
// archive's mode, whatever the file system keeps of modes and ACLs. Only replaceArchive puts the new
// archive in the old one's place, by one rename, once it has the old one's owner, group, ACL and mode:
// the archive is the old one or the whole new one at any moment, and a failed or killed tool leaves it
// as it was. The folder is recorded in the work journal, with the archive it is for and its mode,
// before it exists; the destructor, and the next start after a kill, clear it
// (WorkJournal::clearEditFolder), and a folder that keeps anything stays recorded.
class EditWorkFolder {
public:
    // Refuses (ArchiveError) an archive the user may not write, one with other hard links, which would
    // keep the old archive, and one whose owner and group the new archive could not take; throws
    // FileSystemError when the archive's folder cannot take the work folder.
    explicit EditWorkFolder(const QString& archiveURL);
    ~EditWorkFolder();
    EditWorkFolder(const EditWorkFolder&) = delete;
    EditWorkFolder& operator=(const EditWorkFolder&) = delete;

    // The folder the tool writes its temporary files in.
    const QString& path() const { return m_path; }
    // Makes the copy the tool edits and returns its path, copyPath(): a hard link where the file system
    // has them. zip writes its result into a file with other links instead of replacing it, so for zip
    // (copied) it is a copy of its own. Throws FileSystemError when no copy can be made.
    QString editedArchive(bool copied);
    const QString& copyPath() const { return m_copy; }

    // Once the tool has succeeded: the new archive takes the old one's owner, group, ACL and mode, then
    // its place, while the archive is still the file the edit began with. Throws ArchiveError or
    // FileSystemError, leaving the archive as it was.
    void replaceArchive();

    // Whether the native path names a ZIP or 7Z its tool finished writing: a ZIP's end records (ZIP64's
    // too) fit its directory, a 7Z's start header, which 7-Zip writes over the file's start last, holds
    // its checksum and reaches the file's end. The journal's sweep asks it (WorkJournal).
    static bool holdsWholeArchive(const QByteArray& path);

private:
    std::unique_ptr<WorkJournal::Record> m_journal;
    QString m_archive;
    QString m_path;
    QString m_copy;
    // The archive's as the edit began; none for an archive the edit creates.
    std::optional<struct stat> m_original;
    // The archive as the edit began, open: its lock (flock) is held from replaceArchive's look to its
    // rename until the edit ends.
    FileDescriptor m_held;
    // The file editedArchive gave the tool.
    std::optional<struct stat> m_given;
};
