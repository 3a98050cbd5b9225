/*
 * Runs the split-archive path of CompressionService end to end against a small fixture tree, then
 * checks the volume names it returns, whether each set extracts back to the inputs, and how
 * existing outputs and bad requests are refused. Each test goes through the fixture's split
 * helper, which builds one request from a format, an optional volume size and a few flags. The
 * kill tests stop a run between volume moves, then call WorkJournal::removeLeftovers to show which
 * moved volumes are taken back and which are left to the user. The last suite checks how
 * InfoZipTool spells a byte count as a zip volume size.
 */
#include "EngineFixtures.h"

#include "core/content/EditWorkFolder.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/infozip/InfoZipTool.h"
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"
#include "platform/WorkJournal.h"

#include "support/XdgEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Contents = QMap<QString, QByteArray>;

// Bytes that do not compress, so volume counts follow from the input size.
QByteArray noise(qsizetype size) {
    // Uses a xorshift generator with a fixed seed, so every call with the same size returns the
    // same bytes and expected() can rebuild the file for comparison.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = char(state);
    }
    return bytes;
}

class CompressionSplitTest : public CompressionTest {
protected:
    // The hidden .env is written so the tests can show it is dropped when excludeHiddenFiles is
    // set, and kept otherwise.
    void SetUp() override {
        CompressionTest::SetUp();
        tree.writeFile("in/Docs/big.bin", noise(300 * 1024));
        tree.writeFile("in/Docs/.env", "secret");
        inputs = {tree.path("in/Docs")};
        out = tree.path("out");
    }

    // Splitting is turned on only when a volume size is given, so passing std::nullopt asks for a
    // single unsplit archive.
    SplitCompressionResult split(CompressionFormat format, std::optional<qint64> volume,
                                 const std::optional<QString>& password = {}, bool overwrite = false,
                                 bool validate = true, const QString& baseName = "base") {
        return service.compressSplit({.files = inputs,
                                      .destinationDirectoryURL = out,
                                      .baseName = baseName,
                                      .format = format,
                                      .level = CompressionLevel::fastest,
                                      .password = password,
                                      .threadCount = 2,
                                      .excludeHiddenFiles = true,
                                      .splitEnabled = volume.has_value(),
                                      .splitSizeBytes = volume,
                                      .overwriteExisting = overwrite,
                                      .validateAfterCompletion = validate},
                                     {}, {});
    }

    QStringList outPaths(const QStringList& names) const {
        QStringList paths;
        for (const QString& name : names) paths << out + "/" + name;
        return paths;
    }

    // The entry list includes the directory itself with empty contents; .env is absent because the
    // helper always excludes hidden files.
    static Contents expected() { return {{"Docs/", {}}, {"Docs/big.bin", noise(300 * 1024)}}; }

    CompressionService service;
    QStringList inputs;
    QString out;
};

// 300 KiB of noise in 100 KiB volumes fills three volumes exactly, and the archive's own headers
// push the set into a fourth.
TEST_F(CompressionSplitTest, SevenZipVolumesInOrderTestedAndWhole) {
    const SplitCompressionResult result = split(CompressionFormat::sevenZip, 100 * 1024, QString("pw"));
    EXPECT_EQ(result.outputURLs, outPaths({"base.7z.001", "base.7z.002", "base.7z.003", "base.7z.004"}));
    EXPECT_TRUE(result.validationPassed);
    EXPECT_EQ(extractedContents(out + "/base.7z.001", "pw"), expected());
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// Zip numbers its extra volumes .z01 upward and writes the .zip holding the central directory
// last, so extraction starts from base.zip.
TEST_F(CompressionSplitTest, ZipVolumesThenMainVolumeTestedFromTheFirst) {
    const SplitCompressionResult result = split(CompressionFormat::zip, 100 * 1024);
    EXPECT_EQ(result.outputURLs, outPaths({"base.z01", "base.z02", "base.z03", "base.zip"}));
    EXPECT_TRUE(result.validationPassed);
    EXPECT_EQ(extractedContents(out + "/base.zip"), expected());
}

// Killed between volume moves: the next start takes back those moved; the run then finds its names free.
TEST_F(CompressionSplitTest, AKillBetweenTheVolumeMovesLeavesNoPartOfTheSet) {
    // Validation is off in the killed runs. After a kill, `moves` volumes already sit in out.
    // removeLeftovers must take all of them back. The final zip run then gets the plain base names
    // rather than names shifted around stale volumes.
    for (const CompressionFormat format : {CompressionFormat::sevenZip, CompressionFormat::zip})
        for (const int moves : {1, 2}) {
            ASSERT_TRUE(killedAfterMoves(moves, [&] { split(format, 100 * 1024, {}, false, false); }));
            EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), moves) << "killed between two moves";
            WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
            EXPECT_TRUE(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << moves;
        }
    EXPECT_EQ(split(CompressionFormat::zip, 100 * 1024).outputURLs,
              outPaths({"base.z01", "base.z02", "base.z03", "base.zip"}));
}

// What the user did to a volume the killed run had moved out makes it theirs: the next start takes
// back no part of the set, and what the user has stays as they left it, whatever inode it took.
TEST_F(CompressionSplitTest, AVolumeTheUserTookOverAfterAKillKeepsTheSetWhereItIs) {
    // The ASSERT only ends this lambda, not the test, so a failed write is reported but the case
    // goes on.
    const auto write = [](const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
        QFile file(path);
        ASSERT_TRUE(file.open(mode) && file.write(bytes) == bytes.size());
    };
    // A missing file reads as a marker instead of empty bytes, so a deleted file never compares
    // equal to an empty one.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    };
    // Each case changes the first moved volume the way a user might, and returns the paths the
    // user owns afterwards, whose contents must survive cleanup.
    const struct {
        const char* what;
        std::function<QStringList(const QString& volume)> take;  // the user's files afterwards
    } cases[] = {
        {"deleted, then new files saved",
         [&](const QString& volume) {
             QFile::remove(volume);
             QStringList mine;
             for (const char* name : {"mine1.txt", "mine2.txt", "mine3.txt"})
                 write(mine.emplace_back(out + '/' + name), name, QIODevice::WriteOnly);
             return mine;
         }},
        {"replaced",
         [&](const QString& volume) {
             QFile::remove(volume);
             write(volume, "mine1.txt", QIODevice::WriteOnly);
             return QStringList{volume};
         }},
        {"written over in place",
         [&](const QString& volume) {
             write(volume, "mine1.txt", QIODevice::WriteOnly | QIODevice::Truncate);
             return QStringList{volume};
         }},
        {"renamed",
         [&](const QString& volume) {
             const QString kept = out + "/kept-" + QFileInfo(volume).fileName();
             QFile::rename(volume, kept);
             return QStringList{kept};
         }},
    };
    for (const CompressionFormat format : {CompressionFormat::sevenZip, CompressionFormat::zip})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The folder is emptied before each case, so the two volumes counted below come only
            // from this killed run.
            QDir(out).removeRecursively();
            ASSERT_TRUE(killedAfterMoves(2, [&] { split(format, 100 * 1024, {}, false, false); }));
            const QStringList volumes = QDir(out).entryList(QDir::Files, QDir::Name);
            ASSERT_EQ(volumes.size(), 2);
            // The second volume is left untouched by the user. Its bytes are saved so the test can
            // check it is not taken back once the set has a volume the user changed.
            const QByteArray other = read(out + '/' + volumes[1]);
            QMap<QString, QByteArray> mine;
            for (const QString& path : c.take(out + '/' + volumes[0])) mine.insert(path, read(path));
            WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
            for (auto it = mine.cbegin(); it != mine.cend(); ++it)
                EXPECT_EQ(read(it.key()), it.value()) << it.key().toStdString();
            EXPECT_EQ(read(out + '/' + volumes[1]), other) << "the rest of the set stays";
            // No hidden work entries may remain in out once leftovers are removed.
            EXPECT_TRUE(QDir(out).entryList({".velmora*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
        }
}

TEST_F(CompressionSplitTest, OneFileWhenNotSplitOrWhenItFits) {
    // 10 << 20 is 10 MiB, well above the archive size. Zip then writes one plain .zip, while 7z
    // still names its single volume .001. Distinct base names keep the cases from colliding
    // without overwrite.
    const std::tuple<CompressionFormat, std::optional<qint64>, QString, QString> cases[] = {
        {CompressionFormat::zip, 10 << 20, "a", "a.zip"},
        {CompressionFormat::zip, std::nullopt, "b", "b.zip"},
        {CompressionFormat::sevenZip, std::nullopt, "c", "c.7z"},
        {CompressionFormat::sevenZip, 10 << 20, "d", "d.7z.001"},
    };
    for (const auto& [format, volume, baseName, name] : cases) {
        const SplitCompressionResult result = split(format, volume, {}, false, false, baseName);
        // validationPassed is expected to be false here because the helper is called with
        // validation off.
        EXPECT_EQ(result, (SplitCompressionResult{outPaths({name}), false})) << name.toStdString();
        EXPECT_EQ(extractedContents(out + "/" + name), expected()) << name.toStdString();
    }
}

// Sources that fill three volumes exactly: the page's preview promises the volumes the run writes.
TEST_F(CompressionSplitTest, PreviewCountsTheVolumesTheRunWrites) {
    // original is 307206 bytes, and volume is a third of that, 102402. The run's volume count must
    // match the planner's estimate for that input size and volume.
    const qint64 original = 300 * 1024 + 6;
    const qint64 volume = original / 3;
    for (const CompressionFormat format : {CompressionFormat::sevenZip, CompressionFormat::zip}) {
        const SplitCompressionResult result = split(format, volume, {}, true);
        EXPECT_EQ(result.outputURLs.size(),
                  SplitCompressionPlanner::estimatedPartCount(
                      SplitCompressionPlanner::largestArchiveBytes(original), volume, true))
            << result.outputURLs.join(' ').toStdString();
    }
}

TEST_F(CompressionSplitTest, UnsplitZipMayBeEncrypted) {
    const SplitCompressionResult result = split(CompressionFormat::zip, std::nullopt, QString("pw"));
    EXPECT_TRUE(result.validationPassed);
    // Testing with a wrong password must fail, which shows the unsplit zip really is encrypted.
    EXPECT_NE(toolStatus("/usr/bin/7zz", {"t", "-pwrong", out + "/base.zip"}), 0);
    EXPECT_EQ(extractedContents(out + "/base.zip", "pw"), expected());
}

TEST_F(CompressionSplitTest, ExistingOutputsAreRefusedOrReplacedThroughTheTrash) {
    const XdgEnvironment xdg;
    // base.7z.bak shares the base.7z. prefix, so it counts as an output of this set. other.7z.001
    // has another base and must be left alone.
    tree.writeFile("out/base.7z.001", "old");
    tree.writeFile("out/base.7z.bak", "old");
    tree.writeFile("out/other.7z.001", "keep");
    try {
        split(CompressionFormat::sevenZip, 100 * 1024);
        ADD_FAILURE() << "existing outputs overwritten";
    } catch (const SplitCompressionError& error) {
        EXPECT_EQ(error.kind(), SplitCompressionError::Kind::existingOutput);
        EXPECT_TRUE(error.fileName().startsWith("base.7z."));
    }
    EXPECT_EQ(tree.readFile("out/base.7z.001"), "old");

    // With overwrite on, both clashing files go to the trash instead of being deleted, which is
    // why exactly two trashed paths are expected.
    const SplitCompressionResult result = split(CompressionFormat::sevenZip, 100 * 1024, {}, true);
    EXPECT_EQ(result.outputURLs.size(), 4);
    EXPECT_FALSE(QFile::exists(out + "/base.7z.bak"));
    EXPECT_EQ(xdg.trashedPaths().size(), 2);
    EXPECT_EQ(tree.readFile("out/other.7z.001"), "keep");
    EXPECT_EQ(extractedContents(out + "/base.7z.001"), expected());
}

TEST_F(CompressionSplitTest, RefusedZipSplitsDeleteNothing) {
    tree.writeFile("out/base.zip", "old");
    tree.writeFile("out/base.z100", "old");
    // Overwrite is on in both cases, yet the refusal must come before anything is touched. The
    // first case expects the message refusing a password on zip volumes. The second expects 65535
    // to be refused as too small a zip volume.
    const std::tuple<std::optional<QString>, qint64, QString> cases[] = {
        {"pw", 100 * 1024,
         QStringLiteral(u"压缩失败：当前 ZIP 分卷压缩暂不支持加密，请关闭密码或改用 7Z 分卷。")},
        {std::nullopt, 65535, SplitCompressionError::zipVolumeTooSmall().message()},
    };
    for (const auto& [password, volume, message] : cases) {
        EXPECT_EQ(thrownMessage([&, volume = volume, password = password] {
                      split(CompressionFormat::zip, volume, password, true);
                  }),
                  message);
        EXPECT_EQ(tree.readFile("out/base.zip"), "old");
        EXPECT_EQ(tree.readFile("out/base.z100"), "old");
    }
}

TEST_F(CompressionSplitTest, RequestsRefusedBeforeTheFolderIsMade) {
    const QString unsupported = SplitCompressionError::unsupportedFormat().message();
    // rar is refused even without splitting, so the check depends on the format alone.
    EXPECT_EQ(thrownMessage([&] { split(CompressionFormat::tarGzip, 100 * 1024); }), unsupported);
    EXPECT_EQ(thrownMessage([&] { split(CompressionFormat::rar, std::nullopt); }), unsupported);
    EXPECT_EQ(thrownMessage([&] {
                  service.compressSplit({.files = inputs,
                                         .destinationDirectoryURL = out,
                                         .baseName = "b",
                                         .splitEnabled = true,
                                         .splitSizeBytes = 0},
                                        {}, {});
              }),
              SplitCompressionError::invalidVolumeSize().message());
    EXPECT_EQ(thrownMessage([&] {
                  service.compressSplit({.files = {tree.path("in/missing")},
                                         .destinationDirectoryURL = out,
                                         .baseName = "b",
                                         .excludeHiddenFiles = true},
                                        {}, {});
              }),
              ArchiveError::fileNotFound(tree.path("in/missing")).message());
    // Every refusal above happens before the destination folder is created.
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CompressionSplitTest, BaseNamesAreCleanedForFilesAndCollection) {
    // Surrounding spaces are trimmed, and the slash and colon each become a hyphen. 200 KiB
    // volumes give two 7z volumes for the 300 KiB input.
    const SplitCompressionResult result =
        split(CompressionFormat::sevenZip, 200 * 1024, {}, false, false, "  My/Report:2024 ");
    EXPECT_EQ(result.outputURLs, outPaths({"My-Report-2024.7z.001", "My-Report-2024.7z.002"}));
    // A leading dot is kept, so a base name can make hidden volume names.
    const SplitCompressionResult hidden = split(CompressionFormat::zip, 200 * 1024, {}, false, true, ".dot");
    EXPECT_EQ(hidden.outputURLs, outPaths({".dot.z01", ".dot.zip"}));
}

TEST_F(CompressionSplitTest, HiddenEntriesAreDroppedOnlyWhenExcluding) {
    // This request leaves excludeHiddenFiles unset and does not split, and the single archive it
    // returns still holds the hidden .env.
    const SplitCompressionResult result = service.compressSplit({.files = inputs,
                                                                 .destinationDirectoryURL = out,
                                                                 .baseName = "all",
                                                                 .format = CompressionFormat::sevenZip,
                                                                 .level = CompressionLevel::fastest},
                                                                {}, {});
    Contents withEnv = expected();
    withEnv.insert("Docs/.env", "secret");
    EXPECT_EQ(extractedContents(result.outputURLs.first()), withEnv);
}

}  // namespace

TEST(CompressionSplitSizes, ZipSplitValues) {
    constexpr qint64 kMiB = Q_INT64_C(1) << 20;
    constexpr qint64 kGiB = Q_INT64_C(1) << 30;
    // 65535 is below the smallest accepted size and throws. 65536 is the first size allowed,
    // spelled 64k.
    EXPECT_THROW(InfoZipTool::volumeSize(65535), SplitCompressionError);
    // zip reads no more than seven digits.
    const std::pair<qint64, QString> cases[] = {
        {65536, "64k"},
        {2 * kGiB, "2g"},
        {100 * kMiB, "100m"},
        {1500000, "1464k"},
        {Q_INT64_C(9999999) * 1024 + 1, "9999999k"},
        {Q_INT64_C(10000000) * 1024, "9765m"},
        {Q_INT64_C(1000000000000), "953674m"},
    };
    // The cases show the spelling: exact GiB and MiB counts use g and m. Otherwise the size is
    // given in KiB rounded down, so 1500000 gives 1464k and 9999999 KiB plus one byte gives
    // 9999999k. Past seven KiB digits it switches to MiB rounded down: 10000000 KiB gives 9765m,
    // and 10^12 bytes gives 953674m.
    for (const auto& [count, expected] : cases)
        EXPECT_EQ(InfoZipTool::volumeSize(count), expected) << count;
}
