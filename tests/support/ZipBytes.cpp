/*
 * Writes ZIP central directories and end records byte by byte, damages real ZIPs in chosen ways,
 * and tests passwords against traditional ZIP encryption. le16 and le32 encode fields
 * little-endian, and centralHeader and endRecord lay out the fixed fields in order. zipFile puts
 * 27 leading bytes before the directory and records that length as the directory's offset. refuses
 * walks a real ZIP's central directory to each local header and decrypts its 12-byte encryption
 * header with ZipCryptoKeys. The last of those bytes is compared with the entry's check byte.
 */
#include "support/ZipBytes.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace ZipBytes {

namespace {

// Reads size bytes starting at at, low byte first: the bytes 0x34 0x12 with size 2 give 0x1234.
quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The traditional ZIP encryption's keys, as a password and the bytes decrypted so far set them.
class ZipCryptoKeys {
public:
    explicit ZipCryptoKeys(const QByteArray& password) {
        // The keys start from the three fixed initial values and are stirred by each byte of the
        // password in turn.
        for (const char byte : password) update(quint8(byte));
    }
    quint8 decrypt(quint8 byte) {
        // The key stream byte comes from the low 16 bits of the third key with bit 1 forced on.
        // Each plain byte then updates the keys, so bytes must be decrypted in order.
        const quint32 mixed = (m_keys[2] | 2) & 0xffff;
        const auto plain = quint8(byte ^ quint8((mixed * (mixed ^ 1)) >> 8));
        update(plain);
        return plain;
    }

private:
    static quint32 crc(quint32 value, quint8 byte) {
        value ^= byte;
        // One byte of the reflected CRC-32 (polynomial 0xEDB88320), computed bit by bit without a
        // table.
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320 ^ (value >> 1) : value >> 1;
        return value;
    }
    void update(quint8 byte) {
        m_keys[0] = crc(m_keys[0], byte);
        m_keys[1] = (m_keys[1] + (m_keys[0] & 0xff)) * 134775813 + 1;
        m_keys[2] = crc(m_keys[2], quint8(m_keys[1] >> 24));
    }
    quint32 m_keys[3] = {0x12345678, 0x23456789, 0x34567890};
};

// Whether an entry of the ZIP (one without a comment) lets password past the check byte that ends its
// encryption header: the high byte of its CRC, or of its time where the CRC follows the data.
bool anyEntryLetsThrough(const QByteArray& zip, const QByteArray& password) {
    // With no comment, the end record is exactly 22 bytes and starts 22 bytes before the end. This
    // is why the ZIP must have no comment.
    const qsizetype end = zip.size() - 22;
    // Offset 16 of the end record holds the central directory's start, and offset 10 holds the
    // total entry count.
    qsizetype central = littleEndian(zip, end + 16, 4);
    for (quint32 entry = 0; entry < littleEndian(zip, end + 10, 2); ++entry) {
        const quint32 flags = littleEndian(zip, central + 8, 2);
        // With flag bit 3 (sizes after the data), the check byte is the high byte of the time
        // field at central+12..13. Otherwise it is the high byte of the CRC at central+16..19.
        const quint32 check =
            (flags & 8) ? littleEndian(zip, central + 13, 1) : littleEndian(zip, central + 19, 1);
        const qsizetype local = littleEndian(zip, central + 42, 4);
        // The data begins after the 30-byte local header, the name and the extra field, whose
        // lengths are at offsets 26 and 28.
        qsizetype data = local + 30 + littleEndian(zip, local + 26, 2) + littleEndian(zip, local + 28, 2);
        ZipCryptoKeys keys(password);
        quint8 last = 0;
        // Each entry gets fresh keys from the password, and the twelfth decrypted byte is the one
        // that ends the encryption header.
        for (int i = 0; i < 12; ++i) last = keys.decrypt(quint8(zip[data++]));
        if (last == check) return true;
        // The next central header starts after the 46 fixed bytes plus the name, extra and comment
        // lengths at offsets 28, 30 and 32.
        central += 46 + littleEndian(zip, central + 28, 2) + littleEndian(zip, central + 30, 2) +
                   littleEndian(zip, central + 32, 2);
    }
    return false;
}

}  // namespace

QByteArray le16(quint16 value) {
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray centralHeader(const Header& h) {
    // The fields are version made by and needed (20), flags, method 8, time, date, and CRC 0. Then
    // come a compressed size of half size and the uncompressed size, the three lengths, disk 0,
    // internal and external attributes 0, and local header offset 0.
    return le32(h.signature) + le16(20) + le16(20) + le16(h.flags) + le16(8) + le16(h.time) + le16(h.date) +
           le32(0) + le32(h.size / 2) + le32(h.size) + le16(quint16(h.name.size())) +
           le16(quint16(h.extra.size())) + le16(quint16(h.comment.size())) + le16(0) + le16(0) + le32(0) +
           le32(0) + h.name + h.extra + h.comment;
}

QByteArray endRecord(quint16 count, quint32 size, quint32 offset, const QByteArray& comment) {
    // The entries on this disk and the total are both count, and the disk numbers are 0.
    return le32(0x06054b50) + le16(0) + le16(0) + le16(count) + le16(count) + le32(size) + le32(offset) +
           le16(quint16(comment.size())) + comment;
}

QByteArray zipFile(const QList<Header>& headers, std::optional<quint16> count, const QByteArray& comment) {
    // The directory starts after these 27 bytes, and the end record's offset says so.
    const QByteArray data("local headers and file data");
    QByteArray directory;
    for (const Header& h : headers) directory += centralHeader(h);
    return data + directory +
           endRecord(count.value_or(quint16(headers.size())), quint32(directory.size()), quint32(data.size()),
                     comment);
}

QList<std::pair<QString, QByteArray>> readByUnzipOnly(QByteArray stored, QByteArray deflated) {
    // Offset 10 of a central header is the method's low byte, and 8 names deflate for the first
    // entry, which is stored.
    stored[stored.indexOf("PK\x01\x02") + 10] = 8;
    // junk is copied from the deflated ZIP before the next line changes that ZIP's comment length.
    const QByteArray junk = "JUNK" + deflated;
    // Offset 20 of the end record is the comment length's low byte. Setting it to 40 with no
    // comment bytes makes it run past the file's end.
    deflated[deflated.lastIndexOf("PK\x05\x06") + 20] = 40;
    return {{"method.zip", stored}, {"comment.zip", deflated}, {"junk-at-start.zip", junk}};
}

QByteArray declaringSize(QByteArray zip, quint32 size) {
    for (const auto& [signature, at] :
         {std::pair{QByteArray("PK\x03\x04"), 22}, std::pair{QByteArray("PK\x01\x02"), 24}}) {
        for (qsizetype header = zip.indexOf(signature); header >= 0;
             header = zip.indexOf(signature, header + 4))
            zip.replace(header + at, 4, le32(size));
    }
    return zip;
}

bool refuses(const QString& zip, const QString& password) {
    QFile file(zip);
    // EXPECT_TRUE reports a failure without stopping, and a file that did not open gives empty
    // bytes to the check.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return !anyEntryLetsThrough(file.readAll(), password.toUtf8());
}

QString refusedPassword(const QString& zip) {
    QString password = QStringLiteral("wrong");
    // The candidates are tried in order until one is refused. Each entry lets about one password
    // in 256 through, so the loop usually ends at "wrong".
    for (int n = 1; !refuses(zip, password); ++n) password = QStringLiteral("wrong%1").arg(n);
    return password;
}

}  // namespace ZipBytes
