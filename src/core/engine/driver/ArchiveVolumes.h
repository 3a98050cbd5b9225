#pragma once

#include "core/engine/driver/ArchiveError.h"

#include <QString>
#include <optional>

// Every way into an archive (whole extraction, listing, entry extraction) opens a split set from its
// main volume, whichever volume it was given, and only when the set is whole as far as its folder
// shows (SplitArchiveScanner).
namespace ArchiveVolumes {

// The file to open: for a volume of a set (name.7z.002, name.zip.002, name.z01, name.part2.rar,
// name.r00, or a name.rar or name.zip with volumes beside it) the set's main volume (name.7z.001,
// name.zip.001, name.zip, name.part1.rar, name.rar), which the tools open the whole set from; any other
// file as it is. Throws ArchiveError::missingVolume naming the first volume the set lacks, the main
// volume included, as the given file spells the set's name; ArchiveError::noFiles for a set whose
// volumes are all empty.
QString openingVolume(const QString& filePath);

// For a piece of a set that 7-Zip numbers (name.7z.001, name.zip.001) whose tool said the archive ends
// early, what the set's sizes show. 7-Zip writes every volume but the last at one size: a shorter one
// before the last was cut short (damage naming it); a last one of that size may have had a next one,
// which is missing (named after the last in its folder, cased and numbered as that one: name.7z.002
// after a lone name.7z.001); a shorter last one ends a set that is whole, and damaged. Nothing for any
// other file.
std::optional<ArchiveError> endedEarly(const QString& filePath);

// A volume of a set before its last that is shorter than the longest of those was cut short: damage
// naming it ("压缩包已损坏：分卷“a.part06.rar”不完整。"), since the tools write every volume but the last
// at one size. Nothing for the last volume, a whole one, or a file of no set.
std::optional<ArchiveError> cutShort(const QString& volumePath);

// For a run that read a set up to reachedVolume and stopped there without a word (a RAR volume cut
// where its headers end says no more than a last one), nothing when that is the set's last volume or
// no volume of a set; else damage, naming reachedVolume where it was cut short (cutShort).
std::optional<ArchiveError> stoppedBeforeLast(const QString& reachedVolume);

}  // namespace ArchiveVolumes
