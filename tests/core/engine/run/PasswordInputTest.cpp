// Passwords reach the tools on standard input: a real run of every password operation, each tool
// behind a stand-in that records the arguments it is given, never shows the password.

#include "EngineFixtures.h"
#include "core/content/ArchivePreviewService.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/extract/ArchivePasswordProbe.h"

#include "support/FakePrograms.h"
#include "support/ZipBytes.h"

#include <QDir>
#include <QFile>

namespace {

// 7-Zip refuses a ZIP password that is not ASCII.
const QString kPassword = QStringLiteral("Velmora-Secret-91");

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct EncryptedArchive {
    const char* name;
    QString program;
    QStringList switches;
    bool encryptedNames;  // listing needs the password too
};

class PasswordInputTest : public testing::Test {
protected:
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
            // Made again while its random ZipCrypto header lets "wrong" past the check byte.
            do {
                QFile::remove(path);
                runTool(archive.program, archive.switches + QStringList{path, QStringLiteral("a.txt")},
                        m_tree.path(QStringLiteral("src")));
            } while (path.endsWith(QLatin1String(".zip")) &&
                     !ZipBytes::refuses(path, QStringLiteral("wrong")));
            m_archives.append({path, archive.encryptedNames});
        }
    }

    // Runs every password operation on each archive, with the right password and a wrong one.
    void runEveryOperation() {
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
        const ArchiveService service(ArchiveService::standardExtractors(m_programs.programs()), nullptr);
        const QString destination = m_tree.makeFolder(QStringLiteral("out"));
        const QStringList folders =
            service.extract({archive}, destination, kPassword, ExtractionOptions{}, 2, {}).outputs;
        EXPECT_EQ(contentsOf(folders.value(0) + QStringLiteral("/a.txt")), "alpha");
        EXPECT_EQ(thrownArchiveError([&] {
                      service.extract({archive}, destination, QStringLiteral("wrong"), ExtractionOptions{}, 2,
                                      {});
                  }),
                  ArchiveError::wrongPassword());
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
    void testEntry(const QString& archive) const {
        EXPECT_EQ(
            ArchivePasswordProbe::testFirstEncryptedEntry(archive, kPassword, {}, m_programs.programs()),
            ArchivePasswordProbe::EntryTest::decrypts);
        EXPECT_EQ(ArchivePasswordProbe::testFirstEncryptedEntry(archive, QStringLiteral("wrong"), {},
                                                                m_programs.programs()),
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
        CompressionService service(m_programs.programs());
        service.compress({m_tree.path(QStringLiteral("src/a.txt"))}, archive, CompressionFormat::sevenZip,
                         CompressionLevel::standard, kPassword, 1, false, {}, {});
        extract(archive);
        EXPECT_TRUE(service.testArchive(archive, kPassword, {}));
        EXPECT_TRUE(thrownArchiveError([&] { service.testArchive(archive, "wrong", {}); }));
    }

    TempTree m_tree;
    QList<std::pair<QString, bool>> m_archives;
    FakePrograms m_programs;
    // Each program behind a stand-in that records its arguments.
    const QList<FakeTool> m_recorders{m_programs.addRecorder("7zz"), m_programs.addRecorder("unrar"),
                                      m_programs.addRecorder("zip"), m_programs.addRecorder("unzip"),
                                      m_programs.addRecorder("tar")};
    const ArchivePreviewService m_preview{m_programs.programs()};
};

TEST_F(PasswordInputTest, NoCommandLineHoldsThePassword) {
    runEveryOperation();
    for (const FakeTool& recorder : m_recorders) {
        for (const QStringList& arguments : recorder.recordedRuns()) {
            for (const QString& argument : arguments) {
                EXPECT_FALSE(argument.contains(kPassword)) << arguments.join(u' ').toStdString();
                EXPECT_FALSE(argument.contains(QLatin1String("wrong"))) << arguments.join(u' ').toStdString();
            }
        }
    }
    // Both programs that read a password on standard input ran.
    EXPECT_FALSE(m_recorders[0].recordedRuns().isEmpty());
    EXPECT_FALSE(m_recorders[1].recordedRuns().isEmpty());
}

}  // namespace
