#pragma once

#include <QString>
#include <optional>

// What a volume's own headers say about the end of its set, read as the archive programs read them:
// a RAR volume says whether another volume follows it, and a 7Z set's first volume how long the whole
// archive is. Reads headers only; blocking, safe on any thread.
namespace SplitVolumeHeaders {

// True when another volume follows this RAR 4 or RAR 5 volume: its end-of-archive header says so or,
// without one, its last file goes on in the next volume. Absent when its headers cannot be read (not
// RAR, encrypted headers, damaged or cut short).
std::optional<bool> rarHasNextVolume(const QString& path);

// The length of the archive a 7Z set's volumes join into, from the first volume's start header.
std::optional<quint64> sevenZipArchiveBytes(const QString& firstVolumePath);

}  // namespace SplitVolumeHeaders
