/*
 * Table-driven tests of the pure helpers that format texts for the workbench views and of the
 * progress bar's fill fraction. Each test feeds a list of inputs, including NaN, infinities, zero
 * and empty lists, and compares the result with a fixed text or value.
 */
#include "platform/ByteCountFormatter.h"
#include "views/kit/CapsuleProgressBar.h"
#include "views/kit/WorkbenchTexts.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// NaN and the infinities check how the percent text and the bar fill treat values that are not
// finite.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The percent is cut toward zero: 0.29 gives 28%, since 0.29 * 100 lands just below 29. Non-finite
// and negative values give 0%. There is no cap at 100% (1.2 gives 120%), yet 1e300 comes out as
// 1000000000%.
TEST(WorkbenchTextsTest, PercentIsCutTowardZeroAndSafeForAnyValue) {
    const struct {
        double progress;
        QString text;
    } cases[] = {
        {0, "0%"},         {0.5, "50%"},       {0.987, "98%"}, {0.29, "28%"},
        {0.999, "99%"},    {1, "100%"},        {1.2, "120%"},  {kNaN, "0%"},
        {kInfinity, "0%"}, {-kInfinity, "0%"}, {-0.4, "0%"},   {1e300, "1000000000%"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(WorkbenchTexts::percentText(testCase.progress), testCase.text) << testCase.progress;
    }
}

TEST(WorkbenchTextsTest, ProgressBarFillIsHeldWithinTheTrack) {
    const struct {
        double progress;
        double fraction;
    } cases[] = {{0, 0}, {0.5, 0.5}, {1, 1}, {1.2, 1}, {-0.1, 0}, {kNaN, 0}, {kInfinity, 0}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(CapsuleProgressBar::filledFraction(testCase.progress), testCase.fraction)
            << testCase.progress;
    }
}

TEST(WorkbenchTextsTest, SizeTextsShowADashForNothing) {
    // Zero shows a dash; any other size uses the byte formatter's file style, and the estimate
    // adds a prefix to that same text.
    EXPECT_EQ(WorkbenchTexts::sizeText(0), "-");
    EXPECT_EQ(WorkbenchTexts::sizeText(12'300'000), ByteCountFormatter::fileStyle(12'300'000));
    EXPECT_EQ(WorkbenchTexts::estimateText(0), "-");
    EXPECT_EQ(WorkbenchTexts::estimateText(2'000),
              QStringLiteral(u"约 ") + ByteCountFormatter::fileStyle(2'000));
}

// A folder is a folder whatever its name; a file's name gives its kind.
TEST(WorkbenchTextsTest, FileTypeIsAFolderOrTheFilesKind) {
    // The folder flag wins over a dotted name; a name without an extension, or starting with a
    // dot, is a plain file. A multi-part suffix and upper case give an upper-case kind. Volumes of
    // known sets take the set's kind, while notes.001 takes 001.
    const struct {
        QString path;
        bool isFolder;
        QString text;
    } cases[] = {
        {"/data/photos", true, QStringLiteral(u"文件夹")},
        {QStringLiteral(u"/data/相册.2024"), true, QStringLiteral(u"文件夹")},
        {"/data/backup.zip.d", true, QStringLiteral(u"文件夹")},
        {"/src/Makefile", false, QStringLiteral(u"文件")},
        {"/src/README", false, QStringLiteral(u"文件")},
        {"/data/.hidden", false, QStringLiteral(u"文件")},
        {"/data/report.tar.gz", false, QStringLiteral(u"TAR.GZ 文件")},
        {"/data/picture.jpeg", false, QStringLiteral(u"JPEG 文件")},
        {"/data/Backup.ZIP", false, QStringLiteral(u"ZIP 文件")},
        // A volume is its set's kind, as the summary says.
        {"/data/set.7z.001", false, QStringLiteral(u"7Z 文件")},
        {"/data/set.r00", false, QStringLiteral(u"RAR 文件")},
        {"/data/notes.001", false, QStringLiteral(u"001 文件")},
    };
    for (const auto& c : cases) EXPECT_EQ(WorkbenchTexts::fileTypeText(c.path, c.isFolder), c.text);
}

TEST(WorkbenchTextsTest, PasswordIsUnavailableOnlyForAFormatWithoutEncryption) {
    // Walks every format; only tarGzip has a note, every other one gives nullopt.
    for (CompressionFormat format : CompressionFormats::all()) {
        const std::optional<QString> note = WorkbenchTexts::passwordUnavailableNote(format);
        if (format == CompressionFormat::tarGzip) {
            EXPECT_EQ(note, QStringLiteral(u"TAR.GZ 格式不支持加密，需要密码请改用 ZIP 或 7Z。"));
        } else {
            EXPECT_EQ(note, std::nullopt) << CompressionFormats::displayName(format).toStdString();
        }
    }
}

TEST(WorkbenchTextsTest, SelectedArchiveFormatsAreDistinctAndSorted) {
    // Names are upper-cased, deduplicated and sorted; non-archives are skipped, a dash means none,
    // and volume names count as their set's format.
    const struct {
        QStringList paths;
        QString text;
    } cases[] = {
        {{}, "-"},
        {{"/a/README"}, "-"},
        {{"/a/a.zip", "/a/b.ZIP", "/a/c.tar.gz"}, "TAR.GZ, ZIP"},
        {{"/a/one.zip", "/a/two.zip", "/a/three.rar"}, "RAR, ZIP"},
        {{"/a/x.7z.001"}, "7Z"},
        {{"/a/a.part1.rar", "/a/b.r00"}, "RAR"},
        {{"/a/a.z01", "/a/b.zip.001"}, "ZIP"},
        {{"/a/disk.iso", "/a/README", "/a/x.7z"}, "7Z, ISO"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(WorkbenchTexts::selectedArchiveFormats(testCase.paths), testCase.text)
            << testCase.paths.join(' ').toStdString();
    }
}

TEST(WorkbenchTextsTest, GridColumnsFitTheMinimumWidthAndSpacing) {
    // With 220 minimum and 18 spacing, four columns need 4 * 220 + 3 * 18 = 934, so 934 fits four
    // and 933 three; two need 458. Below 220, even 0, still gives one column.
    const struct {
        int width;
        int columns;
    } cases[] = {{947, 4}, {934, 4}, {933, 3}, {458, 2}, {220, 1}, {100, 1}, {0, 1}};
    for (const auto& testCase : cases) {
        EXPECT_EQ(WorkbenchTexts::gridColumns(testCase.width, 220, 18), testCase.columns) << testCase.width;
    }
}

TEST(WorkbenchTextsTest, CurrentTaskIsTheFirstRunningOne) {
    auto task = [](ArchiveActivityStatus status, const QString& name) {
        ArchiveTask result;
        result.id = QUuid::createUuid();
        result.status = status;
        result.name = name;
        return result;
    };
    using Status = ArchiveActivityStatus;
    // Two tasks are running; the first in list order, "c", is returned rather than "d".
    const QList<ArchiveTask> mixed = {task(Status::completed, "a"), task(Status::paused, "b"),
                                      task(Status::running, "c"), task(Status::running, "d")};
    ASSERT_TRUE(WorkbenchTexts::firstRunningTask(mixed).has_value());
    EXPECT_EQ(WorkbenchTexts::firstRunningTask(mixed)->name, "c");
    // No running task, and an empty list, both give no value.
    EXPECT_FALSE(WorkbenchTexts::firstRunningTask({task(Status::paused, "a"), task(Status::failed, "b")}));
    EXPECT_FALSE(WorkbenchTexts::firstRunningTask({}));
}

}  // namespace
