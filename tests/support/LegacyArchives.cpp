/*
 * Writes ZIP and TAR archives byte for byte from Items, with the CRC and raw deflate computed
 * here, plus helpers for GBK names, Info-ZIP Unicode Path fields, gzip files and raw disk names.
 * zip appends each local entry in turn, remembering its offset for the central entry built
 * alongside it. The central directory follows all local entries, and the closing record points
 * back at it.
 */
#include "LegacyArchives.h"

#include "support/TempTree.h"
#include "support/ZipBytes.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <filesystem>

namespace LegacyArchives {

namespace {

using ZipBytes::le16;
using ZipBytes::le32;

// Bit by bit, independent of the reader's table.
quint32 crcOf(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= static_cast<unsigned char>(byte);
        // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is XORed in only then, without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// Raw deflate: zlib's stream without its header and checksum; an empty one is a single empty block.
QByteArray deflated(const QByteArray& data) {
    if (data.isEmpty()) return QByteArray("\x03\x00", 2);
    constexpr qsizetype kSizePrefix = 4;
    constexpr qsizetype kZlibHeader = 2;
    constexpr qsizetype kAdler = 4;
    // qCompress puts a 4-byte size in front and wraps the stream in a 2-byte zlib header and a
    // 4-byte Adler-32 trailer; dropping 6 bytes from the front and 4 from the end leaves the raw
    // deflate data.
    return qCompress(data).mid(kSizePrefix + kZlibHeader).chopped(kAdler);
}

QByteArray octal(qint64 value, int width) {
    // Gives width-1 octal digits and a NUL: octal(0644, 8) is "0000644\0".
    return QByteArray::number(value, 8).rightJustified(width - 1, '0') + '\0';
}

}  // namespace

QByteArray zip(const QList<Item>& items, Host host) {
    QByteArray local;
    QByteArray central;
    for (const Item& item : items) {
        const bool folder = item.name.endsWith('/') || item.name.endsWith('\\');
        // Flipping the lowest bit puts the same wrong value in the local header, the data
        // descriptor and the central entry.
        const quint32 crc = crcOf(item.data) ^ (item.wrongCrc ? 1 : 0);
        const quint16 flags = (item.utf8Flag ? 0x0800 : 0) | (item.streamed ? 0x0008 : 0);
        const QByteArray data = item.streamed ? deflated(item.data) : item.data;
        // The compressed size comes from the bytes written and the uncompressed one from
        // item.data, so they differ only for streamed entries.
        const QByteArray sizes = le32(crc) + le32(quint32(data.size())) + le32(quint32(item.data.size()));
        const QByteArray head =
            le16(20) + le16(flags) + le16(item.streamed ? 8 : 0) + le16(0x7021) + le16(0x5821);
        const QByteArray lengths = le16(quint16(item.name.size())) + le16(quint16(item.extra.size()));
        const QByteArray common = head + sizes + lengths;
        const quint32 offset = quint32(local.size());
        // A streamed local header has zeros in place of the CRC and both sizes; the real values
        // follow the data, after the descriptor signature.
        if (item.streamed)
            local += le32(0x04034b50) + head + QByteArray(12, '\0') + lengths + item.name + item.extra +
                     data + le32(0x08074b50) + sizes;
        else
            local += le32(0x04034b50) + common + item.name + item.extra + data;
        const quint32 unixMode = folder ? 040755 : 0100644;
        // Unix and macOS (19) keep the mode in the upper half.
        const bool unixLike = host == Host::unix || quint8(host) == 19;
        const quint32 folderAttribute = folder && !item.streamed ? 0x10 : 0;
        // On a Unix-like host a file gets 0100644 << 16 and a folder 040755 << 16 | 0x10; on any
        // other host a folder gets 0x10 and a file 0x20. A streamed folder gets no 0x10 on either.
        const quint32 attributes =
            unixLike ? (unixMode << 16) | folderAttribute : (folder ? folderAttribute : 0x20);
        // Host in the high byte and 30 or 20 in the low one: Unix gives 0x031E, Windows 0x0014.
        const quint16 madeBy = quint16(quint16(host) << 8 | (unixLike ? 30 : 20));
        central += le32(0x02014b50) + le16(madeBy) + common + le16(0) + le16(0) + le16(0) + le32(attributes) +
                   le32(offset) + item.name + item.extra;
    }
    const quint16 count = quint16(items.size());
    // The central directory starts where the local entries end, so local.size() is its offset; the
    // entry count fills both the this-disk and the total field.
    return local + central + le32(0x06054b50) + le16(0) + le16(0) + le16(count) + le16(count) +
           le32(quint32(central.size())) + le32(quint32(local.size())) + le16(0);
}

QByteArray tar(const QList<Item>& items) {
    QByteArray archive;
    for (const Item& item : items) {
        // Only "/" marks a folder here, while zip also takes "\".
        const bool folder = item.name.endsWith('/');
        QByteArray header(512, '\0');
        header.replace(0, item.name.size(), item.name);
        header.replace(100, 8, octal(folder ? 0755 : 0644, 8));
        header.replace(108, 8, octal(1000, 8));
        header.replace(116, 8, octal(1000, 8));
        header.replace(124, 12, octal(item.data.size(), 12));
        header.replace(136, 12, octal(1710000000, 12));
        header.replace(148, 8, QByteArray(8, ' '));
        header[156] = folder ? '5' : '0';
        header.replace(257, 8, QByteArray("ustar  \0", 8));
        int sum = 0;
        for (const char byte : header) sum += static_cast<unsigned char>(byte);
        // The sum is taken with the checksum field filled with spaces, then written as six octal
        // digits, a NUL and a space.
        header.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
        // Pads the data up to the next 512 bytes: 5 bytes get 507 zeros, 512 bytes get none.
        archive += header + item.data + QByteArray((512 - item.data.size() % 512) % 512, '\0');
    }
    // Two zero blocks of 512 bytes close the archive.
    return archive + QByteArray(1024, '\0');
}

QByteArray unicodePathField(const QByteArray& storedName, const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // Field id, then the data length (version byte, 4-byte CRC, name), version 1, the CRC of the
    // stored name bytes and the name as UTF-8.
    return le16(0x7075) + le16(quint16(5 + utf8.size())) + '\x01' + le32(crcOf(storedName)) + utf8;
}

QByteArray gbk(const QString& text) {
    // GB18030 extends GBK, so any character GBK has gets the same bytes.
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QList<Item> ChineseSample::gbkItems() {
    return {{gbk(kFolder)}, {gbk(kFile), kContents}, {gbk(kMixed), "mixed"}};
}

QString gzipped(TempTree& tree, const QString& name, const QString& memberName, const QByteArray& bytes) {
    tree.writeFile(QStringLiteral("gz/") + memberName, bytes);
    // gzip -k runs inside gz/ on the bare name, so it records memberName in its header and keeps
    // the input; the result is then moved to tree/name.
    runTool(QStringLiteral("gzip"), {QStringLiteral("-k"), memberName}, tree.path(QStringLiteral("gz")));
    QFile::rename(tree.path(QStringLiteral("gz/") + memberName + QStringLiteral(".gz")), tree.path(name));
    return tree.path(name);
}

QList<QByteArray> diskNames(const QString& folder) {
    QList<QByteArray> names;
    for (const auto& item : std::filesystem::directory_iterator(QFile::encodeName(folder).toStdString()))
        names.append(QByteArray::fromStdString(item.path().filename().native()));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace LegacyArchives
