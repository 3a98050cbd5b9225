#pragma once

#include "core/engine/run/ToolListFile.h"

#include <QString>
#include <QStringList>

#include <optional>

// Entry names handed to 7-Zip in a list file rather than on its command line, where any local user
// reads them in /proc/<pid>/cmdline while it runs: the names of an archive that encrypts them among
// them. The file lies in a private folder of its own (ToolListFile), each name quoted so that 7-Zip
// keeps its spaces. Under -spd 7-Zip takes every name of the list literally, as it takes names after
// "--". A name no list line can carry (ToolListFile::carries) keeps every name on the command line,
// which SevenZipTool allows only for an archive whose names are not encrypted. Excluded names, which
// 7-Zip leaves out with everything below them, go in a list of their own, or on the command line as
// switches where the names do. Throws FileSystemError when no private folder can be had.
class SevenZipNameList {
public:
    explicit SevenZipNameList(const QStringList& names, const QStringList& excluded = {});

    // What goes before the end of switches ("-i@<file>", "-x@<file>", "-x!<name>"), else nothing.
    QStringList switches() const;
    // What goes after the archive: the names the list could not take, else nothing.
    const QStringList& names() const { return m_names; }

private:
    std::optional<ToolListFile> m_list;
    std::optional<ToolListFile> m_excludedList;
    QStringList m_names;
    QStringList m_excluded;
};
