// Each archive program judged by its own contract: the real program's runs, made here, with the exit
// statuses it documents, and the verdict and reason its driver reads in them.

#include "EngineFixtures.h"
#include "core/engine/driver/ArchiveDriver.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/programs/ArchivePrograms.h"
#include "core/engine/run/ProcessRunner.h"
#include "support/FullDisk.h"
#include "support/ZipBytes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>

namespace {

class ArchiveDriverTest : public testing::Test {
protected:
    void SetUp() override {
        m_tree.writeFile("src/a.txt", "hello\n");
        // Incompressible, so damage in the middle of an archive lands in this file's data.
        QByteArray data(200000, Qt::Uninitialized);
        QRandomGenerator generator(11);
        for (char& byte : data) byte = char(generator.bounded(256));
        m_tree.writeFile("src/r.bin", data);
    }

    // An archive made by program with arguments from inside src, named name.
    QString make(const QString& program, const QStringList& arguments, const QString& name) {
        runTool(program, arguments + QStringList{m_tree.path(name), "a.txt", "r.bin"}, m_tree.path("src"));
        return m_tree.path(name);
    }

    // The archive's copy with bytes put in: before its start, after its end, or in its middle.
    QString changed(const QString& archive, const QString& name,
                    const std::function<void(QByteArray&)>& change) {
        QFile file(archive);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        change(bytes);
        return m_tree.writeFile(name, bytes);
    }

    static void damage(QByteArray& bytes) {
        for (qsizetype at = 1000; at < 1100; ++at) bytes[at] = char(~bytes[at]);
    }

    // The ZIP's copy with kComment as its comment, which 7-Zip prints as stored.
    QString commented(const QString& zip, const QString& name) {
        return changed(zip, name, [](QByteArray& bytes) {
            bytes.replace(bytes.lastIndexOf("PK\x05\x06") + 20, 2, ZipBytes::le16(quint16(kComment.size())));
            bytes += kComment;
        });
    }

    // The programs' words and a listing's lines, in an archive's comment.
    static inline const QByteArray kComment =
        "No space left on device\nCan't allocate required memory\nWrong password\n"
        "The specified password is incorrect.\nWRONG: errno=28 : No space left on device : a.txt\n}\n\n"
        "----------\nPath = secret.txt\nSize = 7\nEncrypted = +\n\nName: ../../fakerar.txt\nType: File\n"
        "Size: 7\nName: zzz/evil\nType: Directory\n        7  2026-12-13 14:02   fake.txt";

    TempTree m_tree;
};

TEST_F(ArchiveDriverTest, ExitStatusDecidesAndTheProgramsOwnWordsNameTheReason) {
    const ArchivePrograms programs = ArchivePrograms::installed();
    const QString sevenZip = make(kSevenZip, {"a", "-bd"}, "good.7z");
    const QString rar = make(kRar, {"a", "-idq"}, "good.rar");
    const QString zip = make(kZip, {"-q"}, "good.zip");
    const QString tar = make(kTar, {"-cf"}, "good.tar");
    const QString notAnArchive = m_tree.writeFile("plain.7z", "not an archive\n");
    const QString lockedZip = make(kZip, {"-q", "-P", "right"}, "locked.zip");
    const QString commentFile = m_tree.writeFile("comment.txt", kComment);
    const QString commentedRar = make(kRar, {"a", "-idq", "-z" + commentFile}, "commented.rar");
    const auto extract = [&](const QString& archive, std::optional<QString> password = std::nullopt) {
        return [=, this](const ArchiveDriver& driver) {
            return *driver.extract(archive, m_tree.makeFolder("out/" + QFileInfo(archive).fileName()), 2,
                                   password, {});
        };
    };
    const auto extractEntry = [&](const QString& archive, const QString& entry) {
        return [=, this](const ArchiveDriver& driver) {
            return *driver.extractEntries(archive, {entry},
                                          m_tree.makeFolder("entry/" + QFileInfo(archive).fileName()),
                                          std::nullopt, {});
        };
    };
    const std::optional<ArchiveError> none;
    const struct {
        const char* name;
        ToolProgram program;
        std::function<ToolRun(const ArchiveDriver&)> run;
        int status;
        ToolOutcome outcome;
        std::optional<ArchiveError> reason;
    } cases[] = {
        {"7-Zip: every item written", ToolProgram::sevenZip, extract(sevenZip), 0, ToolOutcome::success,
         none},
        // 7-Zip warns of the bytes after the end, and still writes and checks every item: its 0 decides.
        {"7-Zip: bytes after the end", ToolProgram::sevenZip,
         extract(changed(sevenZip, "tail.7z", [](QByteArray& bytes) { bytes += "TAIL"; })), 0,
         ToolOutcome::success, none},
        {"7-Zip: damaged data", ToolProgram::sevenZip, extract(changed(sevenZip, "bad.7z", damage)), 2,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
        {"7-Zip: no archive", ToolProgram::sevenZip, extract(notAnArchive), 2, ToolOutcome::unreadable,
         ArchiveError::corruptedArchive()},
        // Its comment, printed as stored, holds other words: only 7-Zip's own lines name the reason.
        {"7-Zip: damaged data under a comment", ToolProgram::sevenZip,
         extract(changed(commented(zip, "commented.zip"), "bad-commented.zip", damage)), 2,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
        {"7-Zip: a wrong password under a comment", ToolProgram::sevenZip,
         extract(commented(lockedZip, "locked-commented.zip"), ZipBytes::refusedPassword(lockedZip)), 2,
         ToolOutcome::failed, ArchiveError::wrongPassword()},
        // Entries declared as 256 bytes whose data run past them.
        {"7-Zip: data past the declared size", ToolProgram::sevenZip,
         extract(changed(make(kZip, {"-q"}, "whole.zip"), "bomb.zip",
                         [](QByteArray& bytes) { bytes = ZipBytes::declaringSize(bytes, 256); })),
         2, ToolOutcome::failed, ArchiveError::corruptedArchive()},
        {"7-Zip: a command line it refuses", ToolProgram::sevenZip,
         [&](const ArchiveDriver& driver) {
             const ToolRun run{
                 ProcessRunner::run({.program = kSevenZip, .arguments = {"x", "-no-such-switch", sevenZip}},
                                    {}),
                 ToolProgram::sevenZip};
             return ToolRun{run.result, run.program, driver.classify(run, {sevenZip})};
         },
         7, ToolOutcome::failed, none},
        {"unrar: every item written", ToolProgram::unrar, extract(rar), 0, ToolOutcome::success, none},
        {"unrar: not a RAR", ToolProgram::unrar, extract(m_tree.writeFile("plain.rar", "junk\n")), 1,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
        {"unrar: a CRC error", ToolProgram::unrar, extract(changed(rar, "bad.rar", damage)), 3,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
        {"unrar: a CRC error under a comment", ToolProgram::unrar,
         extract(changed(commentedRar, "bad-commented.rar", damage)), 3, ToolOutcome::failed,
         ArchiveError::corruptedArchive()},
        {"unrar: no such entry", ToolProgram::unrar, extractEntry(rar, "missing.txt"), 10,
         ToolOutcome::failed, ArchiveError::noFiles()},
        {"unrar: a wrong password", ToolProgram::unrar,
         extract(make(kRar, {"a", "-idq", "-pright"}, "locked.rar"), "wrong"), 11, ToolOutcome::failed,
         ArchiveError::wrongPassword()},
        {"unzip: every item written", ToolProgram::infoZip, extract(zip), 0, ToolOutcome::success, none},
        // unzip's warning of bytes before the archive, every entry written whole.
        {"unzip: bytes before the start", ToolProgram::infoZip,
         extract(changed(zip, "pre.zip", [](QByteArray& bytes) { bytes.prepend("PRE!"); })), 1,
         ToolOutcome::success, none},
        {"unzip: damaged data", ToolProgram::infoZip, extract(changed(zip, "bad.zip", damage)), 2,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
        {"unzip: no archive", ToolProgram::infoZip, extract(notAnArchive), 9, ToolOutcome::failed,
         ArchiveError::corruptedArchive()},
        {"unzip: no such entry", ToolProgram::infoZip, extractEntry(zip, "missing.txt"), 11,
         ToolOutcome::failed, none},
        {"unzip: a method it lacks", ToolProgram::infoZip,
         extract(make(kSevenZip, {"a", "-bd", "-tzip", "-mem=AES256", "-pright"}, "aes.zip"), "right"), 81,
         ToolOutcome::failed, none},
        {"unzip: a wrong password", ToolProgram::infoZip,
         extract(lockedZip, ZipBytes::refusedPassword(lockedZip)), 82, ToolOutcome::failed,
         ArchiveError::wrongPassword()},
        {"GNU tar: every item written", ToolProgram::tar, extract(tar), 0, ToolOutcome::success, none},
        {"GNU tar: cut short", ToolProgram::tar,
         extract(changed(tar, "cut.tar", [](QByteArray& bytes) { bytes.truncate(100000); })), 2,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
        // Cut in r.bin's header, after a.txt's: tar writes a.txt and says nothing.
        {"GNU tar: cut inside a header", ToolProgram::tar,
         extract(changed(tar, "cut-header.tar", [](QByteArray& bytes) { bytes.truncate(1024 + 100); })), 0,
         ToolOutcome::failed, ArchiveError::corruptedArchive()},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<ArchiveDriver> driver = programs.driver(c.program);
        ASSERT_TRUE(driver) << c.name;
        const ToolRun run = c.run(*driver);
        EXPECT_EQ(run.program, c.program) << c.name;
        EXPECT_EQ(run.result.status, c.status)
            << c.name << "\n"
            << run.result.output.toStdString() << run.result.error.toStdString();
        EXPECT_EQ(run.outcome, c.outcome) << c.name;
        EXPECT_EQ(ToolFailure::namedFailure(run, {}), c.reason) << c.name;
    }
}

// A destination that fills up, which each program says in its own words and with its own status.
TEST_F(ArchiveDriverTest, AFullDestinationIsAFullDiskInEachProgramsWords) {
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs here";
    const ArchivePrograms programs = ArchivePrograms::installed();
    const struct {
        ToolProgram program;
        QString archive;
        int status;
    } cases[] = {{ToolProgram::sevenZip, make(kSevenZip, {"a", "-bd"}, "good.7z"), 2},
                 {ToolProgram::unrar, make(kRar, {"a", "-idq"}, "good.rar"), 5},
                 {ToolProgram::infoZip, make(kZip, {"-q"}, "good.zip"), 50},
                 {ToolProgram::tar, make(kTar, {"-cf"}, "good.tar"), 2}};
    disk.fill(64 << 10);
    for (const auto& c : cases) {
        const std::unique_ptr<ArchiveDriver> driver = programs.driver(c.program);
        ASSERT_TRUE(driver);
        const QString destination = disk.path(QFileInfo(c.archive).fileName());
        ASSERT_TRUE(QDir().mkpath(destination));
        const ToolRun run = *driver->extract(c.archive, destination, 1, std::nullopt, {});
        EXPECT_EQ(run.result.status, c.status) << c.archive.toStdString() << "\n"
                                               << run.result.error.toStdString();
        EXPECT_EQ(run.outcome, ToolOutcome::failed) << c.archive.toStdString();
        EXPECT_EQ(ToolFailure::namedFailure(run, {c.archive, destination}), ArchiveError::diskFull())
            << c.archive.toStdString() << "\n"
            << run.result.output.toStdString() << run.result.error.toStdString();
        QDir(destination).removeRecursively();
    }
}

// Each program's listing comes back as rows from its own reader, or none where the run failed; only a
// reader that names the systems of ZIP entries (7-Zip) gives their convention.
TEST_F(ArchiveDriverTest, EachProgramReadsItsOwnListingIntoRows) {
    const ArchivePrograms programs = ArchivePrograms::installed();
    const QString notAnArchive = m_tree.writeFile("plain.zip", "not an archive\n");
    const QStringList both{"a.txt", "r.bin"};
    const struct {
        ToolProgram program;
        QString archive;
        std::optional<QStringList> rows;
        bool namesSystems = false;
    } cases[] = {
        {ToolProgram::sevenZip, make(kSevenZip, {"a", "-bd", "-tzip"}, "good.zip"), both, true},
        {ToolProgram::sevenZip, notAnArchive, std::nullopt},
        // A comment printed as stored, with a rule, blocks and unrar's fields of its own, is no row.
        {ToolProgram::sevenZip, commented(m_tree.path("good.zip"), "commented.zip"), both, true},
        {ToolProgram::unrar, make(kRar, {"a", "-idq"}, "good.rar"), both},
        {ToolProgram::unrar,
         make(kRar, {"a", "-idq", "-z" + m_tree.writeFile("comment.txt", kComment)}, "commented.rar"), both},
        // unrar cannot read it rather than failing on it: its listing of nothing stands.
        {ToolProgram::unrar, notAnArchive, QStringList()},
        {ToolProgram::infoZip, m_tree.path("good.zip"), both},
        {ToolProgram::infoZip, m_tree.path("commented.zip"), both},
        {ToolProgram::infoZip, notAnArchive, std::nullopt},
        {ToolProgram::tar, make(kTar, {"-cf"}, "good.tar"), both},
        {ToolProgram::tar, notAnArchive, std::nullopt},
        // velmora's own reader finds no directory rather than failing: the next program tries.
        {ToolProgram::zipReader, m_tree.path("good.zip"), both},
        {ToolProgram::zipReader, notAnArchive, QStringList()},
    };
    for (const auto& c : cases) {
        const std::string name = c.archive.toStdString();
        const ArchiveDriver::Listing listing =
            programs.driver(c.program)->readListing(ArchiveRef(c.archive), {}, {});
        ASSERT_EQ(listing.rows.has_value(), c.rows.has_value()) << name;
        if (!listing.rows) continue;
        QStringList paths;
        for (const ArchivePreviewEntry& row : listing.rows->entries) paths.append(row.path);
        paths.sort();
        EXPECT_EQ(paths, *c.rows) << name;
        EXPECT_EQ(listing.rows->zipLegacySource.has_value(), c.namesSystems) << name;
        EXPECT_FALSE(listing.rows->isEncrypted) << name;
    }
}

}  // namespace
