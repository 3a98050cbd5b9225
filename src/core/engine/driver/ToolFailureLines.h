#pragma once

#include "core/engine/driver/ToolRun.h"
#include "platform/SystemErrorText.h"

#include <QString>
#include <QStringList>

#include <optional>

// The tools' lines of a failed system call read into one form, for the failure rules (ToolFailure) and
// their wording (ToolFailureText) alike.
namespace ToolFailureLines {

// A failed system call a tool reported: what it tried, the error number, the paths, each program's form
// read into the same words (failureAt).
// What the tool tried, whichever program said it in its own words; unnamed when it named no step or one
// velmora does not word.
enum class Step { unnamed, readInput, writeFile, makeFolder, makeLink, makeHardLink, makeDevice, setModes };

struct SystemFailure {
    Step step = Step::unnamed;
    int errorNumber = 0;  // 0 when the tool gave no reason
    QStringList paths;    // as the user knows them (shownPath)
};

// Standard error, a line feed, standard output with the program's own lines alone (ProgramWords::ownOutput):
// the text failure rules test and report. Standard error alone for a program whose words stand there alone
// (ToolRun::wordsOnStandardErrorOnly).
QString combinedText(const ToolRun& run);

// A path the tool printed as the user knows it: inside one of velmora's work folders, the path below
// it (an entry's path in the archive, an archive's name), long ones shortened.
QString shownPath(const QString& printed);

// The lines from index on, trimmed, and the error number the system's words on one of them give.
struct Lines {
    const QStringList& lines;
    qsizetype index;
    QString at(qsizetype offset) const;
    std::optional<int> reasonAt(qsizetype offset) const;
};

// The failed system call reported from the line at index on, over as many lines as it takes (consumed),
// in the forms of the program whose words these are (ProgramWords::failureAt; none for the ZIP reader).
std::optional<SystemFailure> failureAt(const QStringList& lines, qsizetype index, qsizetype& consumed,
                                       const ProgramWords* words);

// A mode the file system would not take ("ERROR: Cannot set file attribute : errno=38 : Function not
// implemented : <path>"): FAT holds no Unix modes; FUSE mounts of it say the call is not implemented or
// not supported, the kernel's FAT driver refuses a mode it cannot store. The item itself is complete.
bool isUnsetMode(const SystemFailure& failure);

// Whether the step read or wrote.
SystemErrorText::Access accessOf(const SystemFailure& failure);

// A name the file system could not hold: a step that makes a name refused as EPERM, EINVAL or EILSEQ (a
// colon or 300 bytes on FAT).
bool isUnholdableName(const SystemFailure& failure);

}  // namespace ToolFailureLines
