/*
 * Tests the pure text rules of the split compression page: the estimated saving, the preview texts
 * built from a SplitCompressionPreview, the warning shown while a volume size is typed, and which
 * size presets are highlighted. Each group is a gtest parameter table whose case name becomes the
 * test name, so a failing row is identified in the output.
 */
#include "views/main/SplitCompressionPageRules.h"

#include <gtest/gtest.h>

namespace {

using namespace SplitCompressionPageRules;

// Fixes the base name, the 7Z format and split on, with no volume size and no parts, so each case
// varies only the original and estimated byte counts.
SplitCompressionPreview preview(qint64 original, std::optional<qint64> estimate) {
    return {.baseName = "Backup",
            .format = CompressionFormat::sevenZip,
            .splitEnabled = true,
            .originalBytes = original,
            .estimatedCompressedBytes = estimate,
            .volumeSizeBytes = std::nullopt,
            .estimatedPartCount = 0};
}

struct SavingCase {
    const char* name;
    qint64 original;
    std::optional<qint64> estimate;
    const char16_t* expected;
};

class SavingDescriptionTest : public testing::TestWithParam<SavingCase> {};

// The saving is one minus estimate over original, as a percentage: 100 and 40 give 60%, 3 and 2
// give 33.3% shown as 33%, and 200 and 99 give 50.5% rounded up to 51%. A zero original or a
// missing estimate leaves the saving undetermined, and an estimate at or above the original
// reports no notable saving.
TEST_P(SavingDescriptionTest, describesTheEstimatedSaving) {
    const SavingCase& c = GetParam();
    EXPECT_EQ(splitCompressionSavingDescription(preview(c.original, c.estimate)),
              QString::fromUtf16(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SavingDescriptionTest,
                         testing::Values(SavingCase{"originalZero", 0, 10, u"压缩后确定"},
                                         SavingCase{"noEstimate", 100, std::nullopt, u"压缩后确定"},
                                         SavingCase{"sixtyPercent", 100, 40, u"约 60%"},
                                         SavingCase{"thirdRoundsDown", 3, 2, u"约 33%"},
                                         SavingCase{"halfRoundsAwayFromZero", 200, 99, u"约 51%"},
                                         SavingCase{"estimateAboveOriginal", 100, 150, u"预计无明显节省"},
                                         SavingCase{"estimateEqualsOriginal", 100, 100, u"预计无明显节省"},
                                         SavingCase{"estimateZero", 100, 0, u"约 100%"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewTextsTest, emptyListAndZeroEstimate) {
    // With zero bytes and no estimate, the sizes show "-", the compressed size is deferred until
    // after the task, and the 7Z split file name starts at .001.
    const PreviewTexts empty = previewTexts(preview(0, std::nullopt));
    EXPECT_EQ(empty.originalSize, "-");
    EXPECT_EQ(empty.compressedSize, QStringLiteral(u"压缩后大小将在任务完成后确定"));
    EXPECT_EQ(empty.saving, QStringLiteral(u"压缩后确定"));
    EXPECT_EQ(empty.volumeSize, "-");
    // A part count of 0 still promises one volume in the summary.
    EXPECT_EQ(empty.outputSummary, QStringLiteral(u"预计生成 0 个分卷文件"));
    EXPECT_EQ(empty.partCount, QStringLiteral(u"0 个"));
    EXPECT_EQ(empty.primaryFileName, "Backup.7z.001");

    // A zero estimate keeps the "about" prefix but has no size to print after it.
    EXPECT_EQ(previewTexts(preview(100, 0)).compressedSize, QStringLiteral(u"约 -"));
}

TEST(PreviewTextsTest, splitAndSingleArchive) {
    // Sizes use decimal units: 3,000,000 bytes prints as 3.0 MB.
    SplitCompressionPreview split = preview(3'000'000, 1'000'000);
    split.volumeSizeBytes = 1'000'000;
    split.estimatedPartCount = 3;
    const PreviewTexts texts = previewTexts(split);
    EXPECT_EQ(texts.originalSize, "3.0 MB");
    EXPECT_EQ(texts.compressedSize, QStringLiteral(u"约 1.0 MB"));
    EXPECT_EQ(texts.volumeSize, "1.0 MB");
    EXPECT_EQ(texts.outputSummary, QStringLiteral(u"预计生成 3 个分卷文件"));
    EXPECT_EQ(texts.partCount, QStringLiteral(u"3 个"));
    // The naming rule joins the first and last volume names for the part count, here .001 to .003.
    EXPECT_EQ(texts.namingRule, "Backup.7z.001 ~ Backup.7z.003");
    EXPECT_EQ(texts.namingRange, QStringList({"Backup.7z.001", "Backup.7z.003"}));

    SplitCompressionPreview single = split;
    // With split off, the summary and the names describe a single archive with the format's own
    // extension.
    single.splitEnabled = false;
    single.format = CompressionFormat::zip;
    single.estimatedPartCount = 1;
    const PreviewTexts singleTexts = previewTexts(single);
    EXPECT_EQ(singleTexts.outputSummary, QStringLiteral(u"生成单个压缩包"));
    EXPECT_EQ(singleTexts.primaryFileName, "Backup.zip");
    EXPECT_EQ(singleTexts.namingRule, "Backup.zip");
    EXPECT_EQ(singleTexts.namingRange, QStringList{"Backup.zip"});
}

// value is the text as typed; unit and format set the limits it is checked against.
struct VolumeCase {
    const char* name;
    const char16_t* value;
    SplitCompressionUnit unit;
    CompressionFormat format;
    // The warning, none when the size is taken.
    const char16_t* warning;
};

const char16_t kNoSize[] = u"每卷大小必须大于 0。";
const char16_t kUnreadable[] = u"每卷大小是无法识别的数字，请填写数字。";
const char16_t kTooLarge[] = u"每卷大小不能超过 1 TB。";
// The ZIP minimum is 65,536 bytes.
const char16_t kZipTooSmall[] = u"ZIP 分卷每卷至少 64 KiB（65,536 字节），请调大每卷大小或改用 7Z 分卷。";

class VolumeWarningTest : public testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeWarningTest, namesTheLimitWhileTheSizeIsTyped) {
    const VolumeCase& c = GetParam();
    const std::optional<QString> warning = volumeSizeWarning(QString::fromUtf16(c.value), c.unit, c.format);
    EXPECT_EQ(warning, c.warning ? std::optional(QString::fromUtf16(c.warning)) : std::nullopt);
}

constexpr CompressionFormat kZip = CompressionFormat::zip;
constexpr CompressionFormat k7z = CompressionFormat::sevenZip;

// Units are decimal: KB is 1,000 bytes, so "65.536" KB is exactly 65,536 bytes and meets the ZIP
// minimum, while "65.535" KB is one byte short; 1 TB is 1,000 GB. Full-width digits, points,
// commas and spaces are read like their ASCII forms. A point followed by three digits is decimal,
// but a comma followed by three digits groups thousands: "１，００１" GB is 1,001 GB, which exceeds 1
// TB, while "1,5" is 1.5. Spaces group thousands in threes ("1 001"), and an uneven group ("12
// 50") is unreadable.
INSTANTIATE_TEST_SUITE_P(
    Cases, VolumeWarningTest,
    testing::Values(VolumeCase{"empty", u"", SplitCompressionUnit::gb, k7z, kNoSize},
                    VolumeCase{"blank", u"  ", SplitCompressionUnit::mb, kZip, kNoSize},
                    VolumeCase{"zero", u"0", SplitCompressionUnit::gb, k7z, kNoSize},
                    VolumeCase{"negative", u"-1", SplitCompressionUnit::mb, k7z, kNoSize},
                    VolumeCase{"letters", u"abc", SplitCompressionUnit::kb, kZip, kUnreadable},
                    VolumeCase{"twoPoints", u"1.5.2", SplitCompressionUnit::mb, k7z, kUnreadable},
                    VolumeCase{"digitsAndLetters", u"12a", SplitCompressionUnit::mb, k7z, kUnreadable},
                    VolumeCase{"unevenSpaces", u"12 50", SplitCompressionUnit::mb, k7z, kUnreadable},
                    VolumeCase{"wideZero", u"０", SplitCompressionUnit::mb, k7z, kNoSize},
                    // What a Chinese input method types in full-width mode.
                    VolumeCase{"wideDigits", u"１２８", SplitCompressionUnit::kb, kZip, nullptr},
                    VolumeCase{"widePoint", u"６５．５３５", SplitCompressionUnit::kb, kZip, kZipTooSmall},
                    VolumeCase{"chinesePoint", u"1。5", SplitCompressionUnit::gb, kZip, nullptr},
                    VolumeCase{"wideThousands", u"１，００１", SplitCompressionUnit::gb, k7z, kTooLarge},
                    VolumeCase{"spacedThousands", u"1 001", SplitCompressionUnit::gb, k7z, kTooLarge},
                    VolumeCase{"ideoSpace", u"\u3000１\u3000０００", SplitCompressionUnit::gb, k7z, nullptr},
                    VolumeCase{"noBreakSpace", u"1\u00a0000", SplitCompressionUnit::gb, k7z, nullptr},
                    VolumeCase{"aboveOneTB", u"1001", SplitCompressionUnit::gb, kZip, kTooLarge},
                    VolumeCase{"wayAboveOneTB", u"99999999999", SplitCompressionUnit::kb, k7z, kTooLarge},
                    VolumeCase{"justAboveOneTB", u"1000000001", SplitCompressionUnit::kb, kZip, kTooLarge},
                    VolumeCase{"exactlyOneTB", u"1000", SplitCompressionUnit::gb, kZip, nullptr},
                    VolumeCase{"two", u"2", SplitCompressionUnit::gb, kZip, nullptr},
                    VolumeCase{"decimalComma", u"1,5", SplitCompressionUnit::gb, kZip, nullptr},
                    VolumeCase{"thousands", u"1,000", SplitCompressionUnit::gb, kZip, nullptr},
                    VolumeCase{"oneKBIn7z", u"1", SplitCompressionUnit::kb, k7z, nullptr},
                    VolumeCase{"oneKBInZip", u"1", SplitCompressionUnit::kb, kZip, kZipTooSmall},
                    VolumeCase{"belowZipsSmallest", u"65.535", SplitCompressionUnit::kb, kZip, kZipTooSmall},
                    VolumeCase{"zipsSmallest", u"65.536", SplitCompressionUnit::kb, kZip, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct HighlightCase {
    const char* name;
    const char16_t* selected;
    std::optional<qint64> volumeSize;
    QStringList expected;
};

class PresetHighlightTest : public testing::TestWithParam<HighlightCase> {};

// A size preset lights when its size equals the volume size, whichever preset was pressed; custom
// lights only when it was the one pressed. A nullopt size lights no size preset.
TEST_P(PresetHighlightTest, litByTheVolumeSizeUnlessCustomWasPressed) {
    const HighlightCase& c = GetParam();
    QStringList titles;
    for (const SplitCompressionPreset& preset : SplitCompressionPreset::all()) {
        if (isPresetHighlighted(preset, QString::fromUtf16(c.selected), c.volumeSize)) titles << preset.title;
    }
    EXPECT_EQ(titles, c.expected);
}

// A decimal gigabyte, so 500 * kGB / 1000 is the size of the 500 MB preset.
constexpr qint64 kGB = Q_INT64_C(1000000000);

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetHighlightTest,
    testing::Values(HighlightCase{"pressedPreset", u"2 GB", 2 * kGB, {"2 GB"}},
                    HighlightCase{"typedSizeOfNoPreset", u"2 GB", 3 * kGB, {}},
                    HighlightCase{"typedSizeOfAnotherPreset", u"2 GB", 500 * kGB / 1000, {"500 MB"}},
                    HighlightCase{"invalidSize", u"4 GB", std::nullopt, {}},
                    HighlightCase{"customKeepsItsLight", u"自定义", 4 * kGB, {QStringLiteral(u"自定义")}},
                    HighlightCase{
                        "customWithInvalidSize", u"自定义", std::nullopt, {QStringLiteral(u"自定义")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
