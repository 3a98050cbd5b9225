/*
 * Tests the built-in ZIP reader, which reads a central directory and turns it into preview rows
 * with sizes, dates and kind texts. listed() reads the rows and then runs the legacy-name decoding
 * on them, in the same order the browser uses. Most cases are hand-built with ZipBytes, so flags,
 * names and DOS stamps are exact. The last test reads archives made by Info-ZIP and 7-Zip.
 */
#include "ContentFixture.h"
#include "core/base/FileSystemError.h"
#include "core/content/LegacyNameRows.h"
#include "core/engine/zipreader/ZipDirectoryListing.h"
#include "support/TempTree.h"
#include "support/ZipBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace ZipDirectoryListing;
using ZipBytes::Header;
using ZipBytes::zipFile;

// DOS date fields: year minus 1980 in the top seven bits, then the month, then the day. So 44
// gives 2024, with month 3 and day 9.
const quint16 kDate = (44 << 9) | (3 << 5) | 9;   // 2024-03-09
// DOS time fields: hour, then minute, then seconds halved. So 4 in the low five bits reads as 08
// seconds.
const quint16 kTime = (14 << 11) | (5 << 5) | 4;  // 14:05:08

Header dated(QByteArray name, quint32 size) {
    Header header(std::move(name), 0, size);
    header.time = kTime;
    header.date = kDate;
    return header;
}

// The archive's rows with their legacy names decoded, as the browser shows them.
PreviewListing listed(const QString& archive) {
    // The legacy-name pass needs the listing's ZIP source as well as its rows, so it runs on the
    // listing after it has been read.
    PreviewListing listing = nativeZipEntries(ZipCentralDirectory::read(archive));
    LegacyNameRows::decode(listing.entries, listing.zipSource());
    return listing;
}

class ZipDirectoryListingTest : public testing::Test {
protected:
    PreviewListing read(const QByteArray& contents) {
        return listed(m_tree.writeFile(QStringLiteral("a.zip"), contents));
    }

    // The global paths() helper is qualified here, because this member of the same name hides it.
    QStringList paths(const QByteArray& contents) { return ::paths(read(contents).entries); }

    TempTree m_tree;
};

// A 100-byte archive comment sits between the central directory and the end of the file, so the
// reader has to find the end record by scanning back past it. 1234 bytes shows as "1.2 KB". The
// date reads 2024-03-09 14:05:08, from kDate and kTime above.
TEST_F(ZipDirectoryListingTest, ReadsRowsAfterAnArchiveComment) {
    const QByteArray file =
        zipFile({dated("docs/", 0), dated("docs/readme.txt", 1234)}, std::nullopt, QByteArray(100, 'c'));
    const PreviewListing listing = read(file);
    ASSERT_EQ(listing.entries.size(), 2);
    EXPECT_FALSE(listing.isEncrypted);
    EXPECT_EQ(listing.entries[0].path, "docs/");
    EXPECT_EQ(listing.entries[0].kindDescription, "文件夹");
    const ArchivePreviewEntry& readme = listing.entries[1];
    EXPECT_EQ(readme.path, "docs/readme.txt");
    EXPECT_EQ(readme.byteSize, 1234);
    EXPECT_EQ(readme.sizeDescription, "1.2 KB");
    EXPECT_EQ(readme.modifiedDescription, "2024-03-09 14:05:08");
    EXPECT_EQ(readme.kindDescription, "文本文件");
}

// Only the middle entry has general-purpose flag bit 0, the ZIP encryption bit. That single entry
// marks the whole listing, and all three rows are still listed.
TEST_F(ZipDirectoryListingTest, EncryptedEntryMarksTheListing) {
    const PreviewListing listing = read(zipFile({{"a.txt"}, {"secret.txt", 0x0001}, {"c.txt"}}));
    EXPECT_EQ(listing.entries.size(), 3);
    EXPECT_TRUE(listing.isEncrypted);
}

TEST_F(ZipDirectoryListingTest, NameDecoding) {
    const QByteArray utf8 = QStringLiteral(u"文档/说明.txt").toUtf8();
    // Flag 0x0800 is the ZIP UTF-8 flag. Valid UTF-8 decodes as UTF-8 with or without it. Invalid
    // UTF-8 under the flag falls back to the same code-page reading as an unflagged name.
    const QList<std::tuple<const char*, Header, QString>> cases{
        {"UTF-8 without the flag", Header(utf8), QStringLiteral(u"文档/说明.txt")},
        {"UTF-8 with the flag", {utf8, 0x0800}, QStringLiteral(u"文档/说明.txt")},
        {"invalid UTF-8 with the flag", {"caf\x8e.txt", 0x0800}, QStringLiteral(u"cafÄ.txt")},
        {"code page 437", {"\x80\xa5\xdb\xf0\xff", 0}, QStringLiteral(u"ÇÑ█≡\u00A0")},
        // IBM's own table of 437 swaps some control codes; the format's keeps ASCII.
        {"ASCII in code page 437", {"\x1a\x1c\x7f\x82", 0}, QStringLiteral(u"\u001A\u001C\u007Fé")},
    };
    for (const auto& [name, header, expected] : cases) {
        EXPECT_EQ(paths(zipFile({header})), QStringList({expected})) << name;
    }
}

// 3,000,000,000 is above the largest signed 32-bit value, so it would go negative if read as
// signed. It shows as "3.0 GB", which means size units here step by 1000. The header has no date,
// so the modified text stays empty.
TEST_F(ZipDirectoryListingTest, SizesAboveTwoGibibytesAreUnsigned) {
    const PreviewListing listing = read(zipFile({{"big.bin", 0, 3000000000u}}));
    ASSERT_EQ(listing.entries.size(), 1);
    EXPECT_EQ(listing.entries[0].byteSize, 3000000000);
    EXPECT_EQ(listing.entries[0].sizeDescription, "3.0 GB");
    EXPECT_TRUE(listing.entries[0].modifiedDescription.isEmpty());
}

// Date 0, which is month 0 and day 0, gives an empty text, and so does month 13. The time fields
// are printed as stored, without a range check: 0xFFFF gives hour 31, minute 63 and second 31×2 =
// 62.
TEST(ZipDirectoryListing, DosDates) {
    EXPECT_EQ(dosDateDescription(kDate, kTime), "2024-03-09 14:05:08");
    EXPECT_EQ(dosDateDescription(0, kTime), "");
    EXPECT_EQ(dosDateDescription((44 << 9) | (13 << 5) | 1, 0), "");
    EXPECT_EQ(dosDateDescription(kDate, 0xFFFF), "2024-03-09 31:63:62");
}

// Both tools run inside in/, so the stored names are "docs/…" and the Chinese file name, with no
// "in/" prefix. The encrypted archive holds only docs, which gives two rows: the folder and
// readme.txt.
TEST_F(ZipDirectoryListingTest, RealArchives) {
    m_tree.writeFile("in/docs/readme.txt", "hello");
    m_tree.writeFile(QStringLiteral(u"in/图片.png"), QByteArray(3000, 'p'));
    const QString zipped = m_tree.path("zip.zip");
    runTool("/usr/bin/zip", {"-r", "-q", zipped, "docs", QStringLiteral(u"图片.png")}, m_tree.path("in"));
    const QString sevenZipped = m_tree.path("7z.zip");
    runTool("/usr/bin/7zz", {"a", "-tzip", sevenZipped, "docs", QStringLiteral(u"图片.png")},
            m_tree.path("in"));
    const QString encrypted = m_tree.path("enc.zip");
    runTool("/usr/bin/zip", {"-r", "-q", "-P", "pw", encrypted, "docs"}, m_tree.path("in"));

    // The tools may order their entries differently, so the paths are compared sorted.
    for (const QString& archive : {zipped, sevenZipped}) {
        const PreviewListing listing = listed(archive);
        EXPECT_EQ(sorted(::paths(listing.entries)),
                  QStringList({"docs/", "docs/readme.txt", QStringLiteral(u"图片.png")}));
        EXPECT_FALSE(listing.isEncrypted);
    }
    const PreviewListing listing = listed(encrypted);
    EXPECT_EQ(listing.entries.size(), 2);
    EXPECT_TRUE(listing.isEncrypted);
}

}  // namespace
