// Passwords reach the tools on standard input: a real run of every password operation, while another
// thread reads the command line of each child of this process, never shows the password.

#include "EngineFixtures.h"
#include "core/content/ArchivePreviewService.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/extract/ArchivePasswordProbe.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include <unistd.h>

namespace {

// 7-Zip refuses a ZIP password that is not ASCII.
const QString kPassword = QStringLiteral("Velmora-Secret-91");

// Returns an empty array when the file cannot be opened, so a missing extraction output fails the
// comparison with "alpha" instead of throwing.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command lines of this process's children, sampled from /proc until it is destroyed.
class CommandLineWatcher {
public:
    // The thread starts sampling the moment the watcher is built, so the watcher must exist before
    // the operations it should observe; m_thread is declared last, so the flag, mutex and set it
    // uses are already constructed when watch() begins.
    CommandLineWatcher() : m_thread([this] { watch(); }) {}
    ~CommandLineWatcher() { stop(); }
    CommandLineWatcher(const CommandLineWatcher&) = delete;
    CommandLineWatcher& operator=(const CommandLineWatcher&) = delete;

    // Raises the flag the loop checks, then waits for the sample in progress to end; a second
    // call, such as the destructor's after the test's own, skips the join because the thread is no
    // longer joinable.
    void stop() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }
    // Hands back a copy made under the lock, so the set can be read while sampling still goes on.
    std::set<QByteArray> seen() const {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    // Only direct children match; a process started by a child has a different parent. The
    // trailing newline keeps pid 12 from matching a line such as "PPid:\t123". A process that
    // exits between listing and opening fails the open and is skipped.
    static bool isChild(const QString& processFolder) {
        QFile status(processFolder + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) return false;
        const QByteArray parent = "PPid:\t" + QByteArray::number(::getpid()) + '\n';
        return status.readAll().contains(parent);
    }

    // Every numeric /proc folder is a process. Its cmdline holds all arguments joined by NUL
    // bytes, so a substring search finds the password even inside an argument such as
    // "-p<password>". An empty cmdline, as an exited child has, is not stored.
    void sample() {
        for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            if (!name.front().isDigit() || !isChild(QStringLiteral("/proc/") + name)) continue;
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(name));
            if (!commandLine.open(QIODevice::ReadOnly)) continue;
            const QByteArray arguments = commandLine.readAll();
            std::lock_guard lock(m_mutex);
            if (!arguments.isEmpty()) m_seen.insert(arguments);
        }
    }
    // Samples with no pause between rounds, so even a short tool run is likely to be caught.
    void watch() {
        while (!m_stop) sample();
    }

    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    std::set<QByteArray> m_seen;
    std::thread m_thread;
};

struct EncryptedArchive {
    const char* name;
    QString program;
    QStringList switches;
    bool encryptedNames;  // listing needs the password too
};

class PasswordInputTest : public testing::Test {
protected:
    // The tools build the four archives themselves, with the password on their own command lines.
    // That happens before the test body creates the watcher, so these runs are not among the ones
    // it checks.
    void SetUp() override {
        m_tree.writeFile(QStringLiteral("src/a.txt"), "alpha");
        const QString password = QStringLiteral("-p") + kPassword;
        const EncryptedArchive archives[] = {
            {"zipcrypto.zip", kSevenZip, {"a", "-tzip", "-mem=ZipCrypto", password}, false},
            {"aes.zip", kSevenZip, {"a", "-tzip", "-mem=AES256", password}, false},
            {"headers.7z", kSevenZip, {"a", "-t7z", "-mhe=on", password}, true},
            {"headers.rar", kRar, {"a", "-hp" + kPassword}, true},
        };
        for (const EncryptedArchive& archive : archives) {
            const QString path = m_tree.path(QString::fromUtf8(archive.name));
            // Run inside src, so each archive stores the entry as plain a.txt, the name every
            // operation below asks for.
            runTool(archive.program, archive.switches + QStringList{path, QStringLiteral("a.txt")},
                    m_tree.path(QStringLiteral("src")));
            m_archives.append({path, archive.encryptedNames});
        }
    }

    // Runs every password operation on each archive, with the right password and a wrong one.
    void runEveryOperation() {
        // Only archives with encrypted names are listed, since the others list without any
        // password.
        for (const auto& [archive, encryptedNames] : m_archives) {
            SCOPED_TRACE(archive.toStdString());
            extract(archive);
            previewEntry(archive);
            testEntry(archive);
            if (encryptedNames) list(archive);
        }
        createAndTest();
    }

    void extract(const QString& archive) {
        const ArchiveService service(ArchiveService::standardExtractors(), nullptr);
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        const QStringList folders =
            service.extract({archive}, destination, kPassword, ExtractionOptions{}, 2, {}).outputs;
        // value(0) gives an empty path when nothing was extracted, which reads as empty and fails
        // the check.
        EXPECT_EQ(contentsOf(folders.value(0) + QStringLiteral("/a.txt")), "alpha");
        EXPECT_EQ(thrownArchiveError([&] {
                      service.extract({archive}, destination, QStringLiteral("wrong"), ExtractionOptions{}, 2,
                                      {});
                  }),
                  ArchiveError::wrongPassword());
        // Cleared, so the next archive extracts into a fresh "out" folder.
        QDir(destination).removeRecursively();
    }

    void previewEntry(const QString& archive) {
        ArchivePreviewEntry entry;
        entry.path = QStringLiteral("a.txt");
        const QString file = m_preview.extractedPreviewFile(entry, archive, kPassword, {});
        EXPECT_EQ(contentsOf(file), "alpha");
        EXPECT_EQ(thrownArchiveError(
                      [&] { m_preview.extractedPreviewFile(entry, archive, QStringLiteral("wrong"), {}); }),
                  ArchiveError::wrongPassword());
    }

    // What the browser asks before it remembers a password: a ZIP lists with a wrong one too.
    static void testEntry(const QString& archive) {
        // With the right password the first encrypted entry decrypts, and with a wrong one the
        // result is wrong. That holds even for a ZIP, whose listing succeeds without a password.
        EXPECT_EQ(ArchivePasswordProbe::testFirstEncryptedEntry(archive, kPassword, {}),
                  ArchivePasswordProbe::EntryTest::decrypts);
        EXPECT_EQ(ArchivePasswordProbe::testFirstEncryptedEntry(archive, QStringLiteral("wrong"), {}),
                  ArchivePasswordProbe::EntryTest::wrong);
    }

    void list(const QString& archive) {
        EXPECT_EQ(m_preview.previewEntries(archive, kPassword, {}).size(), 1);
        EXPECT_EQ(thrownArchiveError([&] { m_preview.previewEntries(archive, QStringLiteral("wrong"), {}); }),
                  ArchiveError::wrongPassword());
    }

    // A 7Z made with the password, then extracted and tested with it and with a wrong one.
    void createAndTest() {
        const QString archive = m_tree.path(QStringLiteral("made.7z"));
        CompressionService service;
        service.compress({m_tree.path(QStringLiteral("src/a.txt"))}, archive, CompressionFormat::sevenZip,
                         CompressionLevel::standard, kPassword, 1, false, {}, {});
        // Reuses extract(), so the new 7Z goes through the same right and wrong password checks as
        // the prepared archives.
        extract(archive);
        EXPECT_TRUE(service.testArchive(archive, kPassword, {}));
        // Checks only that some archive error comes back for the wrong password, not which kind.
        EXPECT_TRUE(thrownArchiveError([&] { service.testArchive(archive, "wrong", {}); }));
    }

    TempTree m_tree;
    QList<std::pair<QString, bool>> m_archives;
    const ArchivePreviewService m_preview;
};

// The watcher lives only around the operations and is stopped before its set is read, so the set
// can no longer grow during the checks.
TEST_F(PasswordInputTest, NoCommandLineHoldsThePassword) {
    CommandLineWatcher watcher;
    runEveryOperation();
    watcher.stop();

    const std::set<QByteArray> commandLines = watcher.seen();
    const QByteArray password = kPassword.toUtf8();
    bool sawSevenZip = false;
    bool sawUnrar = false;
    for (const QByteArray& commandLine : commandLines) {
        EXPECT_FALSE(commandLine.contains(password)) << commandLine.toStdString();
        // The wrong password must stay off command lines as well as the right one.
        EXPECT_FALSE(commandLine.contains("wrong")) << commandLine.toStdString();
        sawSevenZip = sawSevenZip || commandLine.startsWith(kSevenZip.toUtf8());
        sawUnrar = sawUnrar || commandLine.contains("unrar");
    }
    // Proves the watcher actually saw both tools run; without this check an empty set would pass
    // the loop above. A 7-Zip run is found by the program path at the start of its arguments, and
    // an unrar run anywhere in them.
    EXPECT_TRUE(sawSevenZip && sawUnrar) << "the watcher saw the tools run";
}

}  // namespace
