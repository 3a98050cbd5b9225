/*
 * Reads the first bytes of RAR and 7z volumes straight from disk to learn where a set ends,
 * without extracting anything. rarHasNextVolume checks the signature and walks RAR 5 or RAR 4
 * headers block by block, checking each against its CRC and skipping data areas; a Walk keeps what
 * the end header and the last file header said, and the end header wins. sevenZipArchiveBytes
 * passes a first volume's fixed-size start header to SevenZipStartHeader. Each call opens its own
 * read-only descriptor, held in a FileDescriptor.
 */
#include "core/split/SplitVolumeHeaders.h"

#include "core/base/SevenZipStartHeader.h"
#include "core/base/ZipCentralDirectory.h"
#include "platform/FileDescriptor.h"
#include "platform/ToolText.h"

#include <QByteArray>

#include <fcntl.h>
#include <unistd.h>

namespace SplitVolumeHeaders {

namespace {

using ZipCentralDirectory::crc32;
using ZipCentralDirectory::readUInt16LE;
using ZipCentralDirectory::readUInt32LE;

// RAR 5 allows headers up to 2 MB; a larger size is damage.
constexpr quint64 kLargestHeader = 2 * 1024 * 1024;

class VolumeFile {
public:
    // O_NONBLOCK keeps the open from waiting when a FIFO stands where a volume is expected;
    // O_CLOEXEC keeps the descriptor out of child processes.
    explicit VolumeFile(const QString& path)
        : m_file(::open(ToolText::encodedName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}

    bool isOpen() const { return m_file.isOpen(); }

    // Up to `length` bytes from `offset`; fewer at the end of the file.
    QByteArray read(quint64 offset, qsizetype length) const {
        QByteArray bytes(length, Qt::Uninitialized);
        qsizetype done = 0;
        // pread may return fewer bytes than asked, so it is repeated. It stops on 0 (end of file)
        // or an error and keeps what was read, so callers compare sizes to detect short files.
        while (done < length) {
            const ssize_t got = ::pread(m_file.get(), bytes.data() + done, size_t(length - done),
                                        off_t(offset + quint64(done)));
            if (got <= 0) break;
            done += got;
        }
        bytes.truncate(done);
        return bytes;
    }

private:
    FileDescriptor m_file;
};

// What the headers walked so far tell.
struct Walk {
    // Set from the end-of-archive header's next-volume flag.
    std::optional<bool> endSaysNext;
    // Each file header overwrites this with whether that file's data goes on in the next volume.
    std::optional<bool> lastFileGoesOn;

    // Absent when neither an end header nor a file header was seen.
    std::optional<bool> answer() const { return endSaysNext ? endSaysNext : lastFileGoesOn; }
};

// RAR 5's variable-length integers: seven bits a byte, the high bit set on all but the last.
std::optional<quint64> readVint(QByteArrayView bytes, qsizetype& position) {
    // position moves past every byte read. At most ten bytes (shifts 0 to 63) are taken, and
    // running out first gives nullopt. For example, 0x85 0x01 gives 5 + (1 << 7) = 133.
    quint64 value = 0;
    for (int shift = 0; shift < 64 && position < bytes.size(); shift += 7) {
        const auto byte = quint8(bytes[position++]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
}

// RAR 5: CRC32, header size, then type, flags, extra area and data sizes and the type's own fields.
std::optional<bool> walkRar5(const VolumeFile& file) {
    constexpr int kMain = 1, kFile = 2, kEncryption = 4, kEnd = 5;
    constexpr quint64 kHasExtra = 0x1, kHasData = 0x2, kDataGoesOn = 0x10;
    constexpr quint64 kIsVolume = 0x1, kNextVolume = 0x1;
    Walk walk;
    // Walking starts after the 8-byte RAR 5 signature.
    for (quint64 offset = 8;;) {
        // Seven bytes cover the 4-byte CRC and a header-size vint of up to three bytes.
        const QByteArray prefix = file.read(offset, 7);
        qsizetype position = 4;
        const std::optional<quint64> size = readVint(prefix, position);
        // A size that cannot be read, is zero, or is over 2 MB ends the walk with what was learned
        // so far; this is also how a short read at end of file ends it.
        if (!size || *size == 0 || *size > kLargestHeader) return walk.answer();
        // The CRC32 covers everything from the size vint to the end of the header, but not the CRC
        // itself.
        const QByteArray header = file.read(offset + 4, position - 4 + qsizetype(*size));
        // A short header or a CRC mismatch is damage, so the answer is unknown rather than a
        // guess.
        if (header.size() != position - 4 + qsizetype(*size) || readUInt32LE(prefix, 0) != crc32(header))
            return std::nullopt;
        qsizetype field = position - 4;
        const std::optional<quint64> type = readVint(header, field);
        const std::optional<quint64> flags = readVint(header, field);
        // The extra and data sizes are present only when their flags are set; otherwise they count
        // as 0.
        const std::optional<quint64> extra = flags && (*flags & kHasExtra) ? readVint(header, field) : 0;
        const std::optional<quint64> data = flags && (*flags & kHasData) ? readVint(header, field) : 0;
        if (!type || !flags || !extra || !data) return std::nullopt;
        // The first type-specific field: archive flags for the main header and end-of-archive
        // flags for the end header; other types do not use it.
        const std::optional<quint64> own = readVint(header, field);
        // Encrypted headers cannot be walked.
        if (*type == kEncryption) return std::nullopt;
        // A main header without the volume flag means a single archive, so no volume follows.
        if (*type == kMain && own && !(*own & kIsVolume)) return false;
        if (*type == kFile) walk.lastFileGoesOn = (*flags & kDataGoesOn) != 0;
        if (*type == kEnd && own) walk.endSaysNext = (*own & kNextVolume) != 0;
        if (*type == kEnd) return walk.answer();
        // The next block starts after the CRC, the header and its data. The header is at least two
        // bytes, so the offset always moves forward.
        offset += 4 + quint64(header.size()) + *data;
    }
}

// RAR 4: blocks of CRC16, type, flags, size, and with flag 0x8000 a 32-bit data size after them (a
// file's packed size, whose high half follows later in a large file's header).
std::optional<bool> walkRar4(const VolumeFile& file) {
    constexpr int kMain = 0x73, kFile = 0x74, kService = 0x7A, kEnd = 0x7B;
    constexpr quint16 kIsVolume = 0x1, kEncryptedHeaders = 0x80, kFileGoesOn = 0x2, kNextVolume = 0x1;
    constexpr quint16 kHasData = 0x8000, kLargeFile = 0x100;
    Walk walk;
    // Blocks start after the 7-byte RAR 4 signature.
    for (quint64 offset = 7;;) {
        const QByteArray prefix = file.read(offset, 7);
        // Fewer than 7 bytes left means the file ended without an end block.
        if (prefix.size() < 7) return walk.answer();
        const int type = quint8(prefix[2]);
        const quint16 flags = readUInt16LE(prefix, 3);
        const quint16 size = readUInt16LE(prefix, 5);
        const QByteArray header = file.read(offset, size);
        // The stored CRC16 is the low half of the CRC32 over the header after its two CRC bytes. A
        // header under 7 bytes or cut short is damage; the 7-byte minimum also guarantees the
        // offset moves forward.
        if (size < 7 || header.size() != size || readUInt16LE(prefix, 0) != quint16(crc32(header.sliced(2))))
            return std::nullopt;
        quint64 data = 0;
        if (flags & kHasData) {
            // A data size needs 4 bytes after the 7 fixed ones.
            if (size < 11) return std::nullopt;
            data = readUInt32LE(header, 7);
            // Large file and service blocks keep the high 32 bits at offset 32, read only when the
            // header reaches that far.
            if ((type == kFile || type == kService) && (flags & kLargeFile) && size >= 36)
                data |= quint64(readUInt32LE(header, 32)) << 32;
        }
        if (type == kMain && (flags & kEncryptedHeaders)) return std::nullopt;
        if (type == kMain && !(flags & kIsVolume)) return false;
        if (type == kFile) walk.lastFileGoesOn = (flags & kFileGoesOn) != 0;
        if (type == kEnd) {
            walk.endSaysNext = (flags & kNextVolume) != 0;
            return walk.answer();
        }
        offset += size + data;
    }
}

}  // namespace

std::optional<bool> rarHasNextVolume(const QString& path) {
    const VolumeFile file(path);
    if (!file.isOpen()) return std::nullopt;
    const QByteArray signature = file.read(0, 8);
    // The 8-byte RAR 5 marker or the 7-byte RAR 4 marker picks the walker; anything else is
    // unknown.
    if (signature.startsWith(QByteArrayView("Rar!\x1A\x07\x01\x00", 8))) return walkRar5(file);
    if (signature.startsWith(QByteArrayView("Rar!\x1A\x07\x00", 7))) return walkRar4(file);
    return std::nullopt;
}

std::optional<quint64> sevenZipArchiveBytes(const QString& firstVolumePath) {
    const VolumeFile file(firstVolumePath);
    if (!file.isOpen()) return std::nullopt;
    // A file shorter than kSize passes fewer bytes, and judging them is left to archiveBytes.
    return SevenZipStartHeader::archiveBytes(file.read(0, SevenZipStartHeader::kSize));
}

}  // namespace SplitVolumeHeaders
