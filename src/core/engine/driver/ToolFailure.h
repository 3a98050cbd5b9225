#pragma once

#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ToolRun.h"

#include <QString>
#include <QStringList>

#include <optional>

// The failure rules of every tool run: a finished run read into one outcome (an ArchiveError, worded by
// ToolFailureText), or into whether it did its work.
namespace ToolFailure {

// The combined text lower-cased for the failure rules, with the names the tool echoes (the archive it
// opened first, then the destination, entries) taken out first where it prints them, never from its
// own words, and the fields where the run's program prints an entry's name (ProgramWords::reason: 7-Zip's
// after its reason, "ERROR: Data Error : <entry>", unzip's "inflating: <path>  <words>", unrar's "<entry> -
// <words>") taken off: a failing archive called
// "wrong passwords.7z" is not a password problem, and an entry called "a" leaves "Wrong password" whole. The
// rules match their words as whole words.
QString searchableText(const ToolRun& run, const QStringList& echoedNames);

// Whether the run's own program's words (searchable: its searchableText) say that the password was wrong
// or missing.
bool namesPasswordProblem(const ToolRun& run, const QString& searchable);
// Whether they say that the disk is full.
bool namesFullDisk(const ToolRun& run, const QString& searchable);

// The file name of the volume the run's program could not find, from its words.
std::optional<QString> missingVolume(const ToolRun& run);

// The input a creating run's program found missing, as it names it: 7-Zip "name : errno=2 : No such file
// or directory", tar "/usr/bin/tar: name: Cannot stat: No such file or directory", zip "zip warning: name
// not matched: name".
std::optional<QString> missingInput(const ToolRun& run);

// The failure rules of every tool run (7-Zip, unrar, unzip, zip, tar; extracting, compressing or
// testing), each reading only the words of the run's program (ToolRun::words, asked in this order; GNU
// tar's with its decoder's, 7-Zip's; none but the system's for the ZIP reader), in order: an entry GNU tar
// will not make up (a hard link without a target, an entry without a name) is damage naming it
// (ArchiveError::corruptedEntry), a refused link names it, the run's driver's own verdict
// (ToolRun::judgedFailure), a missing volume names it, a full disk, a
// read-only folder, memory the tool could not get, the password (only the tools' own words for it: an
// encrypted archive that fails for another reason is not a password problem), a set of numbered pieces
// (a.7z.001, a.zip.001) that ends early names the piece after its last one (the archive is the first of
// echoedNames), a file that is no archive (one 7-Zip cannot open is damaged), an item the tool was refused,
// named with what could not be done
// ("无法读取“a/secret.txt”（没有读取权限）"), other permission problems, damaged data, an entry that could
// not be written (ProgramWords::unwritableEntry). A name the file system could not hold (EPERM, EINVAL or
// EILSEQ where a name was made: FAT through fusefat) and a mode it would not take are no permission problem.
// An archive its driver found cut short (ToolRun::cutShort) is damaged. Nothing when the words name none of
// them.
std::optional<ArchiveError> namedFailure(const ToolRun& run, const QStringList& echoedNames);

// Whether the run's program says that its own check of an entry's data failed
// (ProgramWords::failsDataCheck: 7-Zip's "Data Error", "CRC Failed"). Where that damage is the run's
// failure (namedFailure), no other program is asked: one that checks less writes whatever the damage
// makes of the entry (data that inflates far past its declared size).
bool failedDataCheck(const ToolRun& run, const QStringList& echoedNames);

// An extracting run's failure: namedFailure, else extractFailed with sentence and the tool's one error
// line (ToolFailureText::withErrorLine).
ArchiveError mapExternalError(const ToolRun& run, const QString& sentence, const QStringList& echoedNames);

}  // namespace ToolFailure
