/*
 * Runs ArchiveService::extract end to end with the real zip, 7zz, tar and rar tools on the
 * fixture's sample folder. Tests build archives from src/ into in/ and extract them under out/.
 * They cover every format and volume scheme, folder naming and numbering, and sending sources to
 * the trash of a test XDG environment. They also cover a failed archive among others, error
 * classification, descriptor exhaustion, an empty list and cancellation.
 */
#include "EngineFixtures.h"
#include "core/base/CancellationError.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "support/DescriptorsTaken.h"
#include "support/XdgEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

// Only the two flags these tests vary are set; every other option keeps its default.
ExtractionOptions settingsWith(bool separateFolder, bool deleteSource) {
    ExtractionOptions settings;
    settings.extractToSeparateFolder = separateFolder;
    settings.deleteSourceAfterExtract = deleteSource;
    return settings;
}

// Renames a rar part-number set name.partN.rar to the older scheme name.rar, name.r00, ...; rar 7 only
// writes the former, and unrar follows either from the names.
void renameToOldRarScheme(TempTree& tree, const QString& stem) {
    // The first part becomes stem.rar, and part N for N ≥ 2 becomes .r(N−2) in two digits: part2 →
    // .r00, part3 → .r01. The loop stops at the first part number with no file.
    ASSERT_TRUE(QFile::rename(tree.path(stem + ".part1.rar"), tree.path(stem + ".rar")));
    for (int part = 2; QFile::exists(tree.path(QStringLiteral("%1.part%2.rar").arg(stem).arg(part)));
         ++part) {
        ASSERT_TRUE(QFile::rename(
            tree.path(QStringLiteral("%1.part%2.rar").arg(stem).arg(part)),
            tree.path(QStringLiteral("%1.r%2").arg(stem).arg(part - 2, 2, 10, QLatin1Char('0')))));
    }
}

class ArchiveServiceTest : public SampleArchiveTest {
protected:
    // Runs a fixture tool inside the sample folder; the archive lands in in/.
    QString make(const QString& program, const QStringList& arguments, const QString& name) {
        // in/ has to exist before the tool writes there. The tool runs inside src/, so "."
        // archives the sample's contents with no src/ prefix. The returned path is the name the
        // caller expects, which may be the first volume rather than the name given to the tool.
        m_tree.makeFolder(QStringLiteral("in"));
        runTool(program, arguments, m_tree.path(QStringLiteral("src")));
        return in(name);
    }
    QString in(const QString& name) const { return m_tree.path(QStringLiteral("in/") + name); }
    QString out(const QString& relative = {}) const { return m_tree.path(QStringLiteral("out/") + relative); }

    QString zip(const QString& name) { return archiveOfSample(kZip, {"-q", "-r"}, "in/" + name); }
    QString sevenZip(const QString& name) { return archiveOfSample(kSevenZip, {"a"}, "in/" + name); }

    QStringList extract(const QStringList& archives, const ExtractionOptions& settings) {
        // No password, a default token, and only the output folders kept from the result.
        return m_service.extract(archives, out(), std::nullopt, settings, 2, {}).outputs;
    }

    // No compressor is given; these tests only extract.
    ArchiveService m_service{ArchiveService::standardExtractors(), nullptr};
};

// 150 KiB plus one byte is more than two 64 KiB volumes, so each set spans three. The whole out/
// is shared across cases, so later cases hit names already taken. plain.zip makes "plain", then
// plain.tar gets "plain 1" and plain.rar "plain 2". Archive suffixes are stripped in any case
// ("Bz.TAR.BZ2" → "Bz"), but a volume number leaves the rest ("movie.7z.001" → "movie.7z").
TEST_F(ArchiveServiceTest, EveryKindAndVolumeSchemeExtracts) {
    // Big enough to span several volumes of 64 KiB; stored, so the sizes are predictable.
    m_tree.writeFile(QStringLiteral("src/big.bin"), QByteArray(150 * 1024, 'v') + QByteArray::number(3));
    const QStringList volumes7z = {"a", "-mx=0", "-v64k"};
    const QStringList rarVolumes = {"a", "-idq", "-r", "-m0", "-v64k"};
    const struct {
        QString archive;
        QString folder;
    } cases[] = {
        {zip("plain.zip"), "plain"},
        {make(kSevenZip, {"a", "-tzip", in("modern.zipx"), "."}, "modern.zipx"), "modern"},
        {make(kZip, {"-q", "-r", "-0", "-s", "64k", in("split.zip"), "."}, "split.zip"), "split"},
        {sevenZip("seven.7z"), "seven"},
        {make(kSevenZip, volumes7z + QStringList{in("movie.7z"), "."}, "movie.7z.001"), "movie.7z"},
        {make(kTar, {"-cf", in("plain.tar"), "."}, "plain.tar"), "plain 1"},
        {make(kTar, {"-czf", in("photos.tar.gz"), "."}, "photos.tar.gz"), "photos"},
        {make(kTar, {"-czf", in("short.tgz"), "."}, "short.tgz"), "short"},
        {make(kTar, {"-cjf", in("Bz.TAR.BZ2"), "."}, "Bz.TAR.BZ2"), "Bz"},
        {make(kTar, {"-cJf", in("xz.tar.xz"), "."}, "xz.tar.xz"), "xz"},
        {make(kRar, {"a", "-idq", "-r", in("plain.rar"), "."}, "plain.rar"), "plain 2"},
        {make(kRar, rarVolumes + QStringList{in("show.rar"), "."}, "show.part1.rar"), "show.part1"},
        // Renamed to old.rar, old.r00, ... below.
        {make(kRar, rarVolumes + QStringList{in("old.rar"), "."}, "old.rar"), "old"},
    };
    // Runs after the cases are built, because rar only writes the old set while its case is made.
    // The case's "old.rar" is then the first volume of the old scheme.
    renameToOldRarScheme(m_tree, QStringLiteral("in/old"));
    // These files prove that each tool really split the data, so the cases test joining volumes
    // and not single files.
    ASSERT_TRUE(QFile::exists(in(QStringLiteral("movie.7z.003"))));
    ASSERT_TRUE(QFile::exists(in(QStringLiteral("split.z02"))));
    ASSERT_TRUE(QFile::exists(in(QStringLiteral("show.part3.rar"))));
    ASSERT_TRUE(QFile::exists(in(QStringLiteral("old.r01"))));

    for (const auto& c : cases) {
        // Comparing big.bin with its source catches a volume that was skipped or joined in the
        // wrong order.
        EXPECT_EQ(extract({c.archive}, settingsWith(true, false)), QStringList{out(c.folder)});
        expectSample(out(c.folder));
        EXPECT_EQ(m_tree.readFile("out/" + c.folder + "/big.bin"),
                  m_tree.readFile(QStringLiteral("src/big.bin")))
            << c.folder.toStdString();
    }
}

// Every way in hands the engine whichever volume the user picked: the whole set extracts from its main
// volume, and a set missing a volume fails naming it before any tool runs.
TEST_F(ArchiveServiceTest, AnyVolumeExtractsTheWholeSetOrNamesTheMissingOne) {
    m_tree.writeFile(QStringLiteral("src/big.bin"), QByteArray(150 * 1024, 'v') + QByteArray::number(5));
    const QStringList volumes7z = {"a", "-mx=0", "-v64k"};
    const QStringList rarVolumes = {"a", "-idq", "-r", "-m0", "-v64k"};
    make(kSevenZip, volumes7z + QStringList{in("movie.7z"), "."}, "movie.7z.001");
    make(kSevenZip, volumes7z + QStringList{"-tzip", in("pieces.zip"), "."}, "pieces.zip.001");
    make(kZip, {"-q", "-r", "-0", "-s", "64k", in("split.zip"), "."}, "split.zip");
    make(kRar, rarVolumes + QStringList{in("show.rar"), "."}, "show.part1.rar");
    make(kRar, rarVolumes + QStringList{in("old.rar"), "."}, "old.rar");
    renameToOldRarScheme(m_tree, QStringLiteral("in/old"));
    const struct {
        QString given;
        QString folder;
    } cases[] = {
        {"movie.7z.002", "movie.7z"}, {"pieces.zip.003", "pieces.zip"},
        {"split.z01", "split"},       {"show.part3.rar", "show.part1"},
        {"old.r00", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(extract({in(c.given)}, settingsWith(true, false)), QStringList{out(c.folder)});
        EXPECT_EQ(m_tree.readFile("out/" + c.folder + "/big.bin"),
                  m_tree.readFile(QStringLiteral("src/big.bin")));
    }

    // Cleared so that the check below can prove the failed runs made no folder.
    QDir(out()).removeRecursively();
    const struct {
        QString removed;
        QString given;
    } gaps[] = {
        {"movie.7z.002", "movie.7z.003"}, {"pieces.zip.001", "pieces.zip.002"},
        {"split.zip", "split.z02"},       {"show.part2.rar", "show.part1.rar"},
        {"old.r00", "old.r01"},
    };
    // Each gap removes a volume of a different set, so earlier removals don't affect later cases.
    // The error names the removed file even when it comes before the one given, as with
    // pieces.zip.001 for pieces.zip.002.
    for (const auto& gap : gaps) {
        SCOPED_TRACE(gap.given.toStdString());
        ASSERT_TRUE(QFile::remove(in(gap.removed)));
        EXPECT_EQ(thrownArchiveError([&] { extract({in(gap.given)}, settingsWith(true, false)); }),
                  ArchiveError::missingVolume(gap.removed));
        EXPECT_FALSE(QFile::exists(out()));
    }
}

// A lone gzip file is not a TAR. Its folder takes the name without ".gz", and the file inside
// keeps that name too.
TEST_F(ArchiveServiceTest, SingleGzipFileExtractsToItsContent) {
    const QString archive =
        make(kSevenZip, {"a", "-tgzip", in("readme.txt.gz"), "readme.txt"}, "readme.txt.gz");
    EXPECT_EQ(extract({archive}, settingsWith(true, false)), QStringList{out("readme.txt")});
    EXPECT_EQ(m_tree.readFile(QStringLiteral("out/readme.txt/readme.txt")), QByteArray("top level\n"));
}

// "a 1" already exists, so the three archives sharing the base name "a" get "a", then "a 2", then
// "a 3". All three sources must be gone from in/ and present in the test trash.
TEST_F(ArchiveServiceTest, SameBaseNamesGetNumberedFoldersAndSourcesGoToTheTrash) {
    const XdgEnvironment xdg;
    QStringList archives = {zip("a.zip"), sevenZip("a.7z"),
                            make(kTar, {"-czf", in("a.tar.gz"), "."}, "a.tar.gz")};
    m_tree.makeFolder(QStringLiteral("out/a 1"));
    EXPECT_EQ(extract(archives, settingsWith(true, true)), (QStringList{out("a"), out("a 2"), out("a 3")}));
    for (const char* folder : {"a", "a 2", "a 3"}) expectSample(out(folder));
    for (const QString& source : archives) EXPECT_FALSE(QFile::exists(source)) << source.toStdString();
    archives.sort();
    EXPECT_EQ(xdg.trashedPaths(), archives);
}

// Every volume of an extracted set goes to the trash with it; other files beside it stay.
TEST_F(ArchiveServiceTest, EveryVolumeOfAnExtractedSetGoesToTheTrash) {
    const XdgEnvironment xdg;
    m_tree.writeFile(QStringLiteral("src/big.bin"), QByteArray(150 * 1024, 'v'));
    const QStringList primaries = {
        make(kSevenZip, {"a", "-mx=0", "-v64k", in("movie.7z"), "."}, "movie.7z.001"),
        make(kRar, {"a", "-idq", "-r", "-m0", "-v64k", in("show.rar"), "."}, "show.part1.rar"),
        make(kZip, {"-q", "-r", "-0", "-s", "64k", in("split.zip"), "."}, "split.zip"),
    };
    const QString other = m_tree.writeFile(QStringLiteral("in/movie.txt"), "not a volume");
    QStringList volumes = QDir(m_tree.path(QStringLiteral("in"))).entryList(QDir::Files);
    volumes.removeAll(QStringLiteral("movie.txt"));
    ASSERT_GE(volumes.size(), 9);

    const OperationOutputs result =
        m_service.extract(primaries, out(), std::nullopt, settingsWith(true, true), 2, {});
    EXPECT_EQ(result.outputs, (QStringList{out("movie.7z"), out("show.part1"), out("split")}));
    EXPECT_TRUE(result.untrashed.isEmpty());
    QStringList expected;
    for (const QString& volume : volumes) expected << in(volume);
    expected.sort();
    EXPECT_EQ(xdg.trashedPaths(), expected);
    QStringList reported = result.trashed;
    reported.sort();
    EXPECT_EQ(reported, expected);
    EXPECT_TRUE(QFile::exists(other));
}

// A plain file where the trash folder belongs makes trashing fail. The archive must then be
// reported as untrashed and still exist, not be deleted instead.
TEST_F(ArchiveServiceTest, ArchivesThatCannotGoToTheTrashStayAndAreNamed) {
    XdgEnvironment xdg;
    // A file where the trash folder belongs: nothing can be trashed, and nothing may be deleted instead.
    xdg.tree().writeFile(QStringLiteral("data/Trash"), "in the way");
    const QString archive = zip("kept.zip");
    const OperationOutputs result =
        m_service.extract({archive}, out(), std::nullopt, settingsWith(true, true), 2, {});
    EXPECT_EQ(result.outputs, QStringList{out("kept")});
    EXPECT_EQ(result.untrashed, QStringList{archive});
    EXPECT_TRUE(result.trashed.isEmpty());
    EXPECT_TRUE(QFile::exists(archive));
}

// With no separate folder and several archives, both outputs name one shared folder. Its usual
// name is taken by a file, so " 1" is added. Sources stay even though deletion was asked for.
TEST_F(ArchiveServiceTest, SeveralArchivesShareOneNewFolderAndAreKept) {
    m_tree.writeFile(QStringLiteral("out/解压文件"), "a file takes the name too");
    const QStringList archives = {zip("one.zip"), sevenZip("two.7z")};
    EXPECT_EQ(extract(archives, settingsWith(false, true)),
              (QStringList{out("解压文件 1"), out("解压文件 1")}));
    expectSample(out("解压文件 1"));
    for (const QString& source : archives) EXPECT_TRUE(QFile::exists(source));
}

// A single archive without a separate folder extracts straight into out/, next to the file already
// there, which is left as it was. The source stays despite the delete flag.
TEST_F(ArchiveServiceTest, OneArchiveWithoutSeparateFolderGoesStraightIntoTheDestination) {
    m_tree.writeFile(QStringLiteral("out/kept.txt"), "already here");
    const QString archive = zip("one.zip");
    EXPECT_EQ(extract({archive}, settingsWith(false, true)), QStringList{out()});
    expectSample(out());
    EXPECT_EQ(m_tree.readFile(QStringLiteral("out/kept.txt")), QByteArray("already here"));
    EXPECT_TRUE(QFile::exists(archive));
}

// Names starting with "-" or "@" must reach the tools as names, not as switches or list files. rar
// itself needs "--" to make such an archive, and the output folders keep the leading character.
TEST_F(ArchiveServiceTest, NamesThatLookLikeSwitchesOrListFilesExtractNormally) {
    const QStringList archives = {zip("-x.zip"), sevenZip("@list.7z"),
                                  make(kRar, {"a", "-idq", "-r", "--", in("-r.rar"), "."}, "-r.rar")};
    EXPECT_EQ(extract(archives, settingsWith(true, false)),
              (QStringList{out("-x"), out("@list"), out("-r")}));
    for (const char* folder : {"-x", "@list", "-r"}) expectSample(out(folder));
}

// One archive that fails costs the user none of the others: they are extracted and trashed, the failed
// one stays, without a folder, listed with its reason.
TEST_F(ArchiveServiceTest, AFailedArchiveIsListedAndTheOthersGoOn) {
    const struct {
        QString second;
        QString message;
    } cases[] = {
        {in("missing.zip"), QStringLiteral(u"文件不存在：") + in("missing.zip")},
        {m_tree.writeFile(QStringLiteral("in/notes.txt"), "text"), QStringLiteral(u"暂不支持 .txt 格式。")},
        {m_tree.writeFile(QStringLiteral("in/损坏.zip"), "not a zip at all"),
         QStringLiteral(u"压缩包可能已损坏，无法读取。")},
    };
    // Each case gets a fresh trash and an empty out/, and remakes first.zip and third.zip, because
    // the last case sent them to the trash. The failed archive gets no folder and is not trashed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        const XdgEnvironment xdg;
        QDir(out()).removeRecursively();
        const QString first = zip("first.zip");
        const QString third = zip("third.zip");
        const OperationOutputs result =
            m_service.extract({first, c.second, third}, out(), std::nullopt, settingsWith(true, true), 2, {});
        EXPECT_EQ(result.outputs, (QStringList{out("first"), out("third")}));
        ASSERT_EQ(result.failures.size(), 1);
        EXPECT_EQ(result.failures.first().archive, c.second);
        EXPECT_EQ(thrownMessage([&] { std::rethrow_exception(result.failures.first().error); }), c.message);
        EXPECT_EQ(QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  (QStringList{"first", "third"}));
        expectSample(out("third"));
        EXPECT_EQ(xdg.trashedPaths(), (QStringList{first, third}));
    }
}

// Several archives into one "解压文件": it stays once anything went in, and goes when nothing did.
TEST_F(ArchiveServiceTest, TheSharedFolderStaysOnlyWithSomethingInIt) {
    const QString damaged = m_tree.writeFile(QStringLiteral("in/damaged.zip"), "not a zip at all");
    // One good archive is enough for the shared folder to stay, even though the damaged one
    // failed.
    EXPECT_EQ(extract({damaged, zip("good.zip")}, settingsWith(false, false)), QStringList{out("解压文件")});
    expectSample(out("解压文件"));
    // Since "解压文件" now exists, this run reserves "解压文件 1". With nothing extracted, that
    // reservation has to be removed.
    EXPECT_TRUE(extract({damaged, damaged}, settingsWith(false, false)).isEmpty());
    EXPECT_FALSE(QFile::exists(out("解压文件 1")));
}

// The tools echo the archive's path in their messages; a word in that path must not decide the error.
TEST_F(ArchiveServiceTest, DamagedArchivesNamedAfterPasswordsAreNotPasswordProblems) {
    const struct {
        const char* name;
        ArchiveError::Kind kind;
    } cases[] = {
        {"wrong password.zip", ArchiveError::Kind::corruptedArchive},
        {"wrong password.7z", ArchiveError::Kind::corruptedArchive},
        {"wrong password.rar", ArchiveError::Kind::corruptedArchive},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = m_tree.writeFile(QStringLiteral("in/") + c.name, "not an archive at all");
        const std::optional<ArchiveError> error =
            thrownArchiveError([&] { extract({archive}, settingsWith(true, false)); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), c.kind);
    }
}

// Out of descriptors a run could neither record its work folder nor be sure to remove it: it fails
// before it makes one, and leaves nothing behind, neither work folder nor the folder it reserved.
TEST_F(ArchiveServiceTest, OutOfDescriptorsARunFailsLeavingNothing) {
    const QString archive = zip("a.zip");
    QDir().mkpath(out());
    CompressionService compression;
    const std::function<void()> runs[] = {
        [&] { extract({archive}, settingsWith(true, false)); },
        [&] {
            compression.compress({archive}, out("a.7z"), CompressionFormat::sevenZip,
                                 CompressionLevel::fastest, std::nullopt, 1, false, {}, {});
        },
    };
    for (const auto& run : runs) {
        {
            const DescriptorsTaken taken;
            EXPECT_ANY_THROW(run());
        }
        EXPECT_EQ(QDir(out()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// With no archives, not even the destination folder is created.
TEST_F(ArchiveServiceTest, EmptyListTouchesNothing) {
    EXPECT_TRUE(extract({}, settingsWith(false, false)).isEmpty());
    EXPECT_FALSE(QFile::exists(out()));
}

// Cancelling while one archive is extracted stops before the next one starts.
TEST_F(ArchiveServiceTest, CancellationStopsBeforeTheNextArchive) {
    class CancellingExtractor : public ArchiveExtractor {
    public:
        bool canHandle(const QString&) const override { return true; }
        int extract(const QString& fileURL, const QString&, const std::optional<QString>&, int,
                    const CancellationToken& token) override {
            extracted << fileURL;
            token.cancel();
            return 0;
        }
        QStringList extracted;
    };
    const auto extractor = std::make_shared<CancellingExtractor>();
    const ArchiveService service({extractor}, nullptr);
    const QStringList archives = {zip("one.zip"), zip("two.zip")};
    EXPECT_THROW(service.extract(archives, out(), std::nullopt, settingsWith(true, false), 1, {}),
                 CancellationError);
    EXPECT_EQ(extractor->extracted, QStringList{archives.first()});
}

}  // namespace
