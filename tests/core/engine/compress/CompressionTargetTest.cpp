/*
 * Tests how an archive's final name is chosen and claimed, both through
 * CompressionService::compress and directly through CompressionTarget. A target is built from the
 * destination, the format's extension, a WhenTaken policy and a WorkJournal. Tools write into
 * workURL paths inside a hidden work folder, and commit moves them to final names. On a clash,
 * commit takes the next free numbered name or, for volume sets, throws SplitCompressionError and
 * takes the set back. Runs repeat under WithoutRenameNoReplace to cover file systems without
 * RENAME_NOREPLACE. Other tests cover concurrent runs, failed runs, and a killed run whose
 * leftovers the journal clears.
 */
#include "EngineFixtures.h"

#include "core/content/EditWorkFolder.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/compress/CompressionTarget.h"
#include "core/split/SplitCompressionError.h"
#include "platform/WorkJournal.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <barrier>
#include <cerrno>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class CompressionTargetTest : public CompressionTest {
protected:
    // Entries of a folder, hidden ones included.
    QStringList entriesOf(const QString& folder) const {
        // Includes hidden entries, so a leftover ".velmora" work folder would show up in the
        // listings checked below.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    CompressionService service;
};

// Also where the file system lacks RENAME_NOREPLACE.
TEST_F(CompressionTargetTest, TakenNamesAreSkippedWhateverTakesThem) {
    // "fuse" repeats the run with RENAME_NOREPLACE disabled, and the optional ends that at the end
    // of each pass.
    for (const QString out : {"out", "fuse"}) {
        std::optional<WithoutRenameNoReplace> fuse;
        if (out == "fuse") fuse.emplace();
        // A file, a folder and a dangling symlink each take a name, so the first free name is
        // report 3.zip.
        tree.writeFile(out + "/report.zip", "older");
        tree.makeFolder(out + "/report 1.zip");
        QFile::link(tree.path("missing"), tree.path(out + "/report 2.zip"));
        const QStringList inputs{tree.writeFile("in/report.txt", "text")};
        const QString archive =
            service.compress(inputs, tree.path(out + "/report.zip"), CompressionFormat::zip,
                             CompressionLevel::fastest, std::nullopt, 1, false, {}, {});
        EXPECT_EQ(archive, tree.path(out + "/report 3.zip"));
        EXPECT_EQ(tree.readFile(out + "/report.zip"), "older");
        EXPECT_EQ(extractedContents(archive), (QMap<QString, QByteArray>{{"report.txt", "text"}}));
        // Exactly these four entries means no work folder or placeholder is left beside them.
        EXPECT_EQ(entriesOf(tree.path(out)),
                  (QStringList{"report 1.zip", "report 2.zip", "report 3.zip", "report.zip"}));
    }
}

TEST(CompressionTargetNames, NumbersGoBeforeTheFormatsExtension) {
    const struct {
        const char* name;
        const char* extension;
        const char* numbered;
    } cases[] = {
        {"report.zip", "zip", "report 2.zip"}, {"backup.tar.gz", "tar.gz", "backup 2.tar.gz"},
        {"Data.ZIP", "zip", "Data 2.ZIP"},     {"notes.txt", "zip", "notes 2.txt"},
        {"README", "zip", "README 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompressionTarget::numberedName(c.name, c.extension, 2), QString(c.numbered)) << c.name;
}

// A name taken while the tool ran: a plain archive takes the next free one, a set fails and takes
// back its other volumes; the user's (empty) files stay as they were.
TEST_F(CompressionTargetTest, ANameTakenWhileTheToolRanIsNeverReplaced) {
    using enum CompressionTarget::WhenTaken;
    // Each policy runs with and without RENAME_NOREPLACE.
    for (const auto& [whenTaken, fuseLike] :
         {std::pair{nextFreeName, false}, {fail, false}, {nextFreeName, true}, {fail, true}}) {
        std::optional<WithoutRenameNoReplace> fuse;
        if (fuseLike) fuse.emplace();
        const QString folder =
            tree.makeFolder(QString(whenTaken == fail ? "set" : "plain") + (fuseLike ? " fuse" : ""));
        auto journal = WorkJournal::open();
        CompressionTarget target(folder + "/report.zip", "zip", whenTaken, journal.get());
        QStringList written{target.workURL("report.zip")};
        // A volume set also writes report.z01, placed first.
        if (whenTaken == fail) written.prepend(target.workURL("report.z01"));
        // writeFile takes paths relative to the tree root, so the root and its slash are cut off.
        for (const QString& path : written) tree.writeFile(path.mid(tree.root().size() + 1), "archive");
        // Empty user files appear after the tool has written, as if created while it ran. Each
        // QFile closes at the end of its statement.
        for (const char* name : {"report.zip", "report 1.zip"})
            QFile(folder + '/' + name).open(QIODevice::WriteOnly);
        if (whenTaken == fail)
            EXPECT_THROW(target.commit(written, {}), SplitCompressionError);
        else
            EXPECT_EQ(target.commit(written, {}), QStringList{folder + "/report 2.zip"});
        EXPECT_EQ(QFileInfo(folder + "/report.zip").size(), 0);
        // Under fail, the volumes are taken back and only the user's two files remain. Under
        // nextFreeName, report 2.zip joins them.
        EXPECT_EQ(entriesOf(folder).filter(QRegularExpression("^report")).size(), whenTaken == fail ? 2 : 3);
    }
}

TEST_F(CompressionTargetTest, AFailedRunLeavesNeitherPlaceholderNorWorkFolder) {
    const QStringList inputs{tree.writeFile("in/a.txt", "a")};
    EXPECT_TRUE(thrownArchiveError([&] {
        service.compress(inputs, tree.path("out/a.rar"), CompressionFormat::rar, CompressionLevel::standard,
                         std::nullopt, 1, false, {}, {});
    }));
    // An empty out folder means neither a placeholder nor a work folder survived the failed run.
    EXPECT_TRUE(entriesOf(tree.path("out")).isEmpty());
}

// Where the file system lacks RENAME_NOREPLACE and the last rename fails, the name taken for it is free
// again, and the archive is called a file.
TEST_F(CompressionTargetTest, AFailedMoveOutLeavesNoPlaceholder) {
    // Every rename that would need RENAME_NOREPLACE now fails with EIO.
    const WithoutRenameNoReplace fuse(EIO);
    const QStringList inputs{tree.writeFile("in/data.txt", "text")};
    const QString out = tree.makeFolder("out");
    EXPECT_EQ(thrownMessage([&] {
                  service.compress(inputs, out + "/data.zip", CompressionFormat::zip,
                                   CompressionLevel::fastest, std::nullopt, 1, false, {}, {});
              }),
              QStringLiteral(u"无法保存文件：") + out + QStringLiteral(u"/data.zip（磁盘读写错误）"));
    // The name reserved for the archive is freed again after the failed move.
    EXPECT_TRUE(entriesOf(out).isEmpty());
}

TEST_F(CompressionTargetTest, AVolumeNameTakenAtTheEndFailsTheSetAndKeepsTheUsersFile) {
    tree.writeFile("out/Set.7z.002", "the user's");
    {
        auto journal = WorkJournal::open();
        CompressionTarget target(tree.path("out/Set.7z.001"), "7z", CompressionTarget::WhenTaken::fail,
                                 journal.get());
        QFile(target.workURL("Set.7z.001")).open(QIODevice::WriteOnly);
        QFile(target.workURL("Set.7z.002")).open(QIODevice::WriteOnly);
        try {
            target.commit({target.workURL("Set.7z.001"), target.workURL("Set.7z.002")}, {});
            ADD_FAILURE() << "committed over a taken name";
        } catch (const SplitCompressionError& error) {
            // Only the clashing volume's name is reported.
            EXPECT_EQ(error, SplitCompressionError::existingOutput("Set.7z.002"));
        }
        // With fail, a destination already taken throws at construction, before any tool runs.
        EXPECT_THROW(CompressionTarget(tree.path("out/Set.7z.002"), "7z", CompressionTarget::WhenTaken::fail,
                                       journal.get()),
                     SplitCompressionError);
    }
    // The block has closed the journal, and only the user's volume remains, unchanged.
    EXPECT_EQ(entriesOf(tree.path("out")), QStringList{"Set.7z.002"});
    EXPECT_EQ(tree.readFile("out/Set.7z.002"), "the user's");
}

TEST_F(CompressionTargetTest, TwoRunsStartedTogetherNeverShareAName) {
    const QStringList inputs{tree.writeFile("in/report.txt", "text"), tree.writeFile("in/report.csv", "a,b")};
    QString archives[2];
    // Both threads wait here, so the two compress calls start together and race for report.zip in
    // the same folder.
    std::barrier start(2);
    const auto run = [&](int index) {
        start.arrive_and_wait();
        archives[index] =
            service.compress({inputs[index]}, tree.path("in/report.zip"), CompressionFormat::zip,
                             CompressionLevel::standard, std::nullopt, 1, false, {}, {});
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();

    // Either run may win the plain name, but the two never share one.
    EXPECT_EQ(QSet<QString>({archives[0], archives[1]}),
              QSet<QString>({tree.path("in/report.zip"), tree.path("in/report 1.zip")}));
    EXPECT_EQ(extractedContents(archives[0]), (QMap<QString, QByteArray>{{"report.txt", "text"}}));
    EXPECT_EQ(extractedContents(archives[1]), (QMap<QString, QByteArray>{{"report.csv", "a,b"}}));
}

// A tool started by the run, as its children show it.
std::optional<pid_t> childOf(pid_t parent) {
    // Lists the children of the thread whose id equals the process id, that is, its main thread.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!children.open(QIODevice::ReadOnly)) return std::nullopt;
    // Takes the first listed child; an empty list fails the parse and gives nullopt.
    const QByteArray first = children.readAll().trimmed().split(' ').first();
    bool ok = false;
    const pid_t pid = first.toInt(&ok);
    return ok ? std::optional<pid_t>(pid) : std::nullopt;
}

TEST_F(CompressionTargetTest, AKilledRunLeavesNoArchiveUnderItsNameAndTheNextStartClearsUp) {
    // Two folders, so the inputs are staged too, and enough noise that the tool is caught half way. A
    // name beyond ASCII leaves the ZIP to 7-Zip, which writes it under its own name as it goes (zip
    // writes a temporary name and renames it at its end).
    QByteArray noise(48 << 20, Qt::Uninitialized);
    // A fixed seed fills 48 MiB with random, incompressible data; the count is in quint32 units,
    // hence the division by 4.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QStringList inputs{tree.writeFile(QStringLiteral(u"a/随机.bin"), noise), tree.writeFile("b/small.txt", "s")};
    const QString destination = tree.path("out/rand.zip");
    QDir().mkpath(tree.path("out"));

    // The run happens in a forked child, so it can be killed mid-way without taking the test
    // process down.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CompressionService().compress(inputs, destination, CompressionFormat::zip, CompressionLevel::maximum,
                                      std::nullopt, 1, false, {}, {});
        ::_exit(0);
    }
    // Half way: the tool has written part of the archive into the hidden work folder.
    const QDeadlineTimer deadline(60000);
    QString partial;
    // Polls for a ".velmora" work folder holding a non-empty rand.zip, which shows the tool is
    // writing.
    while (partial.isEmpty() && !deadline.hasExpired()) {
        for (const QString& entry : entriesOf(tree.path("out"))) {
            const QString candidate = tree.path("out/" + entry + "/rand.zip");
            if (entry.startsWith(".velmora") && QFileInfo(candidate).size() > 0) partial = candidate;
        }
        std::this_thread::yield();
    }
    ASSERT_FALSE(partial.isEmpty()) << "the tool never started writing";
    // Read before the kill, because the child's children list is gone once the child dies.
    const std::optional<pid_t> tool = childOf(child);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // A negative pid signals the whole process group whose id is the tool's pid.
    if (tool) ::kill(-*tool, SIGKILL);

    // Nothing under its final name, not even an empty file.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_FALSE(stagingFolders().isEmpty());
    // At least two leftovers are expected: the work folder in out and the staging folder.
    EXPECT_GE(WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive), 2);
    EXPECT_TRUE(entriesOf(tree.path("out")).isEmpty());
    EXPECT_TRUE(stagingFolders().isEmpty());

    // A fresh run gets the plain name, so the killed run left no claim on it.
    EXPECT_EQ(service.compress({inputs[1]}, destination, CompressionFormat::zip, CompressionLevel::fastest,
                               std::nullopt, 1, false, {}, {}),
              destination);
}

}  // namespace
