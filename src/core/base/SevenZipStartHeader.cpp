/*
 * Checks a 7Z start header's signature and CRC, then adds the end header's offset and size to the
 * start header's own length, using the ZIP code's byte readers and CRC-32.
 */
#include "core/base/SevenZipStartHeader.h"

#include "core/base/ZipCentralDirectory.h"

#include <limits>

namespace SevenZipStartHeader {

std::optional<quint64> archiveBytes(QByteArrayView start) {
    using namespace ZipCentralDirectory;
    if (start.size() < kSize || !start.startsWith(QByteArrayView("7z\xBC\xAF\x27\x1C", 6)))
        return std::nullopt;
    // The CRC at byte 8 covers bytes 12 to 31: offset, size and the end header's CRC.
    if (readUInt32LE(start, 8) != crc32(start.sliced(12, 20))) return std::nullopt;
    const quint64 offset = readUInt64LE(start, 12);
    const quint64 size = readUInt64LE(start, 20);
    // Refuses a sum past 64 bits; otherwise offset 100 and size 50 give 182.
    if (offset > std::numeric_limits<quint64>::max() - kSize - size) return std::nullopt;
    return kSize + offset + size;
}

}  // namespace SevenZipStartHeader
