#pragma once

#include "core/engine/run/ToolListFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// Entry names handed to unrar in a list file ("-n@<file>", one a line, UTF-8, a name's bytes that are
// no UTF-8 as unrar prints them: UnrarListing::printedName), never on its command
// line, where a name would read as a switch ("-x"), a list file ("@list.txt") or a mask. The file lies
// in a private folder of its own (ToolListFile). unrar still reads each line as a mask and trims blanks
// off its end: a line feed or a trailing blank is written as "?", and what a mask takes in besides the
// name ("q?" takes "qA", "a?b" the name "a\nb" and "a-b") is removed from the output by removeNamesakes.
class RarNameList {
public:
    // Throws FileSystemError when the folder or the file cannot be made.
    explicit RarNameList(const QStringList& names);

    const QString& path() const { return m_list.path(); }

    // Removes from folder, the run's output, every item that is neither one of the names (with what it
    // holds) nor a folder on the way to one. Throws FileSystemError when one cannot be removed.
    void removeNamesakes(const QString& folder) const;

private:
    ToolListFile m_list;
    // Each name's pieces where unrar writes it; a name with "\" also with "\" read as "/".
    QList<QStringList> m_names;
};
