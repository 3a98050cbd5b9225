/*
 * Table tests for ArchiveFormat's static functions: the kind a path's last component names, the
 * set kind of a numbered volume, and the signature at the start of data or behind other bytes.
 * They also cover the kind that signature and name decide together, and each kind's display name.
 * Each table is walked in a loop, and a failure prints the case's path or bytes.
 */
#include "core/base/ArchiveFormat.h"

#include <gtest/gtest.h>

namespace {

using Kind = ArchiveFormat::Kind;

TEST(ArchiveFormat, KindFromTheLastPathComponent) {
    // Matching ignores case and accepts a trailing slash. Volume suffixes, .tbz and an extension
    // on an inner folder give no kind.
    const std::pair<QString, std::optional<Kind>> cases[] = {
        {"/a/report.zip", Kind::zip},
        {"/a/big.ZIPX", Kind::zipx},
        {"/a/x.7z", Kind::sevenZip},
        {"/a/a.part1.rar", Kind::rar},
        {"/a/image.tar", Kind::tar},
        {"/a/Backup.TAR.GZ", Kind::tarGz},
        {"/a/backup.tgz", Kind::tarGz},
        {"/a/a.tar.bz2", Kind::tarBz2},
        {"/a/a.TBZ2", Kind::tarBz2},
        {"/a/a.tar.xz", Kind::tarXz},
        {"/a/a.Txz", Kind::tarXz},
        {"/a/notes.gz", Kind::gz},
        {"/a/n.bz2", Kind::bz2},
        {"/a/n.xz", Kind::xz},
        {"/a/disk.DMG", Kind::dmg},
        {"/a/cd.iso", Kind::iso},
        {"/a/folder.zip/", Kind::zip},
        {"/a/a.7z.001", std::nullopt},
        {"/a/a.z01", std::nullopt},
        {"/a/a.r00", std::nullopt},
        {"/a/a.zip.001", std::nullopt},
        {"/a/a.tbz", std::nullopt},
        {"/a/nodot", std::nullopt},
        {"/a/trailing.", std::nullopt},
        {"/a/x.zip/readme.txt", std::nullopt},
        {"/a.zip/readme", std::nullopt},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(ArchiveFormat::kind(url), expected) << url.toStdString();
}

// A numbered volume opens as its set: its extractor and its label follow the set's kind, and it counts
// as an archive wherever archives are picked out of a selection.
TEST(ArchiveFormat, VolumesOpenAsTheirSetsKind) {
    // Here the numbered forms map to their set's kind, while a bare .001 has no set and gives
    // none. isArchive holds exactly when a kind comes back.
    const std::pair<QString, std::optional<Kind>> cases[] = {
        {"/a/s.7z.001", Kind::sevenZip}, {"/a/S.7Z.002", Kind::sevenZip}, {"/a/s.zip.001", Kind::zip},
        {"/a/s.z01", Kind::zip},         {"/a/s.zip", Kind::zip},         {"/a/s.part2.rar", Kind::rar},
        {"/a/s.r00", Kind::rar},         {"/a/s.tar.gz", Kind::tarGz},    {"/a/s.001", std::nullopt},
        {"/a/notes.txt", std::nullopt},
    };
    for (const auto& [url, expected] : cases) {
        EXPECT_EQ(ArchiveFormat::kindOrSetKind(url), expected) << url.toStdString();
        EXPECT_EQ(ArchiveFormat::isArchive(url), expected.has_value()) << url.toStdString();
    }
}

// What the first bytes say; a TAR's first name may begin like a short signature.
TEST(ArchiveFormat, SignatureFromTheFirstBytes) {
    using Signature = ArchiveFormat::Signature;
    // Builds a 512-byte header: the name padded with NULs, with ustar at offset 257 as in a ustar
    // header.
    const auto tarNamed = [](const QByteArray& name) {
        QByteArray header = name.leftJustified(512, '\0');
        header.replace(257, 5, "ustar");
        return header;
    };
    // A tar header whose name begins like another format's bytes still reads as tar. Cutting it to
    // 261 bytes, one short of ustar's end at 262, gives none. Prefixes too short to be complete
    // also give none.
    const std::pair<QByteArray, Signature> cases[] = {
        {QByteArray("\x1F\x8B\x08\x00", 4), Signature::gzip},
        {"BZh91AY&SY", Signature::bzip2},
        {"BZhx", Signature::none},
        {QByteArray("\xFD\x37\x7A\x58\x5A\x00\x00", 7), Signature::xz},
        {QByteArray("\x28\xB5\x2F\xFD\x00", 5), Signature::zstd},
        {tarNamed("a.txt"), Signature::tar},
        {tarNamed("BZh9.txt"), Signature::tar},
        {tarNamed("\x1F\x8B"), Signature::tar},
        {tarNamed("a.txt").left(261), Signature::none},
        {QByteArray("PK\x03\x04\x14", 5), Signature::zip},
        {QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), Signature::zip},
        {QByteArray("PK\x07\x08PK\x03\x04", 8), Signature::zip},
        {QByteArray("7z\xBC\xAF\x27\x1C\x00\x04", 8), Signature::sevenZip},
        {QByteArray("Rar!\x1A\x07\x00", 7), Signature::rar},
        {QByteArray("Rar!\x1A\x07\x01\x00", 8), Signature::rar},
        {"Rar!", Signature::none},
        {"", Signature::none},
    };
    for (const auto& [head, expected] : cases)
        EXPECT_EQ(ArchiveFormat::signature(head), expected) << head.toHex().toStdString();
}

// An archive behind other bytes, as the tools look for it: RAR's marker before the others', and only
// where an archive's own signature begins there.
TEST(ArchiveFormat, SignatureBehindAProgram) {
    using Signature = ArchiveFormat::Signature;
    // A 4096-byte stub made of MZ and 4094 filler bytes, so every signature after it starts at
    // offset 4096.
    const QByteArray stub = "MZ" + QByteArray(4094, '\x90');
    const QByteArray rar5("Rar!\x1A\x07\x01\x00", 8);
    // A RAR marker wins over a ZIP header before it. A marker that is cut short or ends in another
    // byte is passed over for a later 7Z one. Data that starts with the marker also counts.
    const std::pair<QByteArray, Signature> cases[] = {
        {stub + rar5, Signature::rar},
        {stub + QByteArray("Rar!\x1A\x07\x00", 7), Signature::rar},
        {stub + QByteArray("PK\x03\x04", 4) + rar5, Signature::rar},
        {stub + QByteArray("Rar!\x1A\x07\x02", 7) + QByteArray("7z\xBC\xAF\x27\x1C", 6), Signature::sevenZip},
        {stub + QByteArray("PK\x05\x06PK\x03\x04", 8), Signature::zip},
        {rar5, Signature::rar},
        {stub + QByteArray("Rar!\x1A\x07", 6), Signature::none},
        {stub, Signature::none},
    };
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(ArchiveFormat::embeddedSignature(data), expected) << data.right(16).toHex().toStdString();
}

// The bytes decide over the name; the name counts where they say nothing.
TEST(ArchiveFormat, KindFromTheBytesThenTheName) {
    using Signature = ArchiveFormat::Signature;
    // A tar signature beats a compressed-tar name. A gzip, bzip2 or xz signature under a tar name
    // gives the tar of that compressor; for example, bzip2 named tarGz gives tarBz2. Under another
    // name such a signature gives the bare compressor. zstd keeps a tar name's kind and otherwise
    // gives none. With no signature, a RAR name gives none, zip and 7Z names stand, and tarBz2
    // falls back to tar. DMG and ISO names win over any bytes.
    const struct {
        Signature found;
        std::optional<Kind> named;
        std::optional<Kind> expected;
    } cases[] = {
        {Signature::tar, Kind::tarGz, Kind::tar},      {Signature::tar, Kind::tarXz, Kind::tar},
        {Signature::gzip, Kind::tarGz, Kind::tarGz},   {Signature::gzip, Kind::tar, Kind::tarGz},
        {Signature::bzip2, Kind::tarGz, Kind::tarBz2}, {Signature::xz, Kind::tarBz2, Kind::tarXz},
        {Signature::gzip, Kind::rar, Kind::gz},        {Signature::zstd, Kind::tarGz, Kind::tarGz},
        {Signature::zstd, Kind::rar, std::nullopt},    {Signature::zip, Kind::rar, Kind::zip},
        {Signature::zip, Kind::zipx, Kind::zipx},      {Signature::sevenZip, Kind::rar, Kind::sevenZip},
        {Signature::rar, Kind::zip, Kind::rar},        {Signature::none, Kind::rar, std::nullopt},
        {Signature::none, Kind::zip, Kind::zip},       {Signature::none, Kind::sevenZip, Kind::sevenZip},
        {Signature::none, Kind::tarBz2, Kind::tar},    {Signature::bzip2, Kind::dmg, Kind::dmg},
        {Signature::zip, Kind::iso, Kind::iso},
    };
    // The failure message dereferences named, so every case must carry a named kind.
    for (const auto& c : cases)
        EXPECT_EQ(ArchiveFormat::kindOf(c.found, c.named), c.expected)
            << int(c.found) << " " << int(*c.named);
}

TEST(ArchiveFormat, DisplayNames) {
    // Each name is the kind's extension in upper case, with the dot kept for the tar pairs.
    const std::pair<Kind, QString> cases[] = {
        {Kind::zip, "ZIP"}, {Kind::zipx, "ZIPX"},    {Kind::sevenZip, "7Z"},    {Kind::rar, "RAR"},
        {Kind::tar, "TAR"}, {Kind::tarGz, "TAR.GZ"}, {Kind::tarBz2, "TAR.BZ2"}, {Kind::tarXz, "TAR.XZ"},
        {Kind::gz, "GZ"},   {Kind::bz2, "BZ2"},      {Kind::xz, "XZ"},          {Kind::dmg, "DMG"},
        {Kind::iso, "ISO"},
    };
    for (const auto& [kind, expected] : cases) EXPECT_EQ(ArchiveFormat::displayName(kind), expected);
}

}  // namespace
