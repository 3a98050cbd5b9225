/*
 * Checks the split-compression planning helpers as plain functions. They read a typed volume size
 * into bytes, estimate part counts, archive bounds and disk space, name and sanitize output files,
 * turn byte counts back into preset text, and find existing files a new archive would collide
 * with. Most tests are tables of inputs and expected results run in a loop. The tests that touch
 * the disk build a TempTree, so the real file system is read.
 */
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"
#include "core/split/SplitCompressionPreset.h"
#include "core/split/SplitCompressionSourceItem.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

using namespace SplitCompressionPlanner;

// Volume sizes are decimal, as every page shows sizes.
constexpr qint64 kMB = Q_INT64_C(1000000);
constexpr qint64 kGB = Q_INT64_C(1000000000);
// Binary gibibyte, used where the expected numbers come from 2^30 rather than 10^9, as in the
// part-count and space tests.
constexpr qint64 kGiB = Q_INT64_C(1) << 30;

TEST(SplitCompressionPlanner, VolumeSizeText) {
    // Each row is text, unit and expected bytes, and the rows show both uses of the comma: " 1,5
    // \n" in GB is trimmed and read as 1.5 × 10^9, "1,0000" (four digits after the comma) is
    // 1.0000 kB = 1000, and "0,125" gives 0.125 MB = 125000, so a leading 0 makes the comma
    // decimal. Full-width digits and commas and space-separated thousand groups are read too, and
    // "0.001" kB is exactly one byte.
    const std::tuple<QString, SplitCompressionUnit, qint64> accepted[] = {
        {" 1,5 \n", SplitCompressionUnit::gb, 1500000000},
        // A comma before exactly three digits separates thousands.
        {"1,000", SplitCompressionUnit::mb, 1000 * kMB},
        {"1,000,000", SplitCompressionUnit::kb, 1000 * kMB},
        {"1,000.5", SplitCompressionUnit::kb, 1000500},
        {"1,0000", SplitCompressionUnit::kb, 1000},
        {"0,125", SplitCompressionUnit::mb, 125000},
        {"1000", SplitCompressionUnit::gb, Q_INT64_C(1000000000000)},
        {"2", SplitCompressionUnit::mb, 2 * kMB},
        {"50", SplitCompressionUnit::mb, 50000000},
        {"0.5", SplitCompressionUnit::kb, 500},
        {"0.001", SplitCompressionUnit::kb, 1},
        {"1e2", SplitCompressionUnit::kb, 100000},
        {QStringLiteral(u"１２８"), SplitCompressionUnit::kb, 128000},
        {QStringLiteral(u"1 000 000"), SplitCompressionUnit::kb, 1000 * kMB},
        {QStringLiteral(u"２，５"), SplitCompressionUnit::kb, 2500},
    };
    for (const auto& [text, unit, expected] : accepted) {
        EXPECT_EQ(bytes(text, unit), expected) << text.toStdString();
    }
    const SplitCompressionError invalid = SplitCompressionError::invalidVolumeSize();
    const SplitCompressionError unreadable = SplitCompressionError::unreadableVolumeSize();
    // Each row is text, unit and the exact error expected. 1001 GB and 1,000,001 MB both exceed
    // the 1000 GB (10^12 bytes) that the accepted rows reach, so they are too large rather than
    // invalid. "0.0001" kB is 0.1 byte, below one byte, and counts as invalid like zero and
    // negatives, while malformed numbers, inf, nan and a unit typed into the text are unreadable.
    const std::tuple<QString, SplitCompressionUnit, SplitCompressionError> refused[] = {
        {"1001", SplitCompressionUnit::gb, SplitCompressionError::volumeTooLarge()},
        {"1,000,001", SplitCompressionUnit::mb, SplitCompressionError::volumeTooLarge()},
        {"0", SplitCompressionUnit::mb, invalid},
        {"-1", SplitCompressionUnit::mb, invalid},
        {"", SplitCompressionUnit::mb, invalid},
        {"1.5.2", SplitCompressionUnit::mb, unreadable},
        {"1,5,5", SplitCompressionUnit::mb, unreadable},
        {"abc", SplitCompressionUnit::mb, unreadable},
        {"0.0001", SplitCompressionUnit::kb, invalid},
        {"inf", SplitCompressionUnit::kb, unreadable},
        {"nan", SplitCompressionUnit::kb, unreadable},
        {"2 GB", SplitCompressionUnit::gb, unreadable},
    };
    for (const auto& [text, unit, error] : refused) {
        SCOPED_TRACE(text.toStdString());
        // bytes must throw: if it returns, ADD_FAILURE marks the row, and the thrown error is
        // compared by equality so the right kind is checked, not just that something was thrown.
        try {
            bytes(text, unit);
            ADD_FAILURE() << "accepted";
        } catch (const SplitCompressionError& thrown) {
            EXPECT_EQ(thrown, error);
        }
    }
    // zip writes no volume below 64 KiB; 7-Zip any.
    EXPECT_EQ(volumeBytes("65.536", SplitCompressionUnit::kb, CompressionFormat::zip), kZipSmallestVolume);
    // 65.535 kB is 65535 bytes, one below the 65536 (64 KiB) that kZipSmallestVolume equals on the
    // line above, so zip refuses it while 7-Zip takes even 1 kB.
    EXPECT_THROW(volumeBytes("65.535", SplitCompressionUnit::kb, CompressionFormat::zip),
                 SplitCompressionError);
    EXPECT_EQ(volumeBytes("1", SplitCompressionUnit::kb, CompressionFormat::sevenZip), 1000);
}

TEST(SplitCompressionPlanner, PartCounts) {
    // Rows are source bytes, volume size, split flag and expected parts: 10 GiB over 4 GiB volumes
    // is ceil(2.5) = 3, one byte over 4 GiB needs 2, empty input is 0 parts, and a missing or zero
    // volume, or split turned off, gives a single part.
    const std::tuple<qint64, std::optional<qint64>, bool, int> cases[] = {
        {10 * kGiB, 4 * kGiB, true, 3},
        {4 * kGiB, 4 * kGiB, true, 1},
        {0, 4 * kGiB, true, 0},
        {1, std::nullopt, true, 1},
        {1, 0, true, 1},
        {10 * kGiB, 4 * kGiB, false, 1},
        {0, 4 * kGiB, false, 0},
        {4 * kGiB + 1, 4 * kGiB, true, 2},
    };
    for (const auto& [original, volume, splitEnabled, expected] : cases) {
        EXPECT_EQ(estimatedPartCount(original, volume, splitEnabled), expected) << original;
    }
    // Sources that fill their volumes exactly give one more when nothing compresses: archive headers.
    const std::tuple<qint64, qint64> bounds[] = {
        {0, 0}, {1, 65537}, {150 * kMB, 150 * kMB + 146484 + 65536}, {4 * kGB, 4 * kGB + 3906250 + 65536}};
    for (const auto& [original, largest] : bounds)
        EXPECT_EQ(largestArchiveBytes(original), largest) << original;
    // 150,000,000 + 146,484 + 65,536 = 150,212,020 bytes over 50 MB volumes is 3.004, rounded up
    // to 4 parts, one more than the source alone would need.
    EXPECT_EQ(estimatedPartCount(largestArchiveBytes(150 * kMB), 50 * kMB, true), 4);
}

TEST(SplitCompressionPlanner, BaseNamesAndOutputNames) {
    // Surrounding whitespace is trimmed and each slash or colon becomes its own dash, so two
    // slashes stay two dashes; text that trims to nothing falls back to the fixed default name.
    EXPECT_EQ(sanitizedBaseName("  My/Report:2024 \n"), "My-Report-2024");
    EXPECT_EQ(sanitizedBaseName("a//b"), "a--b");
    EXPECT_EQ(sanitizedBaseName(" \t "), QStringLiteral(u"压缩文件"));

    // Zip puts numbered .zNN parts first and ends with .zip; 7-Zip numbers every part and still
    // makes .7z.001 when the count is 0; with split off 7-Zip makes one plain file, and tar.gz and
    // rar ignore the split flag. The base name " x " is trimmed before use.
    const std::tuple<CompressionFormat, int, bool, QStringList> names[] = {
        {CompressionFormat::zip, 3, true, {"x.z01", "x.z02", "x.zip"}},
        {CompressionFormat::zip, 1, true, {"x.zip"}},
        {CompressionFormat::sevenZip, 0, true, {"x.7z.001"}},
        {CompressionFormat::sevenZip, 3, true, {"x.7z.001", "x.7z.002", "x.7z.003"}},
        {CompressionFormat::sevenZip, 3, false, {"x.7z"}},
        {CompressionFormat::tarGzip, 3, true, {"x.tar.gz"}},
        {CompressionFormat::rar, 3, true, {"x.rar"}},
    };
    for (const auto& [format, parts, splitEnabled, expected] : names) {
        EXPECT_EQ(expectedPartFileNames(format, " x ", parts, splitEnabled), expected) << parts;
    }
    // For split zip the primary file is the .zip that ends the set, whereas for 7-Zip it is the
    // first numbered part; the name is sanitized here too.
    EXPECT_EQ(primaryOutputFileName(CompressionFormat::sevenZip, "x", true), "x.7z.001");
    EXPECT_EQ(primaryOutputFileName(CompressionFormat::zip, "x", true), "x.zip");
    EXPECT_EQ(primaryOutputFileName(CompressionFormat::tarGzip, "a:b", false), "a-b.tar.gz");
    // A range from the first to the last part name, or a single name when only one file results.
    EXPECT_EQ(namingRuleDescription(CompressionFormat::sevenZip, "x", 3, true), "x.7z.001 ~ x.7z.003");
    EXPECT_EQ(namingRuleDescription(CompressionFormat::zip, "x", 1, true), "x.zip");
    EXPECT_EQ(namingRuleDescription(CompressionFormat::zip, "x", 0, false), "x.zip");
}

TEST(SplitCompressionPlanner, SpaceSizes) {
    // The expected sizes show the margin shrinking as size grows: 1 GiB needs 1.25 times its bytes
    // and 10 GiB 1.18 times. With a 2 GiB volume the result is 2,534,030,705, which is 1.18 ×
    // 2,147,483,648 rounded up.
    EXPECT_EQ(estimatedRequiredSpaceBytes(kGiB, std::nullopt), 1342177280);
    EXPECT_EQ(estimatedRequiredSpaceBytes(10 * kGiB, std::nullopt), Q_INT64_C(12670153523));
    EXPECT_EQ(estimatedRequiredSpaceBytes(kGiB, 2 * kGiB), Q_INT64_C(2534030705));
    TempTree tree;
    // A real folder reports some free space; a path that does not exist gives no value instead of
    // zero.
    EXPECT_GT(availableCapacityBytes(tree.root()).value_or(0), 0);
    EXPECT_FALSE(availableCapacityBytes(tree.path("missing")));
}

TEST(SplitCompressionPlanner, PresetValuesAndPresets) {
    // Rows map bytes back to the number and unit a preset shows. Whole gigabytes stay in GB and
    // 1.5 GB drops to 1500 MB. Anything else falls to whole kB with the rest dropped, so 1500
    // gives 1 and 4,294,967,296 gives 4294967, but 999 bytes shows 1 rather than 0; zero shows as
    // 0 GB.
    const std::tuple<qint64, QString, SplitCompressionUnit> cases[] = {
        {4 * kGB, "4", SplitCompressionUnit::gb},
        {kGB + kGB / 2, "1500", SplitCompressionUnit::mb},
        {100000, "100", SplitCompressionUnit::kb},
        {1000, "1", SplitCompressionUnit::kb},
        {0, "0", SplitCompressionUnit::gb},
        {1500, "1", SplitCompressionUnit::kb},
        {4 * kGiB, "4294967", SplitCompressionUnit::kb},
        {999, "1", SplitCompressionUnit::kb},
    };
    for (const auto& [count, number, unit] : cases) {
        EXPECT_EQ(presetValue(count), std::make_pair(number, unit)) << count;
    }
    // Seven presets ending in a custom entry without bytes; the loop checks that every sized
    // preset's title is exactly what presetValue and the unit's raw text produce, so titles and
    // sizes cannot drift apart.
    const std::vector<SplitCompressionPreset>& presets = SplitCompressionPreset::all();
    ASSERT_EQ(presets.size(), 7u);
    EXPECT_EQ(presets.front(), (SplitCompressionPreset{"500 MB", 500 * kMB}));
    EXPECT_EQ(presets[5], (SplitCompressionPreset{"10 GB", 10 * kGB}));
    EXPECT_EQ(presets.back(), (SplitCompressionPreset{QStringLiteral(u"自定义"), std::nullopt}));
    for (const SplitCompressionPreset& preset : presets) {
        if (!preset.bytes) continue;
        const auto [number, unit] = presetValue(*preset.bytes);
        EXPECT_EQ(number + " " + SplitCompressionUnits::rawValue(unit), preset.title);
    }
    // Only 7-Zip and zip, in that order, can be created; tar.gz and rar appear in naming but are
    // not offered.
    EXPECT_EQ(supportedCreationFormats(),
              (std::vector<CompressionFormat>{CompressionFormat::sevenZip, CompressionFormat::zip}));
}

TEST(SplitCompressionPlanner, DefaultBaseNamesAndTypeDescriptions) {
    TempTree tree;
    const QString file = tree.writeFile("report.final.pdf", "");
    const QString folder = tree.makeFolder("Photos.2024");
    // A single file drops only its last extension, a folder keeps every dot, and several items or
    // none give the fixed default name.
    EXPECT_EQ(defaultBaseName({file}), "report.final");
    EXPECT_EQ(defaultBaseName({folder}), "Photos.2024");
    EXPECT_EQ(defaultBaseName({file, folder}), QStringLiteral(u"压缩文件"));
    EXPECT_EQ(defaultBaseName({}), QStringLiteral(u"压缩文件"));

    // With the fourth field true the item is described as a folder; otherwise the extension
    // decides, and a name without one gets the generic file label.
    EXPECT_EQ((SplitCompressionSourceItem{"1", folder, 0, true, true}).typeDescription(),
              QStringLiteral(u"文件夹"));
    EXPECT_EQ((SplitCompressionSourceItem{"2", file, 0, false, true}).typeDescription(),
              QStringLiteral(u"PDF 文件"));
    EXPECT_EQ((SplitCompressionSourceItem{"3", "/x/README", 0, false, true}).typeDescription(),
              QStringLiteral(u"文件"));
}

TEST(SplitCompressionPlanner, ConflictingOutputs) {
    TempTree tree;
    // Existing files chosen around the match rules: wrong case (x.Z02), a single digit (x.z1),
    // another base name (y.z01) and a non-numeric suffix (x.7z.bak).
    for (const QString name :
         {"x.zip", "x.z01", "x.z1", "x.Z02", "y.z01", "x.z100", "x.7z.001", "x.7z.bak", "x.7z"}) {
        tree.writeFile(name, "old");
    }
    // Collects the reported paths relative to the folder and sorts them, since only the set
    // matters here; the +1 skips the separator after the root.
    const auto conflicts = [&](CompressionFormat format, bool splitEnabled) {
        QStringList names;
        for (const QString& path : outputConflictURLs(format, " x ", tree.root(), splitEnabled)) {
            names << path.mid(tree.root().size() + 1);
        }
        names.sort();
        return names;
    };
    // For zip, x.z01, x.z100 and x.zip are reported but x.z1 and x.Z02 are not. Split 7-Zip
    // matches anything after x.7z. but not x.7z itself, and unsplit 7-Zip matches only x.7z. No
    // x.tar.gz exists, so tar.gz finds nothing, and a missing folder yields an empty list rather
    // than an error.
    EXPECT_EQ(conflicts(CompressionFormat::zip, true), (QStringList{"x.z01", "x.z100", "x.zip"}));
    EXPECT_EQ(conflicts(CompressionFormat::sevenZip, true), (QStringList{"x.7z.001", "x.7z.bak"}));
    EXPECT_EQ(conflicts(CompressionFormat::sevenZip, false), (QStringList{"x.7z"}));
    EXPECT_EQ(conflicts(CompressionFormat::tarGzip, false), QStringList{});
    EXPECT_EQ(conflicts(CompressionFormat::tarGzip, true), QStringList{});
    EXPECT_TRUE(outputConflictURLs(CompressionFormat::zip, "x", tree.path("missing"), true).isEmpty());
}

}  // namespace
