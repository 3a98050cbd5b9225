#pragma once

#include "platform/WorkJournal.h"

#include <QByteArray>
#include <QString>
#include <memory>

// Lines handed to an archive program in a file rather than on its command line, where any local user
// reads them in /proc/<pid>/cmdline and where a name could read as a switch, a list file or a mask. The
// file lies alone in a fresh private folder (0700, PrivateTempDirectory), never where velmora runs, and
// goes with this object however the run ends; the folder is in a work journal record of its own until it
// is gone, so a start after a kill removes it.
class ToolListFile {
public:
    // folderName: the private base's folder for lists of this kind. Throws FileSystemError when the
    // folder or the file cannot be made.
    ToolListFile(const QString& folderName, const QByteArray& lines);
    ~ToolListFile();

    ToolListFile(const ToolListFile&) = delete;
    ToolListFile& operator=(const ToolListFile&) = delete;

    const QString& path() const { return m_path; }

    // Whether a line of a list file can carry the text: one without a line break or a byte that is not
    // UTF-8 (ToolText's escaped bytes).
    static bool carries(const QString& text);

private:
    void remove();

    std::unique_ptr<WorkJournal::Record> m_journal;
    QString m_folder;
    QString m_path;
};
