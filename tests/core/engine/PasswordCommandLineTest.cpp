/*
 * Checks that passwords given to compression and extraction never appear in the argument lists of
 * the programs they launch. The fixture installs a launch observer on ProcessRunner in SetUp and
 * removes it in TearDown. Every observed command line is recorded under a mutex, and helpers then
 * search the records for a password or a program path. The tests run zip and 7z round trips with
 * ASCII and non-ASCII passwords, a split 7z set, and an unzip extraction with right and wrong
 * passwords.
 */
#include "EngineFixtures.h"

#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/extract/ProgramExtractor.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/split/SplitCompressionPlanner.h"
#include "support/FakePrograms.h"

#include <gtest/gtest.h>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Whatever a local user could read in /proc/<pid>/cmdline of every program velmora starts.
class PasswordCommandLineTest : public CompressionTest {
protected:
    void SetUp() override {
        CompressionTest::SetUp();
        // The observer records each argument list as it would be launched, so later checks see the
        // exact bytes a process listing would show.
        ProcessRunner::setLaunchObserverForTesting([this](const QList<QByteArray>& commandLine) {
            const QMutexLocker lock(&m_mutex);
            m_commandLines << commandLine;
        });
    }
    void TearDown() override {
        // Clearing the observer keeps later tests from calling into this fixture after it is
        // destroyed.
        ProcessRunner::setLaunchObserverForTesting({});
        CompressionTest::TearDown();
    }

    // Command lines that hold the password anywhere, whole or as part of an argument.
    QList<QList<QByteArray>> linesHolding(const QString& password) {
        const QMutexLocker lock(&m_mutex);
        QList<QList<QByteArray>> found;
        for (const QList<QByteArray>& line : m_commandLines) {
            for (const QByteArray& argument : line) {
                if (argument.contains(password.toUtf8())) found << line;
            }
        }
        return found;
    }
    bool started(const QByteArray& program) {
        const QMutexLocker lock(&m_mutex);
        // Matching on a path suffix such as "/zip" accepts "/usr/bin/zip" but rejects
        // "/usr/bin/unzip", whose last four characters are "nzip".
        return std::any_of(m_commandLines.begin(), m_commandLines.end(),
                           [&](const QList<QByteArray>& line) { return line.first().endsWith(program); });
    }

    // Extracts through a fresh ArchiveService into x/<archive file name>, giving each archive its
    // own output folder, and returns the tree under the first output folder.
    QMap<QString, QByteArray> extracted(const QString& archive, const QString& password) {
        const ArchiveService service(ArchiveService::standardExtractors(),
                                     std::make_shared<CompressionService>());
        const QStringList folders = service
                                        .extract({archive}, tree.path("x/" + QFileInfo(archive).fileName()),
                                                 password, ExtractionOptions{}, 2, {})
                                        .outputs;
        return treeContents(folders.first());
    }

    CompressionService service;

private:
    QMutex m_mutex;
    QList<QList<QByteArray>> m_commandLines;
};

TEST_F(PasswordCommandLineTest, NoPasswordReachesACommandLineInEitherDirection) {
    tree.writeFile("in/Docs/b.txt", "beta");
    const QStringList inputs{tree.writeFile("in/a.txt", "alpha"), tree.path("in/Docs")};
    // The directory entry "Docs/" maps to empty contents, so the comparison also requires the
    // folder itself to be reproduced.
    const QMap<QString, QByteArray> contents{{"a.txt", "alpha"}, {"Docs/", {}}, {"Docs/b.txt", "beta"}};
    const struct {
        const char* name;
        CompressionFormat format;
        QString password;
    } cases[] = {
        {"ascii.zip", CompressionFormat::zip, "Zip-Secret-1"},
        {"wide.zip", CompressionFormat::zip, QStringLiteral(u"密码-Pässwört")},
        {"ascii.7z", CompressionFormat::sevenZip, "Seven-Secret-2"},
        {"wide.7z", CompressionFormat::sevenZip, QStringLiteral(u"七号-Geheimnis")},
    };
    for (const auto& c : cases) {
        const QString archive = service.compress(inputs, tree.path(c.name), c.format,
                                                 CompressionLevel::standard, c.password, 2, false, {}, {});
        EXPECT_EQ(extracted(archive, c.password), contents) << c.name;
        EXPECT_EQ(extractedContents(archive, c.password), contents) << c.name;
        // This runs after both extractions, so it covers the programs launched for compression and
        // extraction of the current case.
        EXPECT_TRUE(linesHolding(c.password).isEmpty()) << c.name;
    }
    // With 1024-byte volumes and validation after completion, the split set is also read back
    // under its password, and those launches are checked below as well.
    const SplitCompressionResult set = service.compressSplit({.files = inputs,
                                                              .destinationDirectoryURL = tree.path("split"),
                                                              .baseName = "Set",
                                                              .format = CompressionFormat::sevenZip,
                                                              .level = CompressionLevel::fastest,
                                                              .password = "Split-Secret-3",
                                                              .splitEnabled = true,
                                                              .splitSizeBytes = 1024,
                                                              .validateAfterCompletion = true},
                                                             {}, {});
    EXPECT_TRUE(set.validationPassed);
    EXPECT_TRUE(linesHolding("Split-Secret-3").isEmpty());
    // The non-ASCII ZIP password went to zip through its terminal.
    EXPECT_TRUE(started("/zip"));
}

TEST_F(PasswordCommandLineTest, UnzipTakesThePasswordOnItsTerminalAndGivesUpOnAWrongOne) {
    const QStringList inputs{tree.writeFile("in/a.txt", "alpha"), tree.writeFile("in/b.txt", "beta")};
    const QString password = QStringLiteral(u"密码-Unzip-4");
    const QString archive = service.compress(inputs, tree.path("u.zip"), CompressionFormat::zip,
                                             CompressionLevel::standard, password, 1, false, {}, {});
    FakePrograms programs;
    // The fake 7zz reports every file as unreadable and exits with 2, and the check below expects
    // unzip to have been launched for this extraction.
    programs.addTool("7zz", "echo \"Can't open as archive: 1\"; exit 2");
    ProgramExtractor extractor(ArchiveFormat::Family::zip, programs.programs());
    extractor.extract(archive, tree.path("right"), password, 1, {});
    EXPECT_EQ(treeContents(tree.path("right")),
              (QMap<QString, QByteArray>{{"a.txt", "alpha"}, {"b.txt", "beta"}}));
    // A wrong password must surface as ArchiveError::wrongPassword, not as some other error.
    EXPECT_EQ(thrownArchiveError([&] { extractor.extract(archive, tree.path("wrong"), "not it", 1, {}); }),
              ArchiveError::wrongPassword());
    EXPECT_TRUE(started("/unzip"));
    EXPECT_TRUE(linesHolding(password).isEmpty());
    EXPECT_TRUE(linesHolding("not it").isEmpty());
}

}  // namespace
