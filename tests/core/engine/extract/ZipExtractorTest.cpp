/*
 * Tests the zip-family ProgramExtractor: which file names it accepts, how it hands switches,
 * working folder and password to 7-Zip, and when a 7-Zip failure becomes the reported error and
 * when it leads to a retry with the system unzip. Most tests put a fake 7zz in place through
 * FakePrograms. Its shell body prints chosen output and exits with a chosen code, and the test
 * then checks the thrown ArchiveError, the recorded runs and what is left in the destination.
 * Archives are made by the fixture's zip helper from the sample tree, so expectSample can compare
 * what was extracted.
 */
#include "EngineFixtures.h"
#include "core/engine/extract/ProgramExtractor.h"
#include "support/FakePrograms.h"
#include "support/LegacyArchives.h"
#include "support/ZipBytes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

// What 7-Zip prints for a file it cannot open as an archive.
const QString kCannotOpen = QStringLiteral(
    "echo 'Open ERROR: Cannot open the file as [zip] archive' >&2; "
    "echo \"Can't open as archive: 1\"; exit 2");

// Defaults to the installed programs so the real tools run; tests using fakes pass the
// FakePrograms set instead.
ProgramExtractor makeExtractor(const ArchivePrograms& programs = ArchivePrograms::installed()) {
    return ProgramExtractor(ArchiveFormat::Family::zip, programs);
}

class ZipExtractorTest : public SampleArchiveTest {
protected:
    // The real zip tool packs the sample quietly and recursively; extra options such as -P and a
    // password come after -q -r.
    QString zip(const QString& name, const QStringList& options = {}) {
        return archiveOfSample(kZip, QStringList{QStringLiteral("-q"), QStringLiteral("-r")} + options, name);
    }
};

// Suffixes are matched without regard to case, and volume numbers of any width count. A numbered
// volume is judged by the extension before its number, so x.zip.001 is accepted and x.7z.001 is
// not. A bare name "zip" with no extension is rejected.
TEST(ZipExtractor, AcceptsZipNamesAndEveryZipVolume) {
    const ProgramExtractor extractor = makeExtractor();
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"/a/Photo.ZIP", true}, {"/a/x.zipx", true},    {"/a/backup.Z05", true},
                 {"/a/backup.z1", true}, {"/a/b.z001", true},    {"/a/x.7z", false},
                 {"/a/zip", false},      {"/a/x.zip.001", true}, {"/a/x.7z.001", false}};
    for (const auto& c : cases)
        EXPECT_EQ(extractor.canHandle(QString::fromUtf8(c.name)), c.accepted) << c.name;
}

TEST_F(ZipExtractorTest, PasswordDecides) {
    const QString archive =
        zip(QStringLiteral("locked.zip"), {QStringLiteral("-P"), QStringLiteral("秘密 pw")});
    // The right password, extracted with two threads, gives the sample back.
    makeExtractor().extract(archive, m_tree.path(QStringLiteral("out")), QStringLiteral("秘密 pw"), 2, {});
    expectSample(m_tree.path(QStringLiteral("out")));
    // A password the archive's check refuses, no password at all and an empty password must each
    // end as wrongPassword, not as corruption.
    for (const std::optional<QString>& password :
         {std::optional<QString>(ZipBytes::refusedPassword(archive)), std::optional<QString>(),
          std::optional<QString>(QString())}) {
        EXPECT_EQ(thrownArchiveError(
                      [&] { makeExtractor().extract(archive, m_tree.path("bad"), password, 1, {}); }),
                  ArchiveError::wrongPassword());
    }
}

TEST_F(ZipExtractorTest, DamagedZipIsCorrupted) {
    // 4096 bytes of 'x' hold no zip structure at all, so the real tools fail and the outcome is
    // corruptedArchive.
    const QString archive = m_tree.writeFile(QStringLiteral("damaged.zip"), QByteArray(4096, 'x'));
    EXPECT_EQ(thrownArchiveError(
                  [&] { makeExtractor().extract(archive, m_tree.path("out"), std::nullopt, 1, {}); }),
              ArchiveError::corruptedArchive());
}

TEST_F(ZipExtractorTest, PassesSevenZipItsSwitchesThenTheName) {
    FakePrograms programs;
    // For each argument starting with -o, the fake creates a.txt in that folder, so the run leaves
    // output behind.
    const FakeTool sevenZip =
        programs.addTool(QStringLiteral("7zz"),
                         QStringLiteral("for a; do case \"$a\" in -o*) : > \"${a#-o}/a.txt\";; esac; done"));
    const QString archive = zip(QStringLiteral("plain.zip"));
    const QString destination = m_tree.path(QStringLiteral("out"));
    makeExtractor(programs.programs()).extract(archive, destination, QString(), 0, {});
    makeExtractor(programs.programs()).extract(archive, destination, QStringLiteral("pw"), 4, {});
    const QList<QStringList> runs = sevenZip.recordedRuns();
    ASSERT_EQ(runs.size(), 2);
    // A thread count of 0 becomes -mmt=1 and 4 becomes -mmt=4. The output is "-o." relative to the
    // working folder, and "--" ends the switches, so the archive path is always read as a name.
    EXPECT_EQ(runs, (QList<QStringList>{{"x", "-o.", "-y", "-snld", "-mmt=1", "-spd", "--", archive},
                                        {"x", "-o.", "-y", "-snld", "-mmt=4", "-spd", "--", archive}}));
    // Run in the destination: 7-Zip would read a "*" in an output folder as the archive's name.
    EXPECT_EQ(withStagingAsDestination(sevenZip.recordedWorkingFolders(), destination),
              (QStringList{destination, destination}));
    // The password goes to standard input with a trailing newline; an empty password writes
    // nothing at all.
    EXPECT_EQ(sevenZip.recordedInputs(), (QStringList{"", "pw\n"}));
}

// 7-Zip failing to open the file hands a plain .zip, or any encrypted archive, to the system unzip.
TEST_F(ZipExtractorTest, SevenZipThatCannotOpenFallsBackToUnzip) {
    FakePrograms programs;
    const FakeTool sevenZip = programs.addTool(QStringLiteral("7zz"), kCannotOpen);
    // A plain .zip that the fake 7zz cannot open is still extracted, so the sample in out1 can
    // only have come from unzip.
    const QString plain = zip(QStringLiteral("plain.zip"));
    makeExtractor(programs.programs())
        .extract(plain, m_tree.path(QStringLiteral("out1")), std::nullopt, 1, {});
    expectSample(m_tree.path(QStringLiteral("out1")));

    // An encrypted .zipx also goes to unzip, and a refused password there still ends as
    // wrongPassword.
    const QString locked =
        zip(QStringLiteral("locked.zipx"), {QStringLiteral("-P"), QStringLiteral("right")});
    makeExtractor(programs.programs())
        .extract(locked, m_tree.path(QStringLiteral("out2")), QStringLiteral("right"), 1, {});
    expectSample(m_tree.path(QStringLiteral("out2")));
    EXPECT_EQ(thrownArchiveError([&] {
                  makeExtractor(programs.programs())
                      .extract(locked, m_tree.path("out3"), ZipBytes::refusedPassword(locked), 1, {});
              }),
              ArchiveError::wrongPassword());
    // Each of the three runs first tried the fake 7zz.
    EXPECT_EQ(sevenZip.recordedRuns().size(), 3);
}

// A wrong password, or data that failed 7-Zip's check, is the outcome and never reaches unzip; headers
// 7-Zip calls damaged go to unzip, which extracts this sound archive. Nothing 7-Zip wrote is left over.
TEST_F(ZipExtractorTest, OnlyAReasonFromSevenZipIsTheOutcome) {
    FakePrograms programs;
    const QString archive = zip(QStringLiteral("plain.zip"));
    const struct {
        const char* body;
        std::optional<ArchiveError> expected;
    } cases[] = {
        {"echo 'ERROR: Wrong password : a.txt' >&2; exit 2", ArchiveError::wrongPassword()},
        {"echo 'Enter password (will not be echoed):'; echo 'Break signaled' >&2; exit 255",
         ArchiveError::wrongPassword()},
        {"echo 'ERROR: Data Error in encrypted file. Wrong password? : a.txt' >&2; exit 2",
         ArchiveError::wrongPassword()},
        {"touch \"${2#-o}/partial.txt\"; echo 'ERROR: CRC Failed : a.txt' >&2; exit 2",
         ArchiveError::corruptedArchive()},
        {"echo 'ERROR: Data Error : a.txt' >&2; exit 2", ArchiveError::corruptedArchive()},
        {"touch \"${2#-o}/partial.txt\"; echo 'ERROR: Headers Error' >&2; exit 2", std::nullopt},
    };
    // Each case replaces the 7zz fake and gets a fresh extractor and out folder, so no state
    // carries over from the previous case.
    for (const auto& c : cases) {
        programs.addTool(QStringLiteral("7zz"), QString::fromUtf8(c.body));
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        ProgramExtractor extractor = makeExtractor(programs.programs());
        EXPECT_EQ(
            thrownArchiveError([&] { extractor.extract(archive, destination, QStringLiteral("pw"), 1, {}); }),
            c.expected)
            << c.body;
        // Only the Headers Error case has no expected error; unzip then extracts the sound
        // archive.
        if (!c.expected) expectSample(destination);
        // The fake writes partial.txt in the CRC and Headers cases; it must be gone whether the
        // run ends in an error or in the unzip fallback.
        EXPECT_FALSE(QFile::exists(destination + QStringLiteral("/partial.txt")));
        // Removed so the next case's makeFolder starts from an empty folder.
        QDir(destination).removeRecursively();
    }
}

// 7-Zip is there and could not open it: a damaged archive, not a request to install it.
TEST_F(ZipExtractorTest, ZipxThatSevenZipCannotOpenIsDamaged) {
    FakePrograms programs;
    programs.addTool(QStringLiteral("7zz"), kCannotOpen);
    // Made without a password. Unlike the encrypted .zipx in the fallback test, this one does not
    // go to unzip.
    const QString archive = zip(QStringLiteral("modern.zipx"));
    EXPECT_EQ(thrownArchiveError([&] {
                  makeExtractor(programs.programs())
                      .extract(archive, m_tree.path(QStringLiteral("out")), QString(), 1, {});
              }),
              ArchiveError::corruptedArchive());
}

// The real 7-Zip finds the stored data does not match its CRC: reported as damaged, with nothing of
// the run left in the destination, and unzip never writes the damaged bytes.
TEST_F(ZipExtractorTest, EntryFailingItsCrcIsDamaged) {
    LegacyArchives::Item damaged("bad.txt", "damaged bytes");
    damaged.wrongCrc = true;
    const QString archive =
        m_tree.writeFile(QStringLiteral("crc.zip"), LegacyArchives::zip({{"good.txt", "fine"}, damaged}));
    // kept.txt is there before the run, so the check after it shows that only what the run wrote
    // is removed.
    m_tree.writeFile(QStringLiteral("out/kept.txt"), "kept");
    EXPECT_EQ(thrownArchiveError([&] {
                  makeExtractor().extract(archive, m_tree.path(QStringLiteral("out")), std::nullopt, 1, {});
              }),
              ArchiveError::corruptedArchive());
    EXPECT_EQ(QDir(m_tree.path(QStringLiteral("out")))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("kept.txt")});
}

// unzip reads its archive name as a pattern; a[1].zip must not extract a1.zip instead.
TEST_F(ZipExtractorTest, UnzipTakesPatternCharactersLiterally) {
    FakePrograms programs;
    programs.addTool(QStringLiteral("7zz"), kCannotOpen);
    // The name holds [, ], * and ?; a1xy.zip, made next, matches it when read as a pattern.
    const QString wanted = zip(QStringLiteral("a[1]*?.zip"));
    m_tree.writeFile(QStringLiteral("other/decoy.txt"), "decoy");
    // The decoy archive is zipped from inside other, so it stores decoy.txt as a bare name.
    runTool(kZip,
            {QStringLiteral("-q"), m_tree.path(QStringLiteral("a1xy.zip")), QStringLiteral("decoy.txt")},
            m_tree.path(QStringLiteral("other")));
    makeExtractor(programs.programs())
        .extract(wanted, m_tree.path(QStringLiteral("out")), std::nullopt, 1, {});
    expectSample(m_tree.path(QStringLiteral("out")));
    EXPECT_FALSE(QFile::exists(m_tree.path(QStringLiteral("out/decoy.txt"))));
}

TEST_F(ZipExtractorTest, CancelledSevenZipRunStopsWithoutFallback) {
    FakePrograms programs;
    // exec turns the fake's own process into sleep, so it keeps running until the cancellation
    // stops it.
    const FakeTool sevenZip = programs.addTool(QStringLiteral("7zz"), QStringLiteral("exec sleep 60"));
    const QString archive = zip(QStringLiteral("plain.zip"));
    EXPECT_TRUE(stopsWithCancellation(sevenZip, [&](const CancellationToken& token) {
        makeExtractor(programs.programs())
            .extract(archive, m_tree.path(QStringLiteral("out")), std::nullopt, 1, token);
    }));
    // Out stays empty, which shows that cancelling never hands the archive to unzip.
    EXPECT_TRUE(QDir(m_tree.path(QStringLiteral("out"))).isEmpty());
}

}  // namespace
