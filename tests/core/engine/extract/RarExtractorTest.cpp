/*
 * Tests ProgramExtractor for the RAR family against real rar/unrar runs, recorded RAR 4 fixtures
 * and scripted fake tools. They cover which names it accepts, how passwords and tool output become
 * ArchiveError values, how ArchivePasswordProbe judges a password, and how a volume set cut short
 * is reported as damage naming its volume. RarExtractorTest builds archives of the shared sample.
 * RarWildcardPathTest points the private temporary base into the test tree, so it can check that
 * archives whose paths hold wildcard characters are run through an alias folder that is gone after
 * every run.
 */
#include "EngineFixtures.h"
#include "core/engine/driver/ArchiveRef.h"
#include "core/engine/driver/ArchiveVolumes.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/extract/ArchivePasswordProbe.h"
#include "core/engine/extract/ProgramExtractor.h"
#include "platform/PrivateTempDirectory.h"
#include "support/FakePrograms.h"
#include "support/RecordedListings.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Defaults to the installed tools; tests that script the tool's output pass FakePrograms' programs
// instead.
ProgramExtractor makeExtractor(const ArchivePrograms& programs = ArchivePrograms::installed()) {
    return ProgramExtractor(ArchiveFormat::Family::rar, programs);
}

class RarExtractorTest : public SampleArchiveTest {
protected:
    // The given options come after "a -idq -r", so switches such as -hp or -v20k are added to the
    // recursive add of the sample.
    QString rar(const QString& name, const QStringList& options = {}) {
        return archiveOfSample(
            kRar, QStringList{QStringLiteral("a"), QStringLiteral("-idq"), QStringLiteral("-r")} + options,
            name);
    }
};

// unrar reads the archive path as a wildcard mask; velmora's runs go through a private alias folder,
// which the private temporary base inside the test's tree lets the tests count.
class RarWildcardPathTest : public RarExtractorTest {
protected:
    // Moves the private temporary base under m_tree after the base fixture's SetUp, so alias
    // folders land where aliasFolders can list them; TearDown clears the override for later tests.
    void SetUp() override {
        RarExtractorTest::SetUp();
        PrivateTempDirectory::setSystemTempPathForTesting(m_tree.makeFolder(QStringLiteral("tmp")));
    }
    void TearDown() override { PrivateTempDirectory::setSystemTempPathForTesting({}); }

    // Hidden and system entries are included so that no leftover alias is missed; an empty list
    // means every alias folder was removed.
    QStringList aliasFolders() const {
        return QDir(*PrivateTempDirectory::base() + QStringLiteral("/velmoraRarAlias"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // An archive at <tree>/<name> of one file that is not in the sample.
    void otherArchive(const QString& name) {
        // Makes parent folders for nested names such as dd/x.rar before rar writes there.
        QDir().mkpath(QFileInfo(m_tree.path(name)).path());
        m_tree.writeFile(QStringLiteral("other/other.txt"), "not from this archive\n");
        // The neighbour holds only other.txt, so extracting it by mistake adds a file and the
        // destination no longer equals the sample.
        runTool(kRar, {QStringLiteral("a"), QStringLiteral("-idq"), m_tree.path(name), QStringLiteral(".")},
                m_tree.path(QStringLiteral("other")));
    }
};

// canHandle decides by name alone: .partN.rar, the old .rNN scheme in either case and .RAR are
// accepted, while a bare .r, .rev and .zip are not.
TEST(RarExtractor, AcceptsRarNamesAndBothVolumeSchemes) {
    const ProgramExtractor extractor = makeExtractor();
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"/a/movie.part1.rar", true}, {"/a/movie.part12.rar", true},
                 {"/a/movie.r00", true},       {"/a/movie.R05", true},
                 {"/a/x.RAR", true},           {"/a/movie.rev", false},
                 {"/a/movie.zip", false},      {"/a/movie.r", false}};
    for (const auto& c : cases)
        EXPECT_EQ(extractor.canHandle(QString::fromUtf8(c.name)), c.accepted) << c.name;
}

// -hp encrypts the headers as well as the data, -p only the data, so both ways of locking are
// covered.
TEST_F(RarExtractorTest, PasswordDecides) {
    const QString headersLocked = rar(QStringLiteral("headers.rar"), {QStringLiteral("-hp秘密")});
    const QString dataLocked = rar(QStringLiteral("data.rar"), {QStringLiteral("-p秘密")});
    const struct {
        QString archive;
        std::optional<QString> password;
        std::optional<ArchiveError> expected;
    } cases[] = {
        {headersLocked, QStringLiteral("秘密"), std::nullopt},
        {dataLocked, QStringLiteral("秘密"), std::nullopt},
        // An empty password is no password: unrar must not stop to ask for one.
        {rar(QStringLiteral("plain.rar")), QString(), std::nullopt},
        {headersLocked, QStringLiteral("wrong"), ArchiveError::wrongPassword()},
        {headersLocked, std::nullopt, ArchiveError::wrongPassword()},
        {dataLocked, QStringLiteral("wrong"), ArchiveError::wrongPassword()},
        {dataLocked, QString(), ArchiveError::wrongPassword()},
    };
    // Each case gets a fresh out folder and removes it, so one case's files never count in the
    // next case's comparison.
    for (const auto& c : cases) {
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        EXPECT_EQ(
            thrownArchiveError([&] { makeExtractor().extract(c.archive, destination, c.password, 1, {}); }),
            c.expected)
            << c.archive.toStdString();
        if (!c.expected) expectSample(destination);
        QDir(destination).removeRecursively();
    }
}

// RAR 4 (tests/fixtures/rar4, password "1234"): unrar says of a wrong or missing password only "Checksum
// error in the encrypted file <entry or archive>. Corrupt file or wrong password.", as of damage. A password
// that decrypted anything (headers that list entries, another entry) is proven and the entry is damaged;
// where nothing decrypted it is the password, and a lone entry cannot tell.
TEST_F(RarExtractorTest, Rar4EncryptedCheckIsThePasswordOnlyWhereNothingDecrypted) {
    // Paths of the recorded RAR 4 fixtures, which are read and never changed; damaged versions are
    // written as copies in m_tree.
    const auto fixture = [](const char* name) {
        return RecordedListings::fixturePath(QStringLiteral("rar4/") + QLatin1String(name));
    };
    // Flips the low bit of one byte counted from the end. With fromEnd 7 + 16, on a file of size n
    // the changed byte is n - 23: the first data byte of the last entry, just before the 7-byte
    // end block.
    const auto flipped = [&](const char* name, qsizetype fromEnd, const QString& copy) {
        QFile original(fixture(name));
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QByteArray bytes = original.readAll();
        bytes[bytes.size() - fromEnd] = static_cast<char>(bytes[bytes.size() - fromEnd] ^ 1);
        return m_tree.writeFile(copy, bytes);
    };
    const QString file = fixture("file-encrypted.rar");
    const QString headers = fixture("header-encrypted.rar");
    const QString files = fixture("files-encrypted.rar");
    // Each entry's 16 bytes of data follow its header (secret.txt's 50 bytes plain); the end block closes
    // (7 bytes, 24 encrypted with its salt).
    const QString damagedHeaders = flipped("header-encrypted.rar", 24 + 16, QStringLiteral("headers.rar"));
    // Damages secret.txt's data. The preceding entry decrypts, which proves the password, so the
    // result is damage to that entry.
    const QString damagedLast = flipped("files-encrypted.rar", 7 + 16, QStringLiteral("last.rar"));
    // 7 + 16 + 50 + 16 steps back over the end block, secret.txt's data, its 50-byte plain header
    // and 16 data bytes, landing on the first entry's data: damage is then blamed on other.txt.
    const QString damagedFirst =
        flipped("files-encrypted.rar", 7 + 16 + 50 + 16, QStringLiteral("first.rar"));
    const ArchiveError secretDamaged = ToolFailureText::damagedEntry(QStringLiteral("secret.txt"));
    using Test = ArchivePasswordProbe::EntryTest;
    // A wrong password on file-encrypted.rar, which has one entry, is unproven because nothing
    // else can decrypt. Headers or another entry that decrypt make the probe's answer decisive.
    const struct {
        QString archive;
        QString password;
        std::optional<ArchiveError> expected;
        Test test;
    } cases[] = {
        {file, QString(), ArchiveError::wrongPassword(), Test::wrong},
        {file, QStringLiteral("wrong"), ArchiveError::wrongPasswordOrDamage(), Test::unproven},
        {file, QStringLiteral("1234"), std::nullopt, Test::decrypts},
        {headers, QString(), ArchiveError::wrongPassword(), Test::wrong},
        {headers, QStringLiteral("wrong"), ArchiveError::wrongPassword(), Test::wrong},
        {headers, QStringLiteral("1234"), std::nullopt, Test::decrypts},
        {damagedHeaders, QStringLiteral("1234"), secretDamaged, Test::unproven},
        {files, QStringLiteral("wrong"), ArchiveError::wrongPassword(), Test::wrong},
        {files, QStringLiteral("1234"), std::nullopt, Test::decrypts},
        {damagedLast, QStringLiteral("1234"), secretDamaged, Test::decrypts},
        {damagedLast, QStringLiteral("wrong"), ArchiveError::wrongPassword(), Test::wrong},
        {damagedFirst, QStringLiteral("1234"), ToolFailureText::damagedEntry(QStringLiteral("other.txt")),
         Test::unproven},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.archive + " " + c.password).toStdString());
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        EXPECT_EQ(
            thrownArchiveError([&] { makeExtractor().extract(c.archive, destination, c.password, 1, {}); }),
            c.expected);
        // Only a clean extraction is checked for the fixture's secret text.
        if (!c.expected) {
            EXPECT_EQ(m_tree.readFile(QStringLiteral("out/secret.txt")), "RAR4 secret\n");
        }
        // The probe is checked apart from extraction. isEncrypted must hold for every fixture,
        // including the damaged copies.
        EXPECT_EQ(ArchivePasswordProbe::testFirstEncryptedEntry(c.archive, c.password, {}), c.test);
        EXPECT_TRUE(ArchivePasswordProbe::isEncrypted(c.archive, {}));
        QDir(destination).removeRecursively();
    }
}

// A RAR 5 volume's first file block that goes on in the next volume: a volume cut there ends where its
// headers end, and says no more than a last volume. Each block: CRC32, then its header's size, type and
// flags (0x1 extra area, 0x2 data, 0x10 data going on in the next volume) as variable-length numbers.
qsizetype splitBlockStart(const QByteArray& volume) {
    // Decodes one variable-length number, seven bits per byte with the lowest group first, and
    // advances at past it. For example, bytes 0x85 0x01 give 5 | 1 << 7 = 133. A number cut off by
    // the end of the buffer returns what was read so far.
    const auto number = [&](qsizetype& at) {
        quint64 value = 0;
        for (int shift = 0; at < volume.size(); shift += 7) {
            const auto byte = static_cast<quint8>(volume[at++]);
            value |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        return value;
    };
    // Starts after the 8-byte RAR 5 signature. The header size counts from after its own field, so
    // the next block starts at header + headerSize + dataSize. The extra area's size is read only
    // to step past it.
    for (qsizetype block = 8; block < volume.size();) {
        qsizetype at = block + 4;
        const quint64 headerSize = number(at);
        const qsizetype header = at;
        const quint64 type = number(at);
        const quint64 flags = number(at);
        if (flags & 0x1) number(at);
        const quint64 dataSize = (flags & 0x2) ? number(at) : 0;
        if (type == 2 && (flags & 0x10)) return block;
        block = header + qsizetype(headerSize + dataSize);
    }
    // -1 when no split file block exists; the cut lambda's ASSERT_GT then stops the test instead
    // of truncating to nothing.
    return -1;
}

// Sets cut short as a download leaves them: damage, named with the volume the tool stopped in, never a
// wrong password where the password decrypted the volumes before it, and never extracted in part.
TEST_F(RarExtractorTest, ASetCutShortIsDamageNamingItsVolume) {
    // File index i holds i's digits repeated i + 1 times; for example, t12.txt is "12" thirteen
    // times, 26 bytes. Stored with -m0 in 2 KiB volumes, this spreads over several volumes.
    for (int index = 0; index < 120; ++index)
        m_tree.writeFile(QStringLiteral("set/t%1.txt").arg(index),
                         QByteArray::number(index).repeated(index + 1));
    // Runs rar inside set/ on ".", so entries are named relative to it; the switches go before the
    // archive path.
    const auto set = [&](const QString& name, const QStringList& switches) {
        QDir().mkpath(QFileInfo(m_tree.path(name)).path());
        runTool(kRar,
                QStringList{"a", "-idq", "-m0", "-v2k"} + switches + QStringList{m_tree.path(name), "."},
                m_tree.path(QStringLiteral("set")));
        return m_tree.path(name);
    };
    // The ASSERTs return only from the lambda. A size of 0 or less is refused because it would
    // empty the volume instead of cutting it.
    const auto cut = [&](const QString& volume, qsizetype size) {
        QFile file(volume);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(size, 0);
        ASSERT_TRUE(file.resize(size));
    };
    const auto incomplete = [](const char* volume) {
        return ArchiveError::corruptedEntry(
            QStringLiteral(u"压缩包已损坏：分卷“%1”不完整。").arg(QLatin1String(volume)));
    };
    const QString locked = QStringLiteral("TestPass");
    set(QStringLiteral("h1/h.rar"), {QStringLiteral("-hp") + locked});
    set(QStringLiteral("h2/h.rar"), {QStringLiteral("-hp") + locked});
    set(QStringLiteral("p/p.rar"), {});
    ASSERT_TRUE(QFile::exists(m_tree.path(QStringLiteral("p/p.part06.rar"))));
    // Inside its first encrypted header ("Checksum error in the encrypted file …part03.rar"), inside an
    // entry.
    cut(m_tree.path(QStringLiteral("h1/h.part03.rar")), 80);
    // The two locked sets are made separately so that one can be cut at 80 bytes, inside part03's
    // first encrypted header, and the other at 1000 bytes, inside an entry.
    cut(m_tree.path(QStringLiteral("h2/h.part03.rar")), 1000);
    {
        // The first plain volume is cut at the start of its split file block, so it ends where its
        // headers end and looks like a whole last volume.
        QFile first(m_tree.path(QStringLiteral("p/p.part01.rar")));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        const qsizetype split = splitBlockStart(first.readAll());
        first.close();
        cut(first.fileName(), split);
    }
    const struct {
        const char* volume;  // the one handed over
        std::optional<QString> password;
        std::optional<ArchiveError> expected;
    } cases[] = {
        {"h1/h.part01.rar", locked, incomplete("h.part03.rar")},
        {"h1/h.part01.rar", QStringLiteral("wrong"), ArchiveError::wrongPassword()},
        {"h2/h.part02.rar", locked, incomplete("h.part03.rar")},
        // unrar reads the first volume to its cut and stops there with "All OK", status 0.
        {"p/p.part03.rar", std::nullopt, incomplete("p.part01.rar")},
    };
    // A separate unrar driver checks that listing the set fails with the same named error as
    // extraction.
    const std::unique_ptr<ArchiveDriver> unrar = ArchivePrograms::installed().driver(ToolProgram::unrar);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const QString volume = m_tree.path(QString::fromUtf8(c.volume));
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        EXPECT_EQ(
            thrownArchiveError([&] { makeExtractor().extract(volume, destination, c.password, 1, {}); }),
            c.expected);
        // Nothing may be left in the destination, even where unrar got partway.
        EXPECT_EQ(treeContents(destination), (QMap<QString, QByteArray>{}));
        // Listing starts from the opening volume whichever volume was handed over, and it must
        // yield no rows.
        const QString main = ArchiveVolumes::openingVolume(volume);
        const ArchiveDriver::Listing listing = unrar->readListing(ArchiveRef(main), c.password, {});
        EXPECT_FALSE(listing.rows);
        EXPECT_EQ(ToolFailure::namedFailure(listing.run, {main}), c.expected);
        // Where the right password met damage, the probe must not call the password wrong.
        if (c.password && c.expected != ArchiveError::wrongPassword()) {
            EXPECT_NE(ArchivePasswordProbe::testFirstEncryptedEntry(volume, *c.password, {}),
                      ArchivePasswordProbe::EntryTest::wrong);
        }
        QDir(destination).removeRecursively();
    }
}

// The fake unrar's scripts stand in for tool output. The first one creates a.txt in each argument
// ending in "/" and succeeds; the others print a failure line and exit with a status.
TEST_F(RarExtractorTest, ArgumentsAndFailureTexts) {
    FakePrograms programs;
    const QString archive = m_tree.writeFile(QStringLiteral("a.rar"), FakePrograms::standIn("a.rar"));
    const QString destination = m_tree.path(QStringLiteral("out"));
    const struct {
        const char* body;
        std::optional<ArchiveError> expected;
    } cases[] = {
        {"for a; do case \"$a\" in */) : > \"${a}a.txt\";; esac; done", std::nullopt},
        {"printf ' \\n\\t' >&2; exit 3",
         ArchiveError::extractFailed(QStringLiteral(u"unrar 解压工具返回错误。"))},
        {"echo 'Cannot create x: Permission denied'; exit 9", ArchiveError::permissionDenied()},
        {"echo 'The specified password is incorrect.' >&2; exit 11", ArchiveError::wrongPassword()},
        {"echo 'Unexpected end of archive'; exit 3", ArchiveError::corruptedArchive()},
        // A name unrar could not write here is named as such, never shown as its line.
        {"echo 'Cannot create /d/.velmoraExtraction-1/????????.txt' >&2; exit 9",
         ArchiveError::extractFailed(QStringLiteral(u"unrar 解压工具返回错误（无法写入“????????.txt”）。"))},
        {"printf 'Cannot create /d/.velmoraExtraction-1/a:b.txt\\nOperation not permitted\\n' >&2; exit 9",
         ArchiveError::extractFailed(
             QStringLiteral(u"unrar 解压工具返回错误（无法写入“a:b.txt”：目标位置不能使用这个名称）。"))},
        {"echo 'Unknown method' >&2; exit 3",
         ArchiveError::extractFailed(QStringLiteral(u"unrar 解压工具返回错误。"))},
    };
    for (const auto& c : cases) {
        const FakeTool unrar = programs.addTool(QStringLiteral("unrar"), QString::fromUtf8(c.body));
        EXPECT_EQ(thrownArchiveError([&] {
                      makeExtractor(programs.programs()).extract(archive, destination, std::nullopt, 8, {});
                  }),
                  c.expected)
            << c.body;
        // A run that succeeded is followed by the listing that checks its links.
        const QList<QStringList> runs = unrar.recordedRuns();
        // After a successful extraction a listing run ("lt") follows, so the extraction is then
        // the second-to-last run; after a failure it is the last.
        EXPECT_EQ(runs.last().value(0), c.expected ? "x" : "lt");
        // The staging folder is mapped back to the destination. "-p-" comes from the missing
        // password, and "--" ends the switches before the archive path.
        EXPECT_EQ(withStagingAsDestination(runs.value(runs.size() - (c.expected ? 1 : 2)), destination),
                  (QStringList{"x", "-o+", "-y", "-c-", "-p-", "--", archive, destination + "/"}));
    }
}

// Each neighbour's name matches the mask of the archive named: r?.rar and r*.rar match rr.rar and
// rx.rar, and d?/x.rar matches dd/x.rar. Only the sample may come out.
TEST_F(RarWildcardPathTest, ExtractsOnlyTheArchiveNamed) {
    // Stored, so 20 KiB volumes make a set of several.
    m_tree.writeFile(QStringLiteral("src/noise.bin"), QUuid::createUuid().toRfc4122().repeated(4000));
    // The expected contents include noise.bin, 16 bytes × 4000 = 64,000 bytes, which at 20 KiB per
    // volume makes at least three volumes.
    const QMap<QString, QByteArray> sample = treeContents(m_tree.path(QStringLiteral("src")));
    for (const char* neighbour : {"rr.rar", "rx.rar", "dd/x.rar", "vv.part1.rar", "oo.rar", "oo.r00"})
        otherArchive(QString::fromUtf8(neighbour));
    rar(QStringLiteral("r?.rar"));
    rar(QStringLiteral("r*.rar"));
    rar(QStringLiteral("d?/x.rar"));
    rar(QStringLiteral("v?.rar"), {QStringLiteral("-v20k"), QStringLiteral("-m0")});
    // This rar writes only the new scheme; unrar walks the old one by the names alone.
    rar(QStringLiteral("o?.rar"), {QStringLiteral("-v20k"), QStringLiteral("-m0")});
    // Renames the new-scheme parts into the old scheme: part1 becomes o?.rar, part2 o?.r00 and
    // part3 o?.r01, with the number padded to two digits.
    for (int part = 1; QFile::exists(m_tree.path(QStringLiteral("o?.part%1.rar").arg(part))); ++part) {
        const QString oldName = part == 1 ? QStringLiteral("o?.rar")
                                          : QStringLiteral("o?.r%1").arg(part - 2, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(
            QFile::rename(m_tree.path(QStringLiteral("o?.part%1.rar").arg(part)), m_tree.path(oldName)));
    }
    ASSERT_TRUE(QFile::exists(m_tree.path(QStringLiteral("v?.part3.rar"))));
    ASSERT_TRUE(QFile::exists(m_tree.path(QStringLiteral("o?.r01"))));

    for (const char* name : {"r?.rar", "r*.rar", "d?/x.rar", "v?.part1.rar", "o?.rar"}) {
        SCOPED_TRACE(name);
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        makeExtractor().extract(m_tree.path(QString::fromUtf8(name)), destination, std::nullopt, 1, {});
        EXPECT_EQ(treeContents(destination), sample);
        // The alias folder must be gone after each successful run.
        EXPECT_EQ(aliasFolders(), QStringList());
        QDir(destination).removeRecursively();
    }
}

// The fake unrar's seventh argument, after x -o+ -y -c- -p- --, is the archive path. The script
// records where that path links, showing that unrar gets an alias linked to the real archive.
TEST_F(RarWildcardPathTest, AliasLinksTheArchiveAndGoesHoweverTheRunEnds) {
    FakePrograms programs;
    const QString archive = m_tree.writeFile(QStringLiteral("a?.rar"), FakePrograms::standIn("a.rar"));
    const QString seen = m_tree.path(QStringLiteral("seen"));
    const QString destination = m_tree.path(QStringLiteral("out"));
    const auto extract = [&](const CancellationToken& token) {
        makeExtractor(programs.programs()).extract(archive, destination, std::nullopt, 1, token);
    };
    const QString record = QStringLiteral("readlink -- \"$7\" > '%1'; ").arg(seen);
    const FakeTool failing = programs.addTool(QStringLiteral("unrar"), record + QStringLiteral("exit 3"));
    EXPECT_TRUE(thrownArchiveError([&] { extract({}); }));
    // The alias's folder name is not known in advance, so the expectation takes it from the
    // recorded path and checks the rest.
    const QString aliasPath = failing.recordedRuns().last().at(6);
    EXPECT_EQ(aliasPath, QStringLiteral("%1/velmoraRarAlias/%2/archive.rar")
                             .arg(*PrivateTempDirectory::base(), QFileInfo(aliasPath).dir().dirName()));
    EXPECT_EQ(m_tree.readFile(QStringLiteral("seen")), archive.toUtf8() + '\n');
    // The alias folder is removed after a failed run too.
    EXPECT_EQ(aliasFolders(), QStringList());

    const FakeTool hanging = programs.addTool(QStringLiteral("unrar"), QStringLiteral("exec sleep 60"));
    // A run stopped by cancellation must also leave no alias folder behind.
    EXPECT_TRUE(stopsWithCancellation(hanging, extract));
    EXPECT_EQ(aliasFolders(), QStringList());
}

}  // namespace
