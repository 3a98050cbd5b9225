// The browser model over the real content service, archive service and tools.
#include "core/content/ArchivePreviewService.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "support/FakePrograms.h"
#include "support/LegacyArchives.h"
#include "support/RecordedListings.h"
#include "support/ZipBytes.h"
#include "viewmodels/ArchiveContentBrowserServices.h"
#include "viewmodels/BrowserFixture.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace {

// Opens browser models over the real preview and archive services, which run the installed tools
// on archives built from the sample files.
class RealArchiveTest : public BrowserFixture {
protected:
    RealArchiveTest() {
        // sample/ holds docs/readme.txt and a.txt. extra.txt, outside it, is the file the add
        // tests add.
        files.writeFile(QStringLiteral("sample/docs/readme.txt"), "readme");
        files.writeFile(QStringLiteral("sample/a.txt"), "alpha");
        files.writeFile(QStringLiteral("extra.txt"), "extra");
    }

    QString sevenZip(const QString& name, const QStringList& switches = {}) {
        const QString archive = files.path(name);
        // 7zz runs inside sample/, so entries are named "docs/…" and "a.txt". The switches go
        // between the command and the archive path.
        runTool(QStringLiteral("/usr/bin/7zz"),
                QStringList{QStringLiteral("a")} + switches + QStringList{archive, "docs", "a.txt"},
                files.path(QStringLiteral("sample")));
        return archive;
    }

    ArchivePreviewWindowModel& openReal(const QStringList& archives) {
        // Each open replaces m_model and releases the window opened before it. closeWindow is
        // hooked so that closed records whether this window closed itself.
        m_model = ArchivePreviewWindowModel::create(archives, realServices, settingsStore, passwordBook,
                                                    platform, std::nullopt, &workers);
        closed = false;
        m_model->closeWindow = [this] { closed = true; };
        return *m_model;
    }
    ArchivePreviewWindowModel& openReal(const QString& archive) { return openReal(QStringList{archive}); }

    bool waitUntilListed(ArchivePreviewWindowModel& model) {
        return waitFor([&] { return !model.isLoading(); });
    }

    // Opens an encrypted archive and answers the prompt with the password.
    ArchivePreviewWindowModel& openWithPassword(const QString& archive, const QString& password) {
        ArchivePreviewWindowModel& model = openReal(archive);
        // Waiting for loading to end as well keeps the answer from arriving while the listing is
        // still running.
        EXPECT_TRUE(waitFor([&] { return model.passwordPrompt().has_value() && !model.isLoading(); }));
        model.submitPromptPassword(password);
        EXPECT_TRUE(waitFor([&] { return !model.isLoading(); }));
        return model;
    }

    QByteArray previewed(ArchivePreviewWindowModel& model, const QString& path) {
        model.setSelectedEntryID(path);
        model.updatePreviewForSelection();
        // When no preview file appears, the message is returned in its place, so a failed
        // EXPECT_EQ shows why.
        if (!waitFor([&] { return model.previewFileURL().has_value() && !model.isPreviewLoading(); }))
            return model.previewMessage().toUtf8();
        QFile preview(*model.previewFileURL());
        // An unreadable preview file gives empty bytes.
        return preview.open(QIODevice::ReadOnly) ? preview.readAll() : QByteArray();
    }

    static QStringList paths(const QList<ArchivePreviewEntry>& entries) {
        QStringList result;
        for (const ArchivePreviewEntry& entry : entries) result << entry.path;
        return result;
    }

    void TearDown() override {
        // The model goes before the fixture's own teardown runs.
        m_model.reset();
        BrowserFixture::TearDown();
    }

    ArchivePreviewService previewService;
    ArchiveService archiveService{ArchiveService::standardExtractors(),
                                  std::make_shared<CompressionService>()};
    ArchiveContentBrowserServices realServices{previewService, archiveService};
    std::shared_ptr<ArchivePreviewWindowModel> m_model;
    // Whether the window opened last closed itself.
    bool closed = false;
};

// RAR 4's encrypted headers (tests/fixtures/rar4) say only "Checksum error in the encrypted file".
TEST_F(RealArchiveTest, EncryptedHeadersPromptThenListWithTheRightPassword) {
    // With -mhe=on, 7-Zip encrypts the names, so even listing needs the password. The RAR 4
    // fixture's headers are encrypted as well.
    const struct {
        QString archive;
        QString password;
        QStringList paths;
    } cases[] = {
        {sevenZip(QStringLiteral("secret.7z"), {"-psecret", "-mhe=on"}), "secret", {"docs/", "a.txt"}},
        {RecordedListings::fixturePath("rar4/header-encrypted.rar"), "1234", {"secret.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        ArchivePreviewWindowModel& browser = openReal(c.archive);
        ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value(); }));
        EXPECT_TRUE(browser.entries().isEmpty());
        // A wrong answer brings the prompt back. The next wait also needs loading to be over, so
        // the second answer is not lost.
        browser.submitPromptPassword(QStringLiteral("wrong"));
        ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value() && !browser.isLoading(); }));
        browser.submitPromptPassword(c.password);
        ASSERT_TRUE(waitFor([&] { return !browser.entries().isEmpty() && !browser.isLoading(); }));
        EXPECT_FALSE(browser.passwordPrompt());
        EXPECT_EQ(paths(browser.filteredEntries()), c.paths);
    }
}

// Damage after the right password is no password problem: said once, and never asked again for one.
// A lone entry that fails its check cannot tell which, and says both.
TEST_F(RealArchiveTest, DamageAfterTheRightPasswordAsksForNoOther) {
    // Writes 120 files of growing size, each its index repeated index+1 times: index 10 gives "10"
    // eleven times, 22 bytes.
    for (int index = 0; index < 120; ++index)
        files.writeFile(QStringLiteral("set/t%1.txt").arg(index),
                        QByteArray::number(index).repeated(index + 1));
    runTool(QStringLiteral("/usr/bin/rar"),
            {"a", "-idq", "-m0", "-v2k", "-hpTestPass", files.path("h.rar"), "."},
            files.path(QStringLiteral("set")));
    // Inside its first encrypted header: unrar's "Checksum error in the encrypted file" names it.
    QFile cut(files.path(QStringLiteral("h.part03.rar")));
    // Cuts the third volume to 80 bytes.
    ASSERT_TRUE(cut.resize(80));
    ArchivePreviewWindowModel& browser =
        openWithPassword(files.path(QStringLiteral("h.part01.rar")), "TestPass");
    // The status names the incomplete volume rather than the password, and no new prompt follows.
    EXPECT_EQ(browser.statusMessage(),
              QStringLiteral(u"无法读取压缩包：压缩包已损坏：分卷“h.part03.rar”不完整。"));
    EXPECT_FALSE(browser.passwordPrompt());

    ArchivePreviewWindowModel& lone = openReal(RecordedListings::fixturePath("rar4/file-encrypted.rar"));
    ASSERT_TRUE(waitUntilListed(lone));
    // The fixture encrypts only file data, so it lists without a password, and setPassword sets a
    // wrong one without any prompt.
    lone.setPassword(QStringLiteral("wrong"));
    lone.setSelectedEntryID(QStringLiteral("secret.txt"));
    lone.updatePreviewForSelection();
    EXPECT_TRUE(
        waitFor([&] { return lone.previewMessage() == QStringLiteral(u"密码错误或压缩包已损坏。"); }));
    EXPECT_FALSE(lone.passwordPrompt());
}

// A ZIP's names are not encrypted: it lists with any password, so only a decrypted entry proves one.
TEST_F(RealArchiveTest, AZipCryptoPasswordIsRememberedOnlyOnceItDecrypts) {
    const QString archive = files.path(QStringLiteral("crypt.zip"));
    // zip -P uses the traditional ZIP encryption that ZipBytes checks.
    runTool(QStringLiteral("/usr/bin/zip"), {"-q", "-r", "-P", "secret", archive, "docs", "a.txt"},
            files.path(QStringLiteral("sample")));
    // refusedPassword picks a wrong password that every entry's check byte rejects, so the tools
    // report a wrong password rather than bad data.
    ArchivePreviewWindowModel& browser = openWithPassword(archive, ZipBytes::refusedPassword(archive));
    ASSERT_TRUE(browser.passwordPrompt().has_value());
    EXPECT_EQ(browser.statusMessage(), ArchiveError::wrongPassword().message());
    // The wrong password is kept neither on the model nor in the password book.
    EXPECT_TRUE(browser.password().isEmpty());
    EXPECT_TRUE(passwordBook.entries().isEmpty());
    browser.submitPromptPassword(QStringLiteral("secret"));
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_FALSE(browser.passwordPrompt());
    EXPECT_EQ(paths(browser.filteredEntries()), QStringList({"docs/", "a.txt"}));
    // The book holds "secret" for this archive only after it decrypted an entry.
    EXPECT_EQ(passwordBook.candidatePasswords(archive), QStringList{QStringLiteral("secret")});
}

// 全部解压 of several: each gets the book's passwords; the one none opens is asked for and runs alone again.
TEST_F(RealArchiveTest, ExtractAllOfSeveralGivesEachArchiveItsPasswordAndRunsAgainOnlyWhatFailed) {
    // The book's password opens enc4.zip. enc5.7z uses "other", which is not in the book.
    const QString booked = sevenZip("enc4.zip", {"-tzip", "-psecret"});
    passwordBook.addManualPassword("secret", "x", ArchivePasswordBookKind::extraction);
    ArchivePreviewWindowModel& browser =
        openReal({sevenZip("small.zip", {"-tzip"}), booked, sevenZip("enc5.7z", {"-pother", "-mhe=on"})});
    ASSERT_TRUE(waitUntilListed(browser));
    browser.extractAll();
    // Extraction stops at a prompt for enc5 once the others are done.
    ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value() && !browser.isLoading(); }));
    EXPECT_EQ(browser.passwordPrompt()->message, u"enc5.7z：密码错误或压缩包需要密码。"_qs);
    for (const char* extracted : {"small/a.txt", "enc4/a.txt"})
        EXPECT_TRUE(QFileInfo(files.path(extracted)).isFile()) << extracted;
    // The password from the book that opened enc4 is now the first candidate for it.
    EXPECT_EQ(passwordBook.candidatePasswords(booked).value(0), QStringLiteral("secret"));
    EXPECT_FALSE(closed);

    browser.submitPromptPassword(QStringLiteral("other"));
    // After the right password, only enc5 runs again, and the window closes itself.
    ASSERT_TRUE(waitFor([&] { return closed && !browser.isLoading(); }));
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"解压完成：enc5"));
    EXPECT_TRUE(QFileInfo(files.path("enc5/a.txt")).isFile());
    // "small 1" and "enc4 1" would be second extraction folders, so their absence shows the first
    // two archives did not run again.
    for (const char* again : {"small 1", "enc4 1"})
        EXPECT_FALSE(QFileInfo::exists(files.path(again))) << again;
}

TEST_F(RealArchiveTest, ExtractingASelectionTwiceMakesASecondFolder) {
    const QString archive = sevenZip(QStringLiteral("x.zip"), {"-tzip"});
    // On the second run, the first folder name is taken, so " 1" is added to it.
    for (const QString& folder : {QStringLiteral("readme.txt 提取"), QStringLiteral("readme.txt 提取 1")}) {
        ArchivePreviewWindowModel& browser = openReal(archive);
        ASSERT_TRUE(waitUntilListed(browser));
        browser.setSelectedEntryID(QStringLiteral("docs/readme.txt"));
        browser.extractSelected();
        // A successful extraction of the selection closes the window.
        ASSERT_TRUE(waitFor([&] { return closed; })) << browser.statusMessage().toStdString();
        EXPECT_EQ(files.readFile(folder + QStringLiteral("/docs/readme.txt")), "readme");
    }
}

TEST_F(RealArchiveTest, DeletesAndAddsInPlaceInZipAnd7z) {
    for (const QString& archive :
         {sevenZip(QStringLiteral("e.zip"), {"-tzip"}), sevenZip(QStringLiteral("e.7z"))}) {
        SCOPED_TRACE(archive.toStdString());
        ArchivePreviewWindowModel& browser = openReal(archive);
        ASSERT_TRUE(waitUntilListed(browser));
        browser.setSelectedEntryID(QStringLiteral("a.txt"));
        browser.deleteSelected();
        ASSERT_TRUE(
            waitFor([&] { return !browser.isLoading() && !paths(browser.entries()).contains("a.txt"); }));
        // itemsToAdd is what the platform gives back as the chosen files when addFiles asks for
        // them.
        platform->itemsToAdd = QStringList{files.path(QStringLiteral("extra.txt"))};
        browser.addFiles();
        ASSERT_TRUE(
            waitFor([&] { return !browser.isLoading() && paths(browser.entries()).contains("extra.txt"); }));
        EXPECT_EQ(paths(browser.filteredEntries()), QStringList({"docs/", "extra.txt"}));

        // The same name again replaces the entry only once the user says "替换".
        platform->itemsToAdd = QStringList{files.writeFile(QStringLiteral("newer/extra.txt"), "newer")};
        // The replacement is first refused, then accepted, and the entry's contents are read back
        // through the preview each time.
        for (const bool replace : {false, true}) {
            platform->confirmsReplacement = replace;
            browser.addFiles();
            ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
            EXPECT_EQ(previewed(browser, QStringLiteral("extra.txt")), replace ? "newer" : "extra");
        }
        // The question is asked once per add, twice in all.
        EXPECT_EQ(platform->confirmations.count(QStringLiteral(u"压缩包中已有 1 个同名项目，是否替换？")), 2);
        // Clearing keeps the next archive's count from including this one's questions.
        platform->confirmations.clear();
    }
}

// Two windows on one archive (the second through a link), an edit in each at once: the second waits
// for the first, held running, and starts from its result, and both windows then list both edits.
// The first window closed while its tool runs: its edit is undone and the second still goes in.
TEST_F(RealArchiveTest, TwoWindowsEditingOneArchiveAtOnceKeepBothEdits) {
    // Writes 8 MB of random data, so an edit that includes it has real work to do.
    runTool("/bin/sh", {"-c", "head -c 8000000 /dev/urandom > big.bin"}, files.makeFolder("bulk"));
    const struct {
        const char* archive;
        bool deletingFirst;
        bool firstClosed;
        QStringList held;
    } cases[] = {{"e.zip", false, false, {"big.bin", "docs/"}},
                 {"e.7z", true, false, {"big.bin", "docs/", "extra.txt"}},
                 {"c.7z", true, true, {"a.txt", "big.bin", "docs/", "extra.txt"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const QString archive = files.path(QString::fromLatin1(c.archive));
        // Deleting a.txt repacks the one solid block it shares with big.bin.
        runTool("/usr/bin/7zz",
                c.deletingFirst ? QStringList{"a", "-bd", "-m0=PPMd:mem=16m:o=2", archive, "docs", "a.txt",
                                              files.path("bulk/big.bin")}
                                : QStringList{"a", "-bd", archive, "docs", "a.txt"},
                files.path("sample"));
        const QString link = files.path(QStringLiteral("link-") + QString::fromLatin1(c.archive));
        // The second window opens the archive through the link, under another path to the same
        // file.
        ASSERT_TRUE(QFile::link(archive, link));
        FakePrograms programs;
        // The 7zz run of the first edit ("d" for the deletion, "a" for the addition) is held until
        // released.
        HeldRun held = programs.addHeld(QStringLiteral("7zz"), c.deletingFirst ? "d" : "a");
        ArchivePreviewService preview(programs.programs());
        ArchiveService editing(ArchiveService::standardExtractors(programs.programs()),
                               std::make_shared<CompressionService>(programs.programs()));
        ArchiveContentBrowserServices services{preview, editing};
        auto deleting = ArchivePreviewWindowModel::create({archive}, services, settingsStore, passwordBook,
                                                          platform, std::nullopt, &workers);
        auto adding = ArchivePreviewWindowModel::create({link}, services, settingsStore, passwordBook,
                                                        platform, std::nullopt, &workers);
        ASSERT_TRUE(waitFor([&] { return !deleting->isLoading() && !adding->isLoading(); }));
        deleting->setSelectedEntryID(QStringLiteral("a.txt"));
        // When deleting comes first, the second window adds extra.txt. Otherwise the first edit
        // adds big.bin.
        platform->itemsToAdd = QStringList{files.path(c.deletingFirst ? "extra.txt" : "bulk/big.bin")};
        ArchivePreviewWindowModel& first = c.deletingFirst ? *deleting : *adding;
        ArchivePreviewWindowModel& second = c.deletingFirst ? *adding : *deleting;
        const auto edit = [](ArchivePreviewWindowModel& model, bool deletes) {
            deletes ? model.deleteSelected() : model.addFiles();
        };
        edit(first, c.deletingFirst);
        // Returns 0 when the held run did not start, so the second edit is made only once the
        // first is running.
        ASSERT_NE(held.waitUntilHeld(), 0);
        edit(second, !c.deletingFirst);
        // The second edit waits for the first rather than running alongside it.
        EXPECT_EQ(second.statusMessage(), QStringLiteral(u"正在等待此压缩包的其他操作完成..."));
        if (c.firstClosed) {
            // Closing the first window while its run is held returns true, and its edit is undone.
            EXPECT_TRUE(first.mayCloseWindow());
        } else {
            held.release();
        }
        const auto listed = [](const ArchivePreviewWindowModel& model) {
            QStringList names = paths(model.filteredEntries());
            names.sort();
            return names;
        };
        // Both windows must list the expected names. When the first was closed, only the second is
        // checked.
        ASSERT_TRUE(waitFor([&] {
            return !second.isLoading() && listed(second) == c.held &&
                   (c.firstClosed || (!first.isLoading() && listed(first) == c.held));
        })) << first.statusMessage().toStdString()
            << " / " << second.statusMessage().toStdString();
        EXPECT_FALSE(second.statusMessage().contains(QStringLiteral(u"失败")));
        // No ".velmoraEdit-*" working folder is left beside the archive.
        EXPECT_EQ(QDir(files.path({})).entryList({".velmoraEdit-*"}, QDir::Dirs | QDir::Hidden),
                  QStringList());
        // The models are destroyed and their deferred deletions delivered before programs, preview
        // and editing go out of scope at the end of the iteration.
        deleting.reset();
        adding.reset();
        deliver();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Its names are encrypted: every edit needs the password that opened it.
TEST_F(RealArchiveTest, EditsA7zWithEncryptedNamesWithThePasswordThatOpenedIt) {
    ArchivePreviewWindowModel& browser = openWithPassword(
        sevenZip(QStringLiteral("names.7z"), {"-psecret", "-mhe=on"}), QStringLiteral("secret"));
    ASSERT_EQ(paths(browser.filteredEntries()), QStringList({"docs/", "a.txt"}));
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.deleteSelected();
    // The deletion succeeds with the password from opening and brings no prompt.
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading() && !paths(browser.entries()).contains("a.txt"); }))
        << browser.statusMessage().toStdString();
    platform->itemsToAdd = QStringList{files.path(QStringLiteral("extra.txt"))};
    browser.addFiles();
    ASSERT_TRUE(waitFor([&] {
        return !browser.isLoading() && paths(browser.entries()).contains("extra.txt");
    })) << browser.statusMessage().toStdString();
    // Previewing the added file also works with that password.
    EXPECT_EQ(previewed(browser, QStringLiteral("extra.txt")), "extra");
    EXPECT_FALSE(browser.passwordPrompt());
}

TEST_F(RealArchiveTest, ExtractingAllOverTakenNamesSaysHowManyWereRenamed) {
    // Extracting into the archive's own folder puts a.txt next to the a.txt written below.
    storeSettings([](AppSettings& settings) { settings.extractToSeparateFolder = false; });
    const QString archive = sevenZip(QStringLiteral("x.zip"), {"-tzip"});
    files.writeFile(QStringLiteral("a.txt"), "mine");
    ArchivePreviewWindowModel& browser = openReal(archive);
    ASSERT_TRUE(waitUntilListed(browser));
    browser.extractAll();
    ASSERT_TRUE(waitUntilListed(browser));
    EXPECT_TRUE(browser.statusMessage().endsWith(QStringLiteral(u"，1 项因重名已改名")))
        << browser.statusMessage().toStdString();
    EXPECT_FALSE(closed) << "left open to say so";
    EXPECT_EQ(files.readFile(QStringLiteral("a.txt")), "mine");
    // The extracted copy is renamed by adding " 1" before the suffix, and the file already there
    // is kept.
    EXPECT_EQ(files.readFile(QStringLiteral("a 1.txt")), "alpha");
}

// Of several archives, those that extract do, and the window stays to name each one that failed.
TEST_F(RealArchiveTest, ExtractingSeveralNamesTheArchivesThatFailed) {
    ArchivePreviewWindowModel& browser =
        openReal({sevenZip(QStringLiteral("good.zip"), {"-tzip"}),
                  files.writeFile(QStringLiteral("bad.zip"), "not a zip at all"),
                  sevenZip(QStringLiteral("other.7z"))});
    ASSERT_TRUE(waitUntilListed(browser));
    browser.extractAll();
    ASSERT_TRUE(waitUntilListed(browser));
    EXPECT_EQ(browser.statusMessage(),
              QStringLiteral(u"已解压 2 个压缩包，1 个失败：bad.zip：压缩包可能已损坏，无法读取。"));
    EXPECT_FALSE(closed);
    // Only the two folders that were extracted are revealed, together in one call.
    EXPECT_EQ(platform->revealed, (QList<QStringList>{{files.path("good"), files.path("other")}}));
}

// A tool's banner and table never reach the window: one line says why, also for the files of which
// 7-Zip says only "ERROR: <path>" and that it cannot open them.
TEST_F(RealArchiveTest, AFailingListingSaysSoInOneLine) {
    // The cases are text that is no archive, an empty 7z, an empty tar.gz, and a lone first volume
    // holding text.
    for (const auto& [name, contents] : {std::pair("broken.7z", "not an archive"), std::pair("empty.7z", ""),
                                         std::pair("empty.tar.gz", ""), std::pair("solo.7z.001", "text\n")}) {
        SCOPED_TRACE(name);
        ArchivePreviewWindowModel& browser = openReal(files.writeFile(QString::fromUtf8(name), contents));
        ASSERT_TRUE(waitUntilListed(browser));
        EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"无法读取压缩包：压缩包可能已损坏，无法读取。"));
        EXPECT_FALSE(browser.passwordPrompt());
    }
}

// ZIPs only unzip reads whole, and ZIPs from DOS or Windows where "\" separates folders (in code-page
// and UTF-8 names): each lists, previews and extracts, whole and as a selection.
TEST_F(RealArchiveTest, ZipsOnlyUnzipReadsAndWindowsFoldersOpenInTheBrowser) {
    for (const QString level : {"0", "6"})
        runTool(QStringLiteral("/usr/bin/zip"),
                {"-q", "-r", "-" + level, files.path(level + ".zip"), "docs", "a.txt"},
                files.path(QStringLiteral("sample")));
    QList<std::pair<QString, QByteArray>> zips{
        {"dos.zip", LegacyArchives::zip({{"\x84\\"}, {"\x84\\\x81.txt", "umlaut"}})},
        {"ntfs.zip",
         LegacyArchives::zip({{QByteArray("ä\\ü.txt"), "umlaut", true}}, LegacyArchives::Host{11})}};
    zips += ZipBytes::readByUnzipOnly(files.readFile("0.zip"), files.readFile("6.zip"));
    for (const auto& [name, bytes] : zips) {
        SCOPED_TRACE(name.toStdString());
        const bool windows = name == "dos.zip" || name == "ntfs.zip";
        const QString file = windows ? QStringLiteral(u"ä/ü.txt") : QStringLiteral("docs/readme.txt");
        const QByteArray contents = windows ? "umlaut" : "readme";
        ArchivePreviewWindowModel& browser = openReal(files.writeFile(name, bytes));
        ASSERT_TRUE(waitUntilListed(browser));
        EXPECT_EQ(paths(browser.filteredEntries()),
                  (windows ? QStringList{QStringLiteral(u"ä/")} : QStringList{"docs/", "a.txt"}));
        EXPECT_EQ(previewed(browser, file), contents);
        browser.extractSelected();
        ASSERT_TRUE(waitFor([&] { return closed; })) << browser.statusMessage().toStdString();
        // The selection's folder is named after the file's last path segment plus " 提取".
        const QString selection = file.section('/', -1) + QStringLiteral(u" 提取");
        EXPECT_EQ(files.readFile(selection + '/' + file), contents);
        // It is removed, so the folder name is free again for the next archive.
        QDir(files.path(selection)).removeRecursively();
        browser.extractAll();
        ASSERT_TRUE(waitUntilListed(browser));
        // Extracting everything makes a folder named after the archive without its suffix, such as
        // "dos".
        EXPECT_EQ(files.readFile(QFileInfo(name).completeBaseName() + '/' + file), contents);
    }
}

// A ZIP from a Unix host whose names are code page 437 bytes: no decoding applies, yet every entry is
// a row of its own under a readable name, previews, and extracts under its bytes.
TEST_F(RealArchiveTest, NamesWithoutADecodingEachHaveAReadableRow) {
    QList<LegacyArchives::Item> items;
    for (int index = 0; index < 16; ++index) {
        QByteArray name;
        // Each name is 16 consecutive bytes from 0x80. Index 0 gives 0x80–0x8F and index 7 ends at
        // 0xFF, so the eight names cover every high byte. The other eight names are plain ASCII.
        for (int byte = 0; byte < 16; ++byte) name += char(0x80 + 16 * index + byte);
        items.emplaceBack(index < 8 ? name : QByteArray("plain-" + QByteArray::number(index) + ".txt"),
                          "data " + QByteArray::number(index));
    }
    ArchivePreviewWindowModel& browser = openReal(
        files.writeFile(QStringLiteral("cp437.zip"), LegacyArchives::zip(items, LegacyArchives::Host::unix)));
    ASSERT_TRUE(waitUntilListed(browser));
    QStringList rows = paths(browser.filteredEntries());
    // Sixteen distinct rows, so no two byte names fold into one row.
    ASSERT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 16) << rows.join(u' ').toStdString();
    EXPECT_FALSE(rows.join(QString()).contains(QChar::ReplacementCharacter)) << rows.join(u' ').toStdString();
    // Only the rows from high-byte names are kept for the previews.
    rows.removeIf([](const QString& row) { return row.startsWith(QStringLiteral("plain-")); });
    QSet<QByteArray> previews;
    for (const QString& row : rows) previews << previewed(browser, row);
    EXPECT_EQ(previews, (QSet<QByteArray>{"data 0", "data 1", "data 2", "data 3", "data 4", "data 5",
                                          "data 6", "data 7"}));
    // The row previewed last is selected.
    const QByteArray name = items[previewed(browser, rows.last()).mid(5).toInt()].name;
    browser.extractSelected();
    ASSERT_TRUE(waitFor([&] { return closed; })) << browser.statusMessage().toStdString();
    const QString folder = files.path(rows.last() + QStringLiteral(u" 提取"));
    // The item extracted to disk keeps the raw bytes of its name.
    EXPECT_EQ(LegacyArchives::diskNames(folder), QList<QByteArray>{name});
    // Qt cannot name the item to remove it with the temporary folder.
    std::filesystem::remove_all(QFile::encodeName(folder).toStdString());
}

// Names that say "encrypted" or "passwords" ask for no password: a set missing a volume, or an archive
// that is gone, says what is wrong.
TEST_F(RealArchiveTest, AMissingVolumeOrArchiveIsNoPasswordProblem) {
    // 70000 bytes stored (-mx0) in 16 KB volumes need five volumes: four full ones and a fifth of
    // about 4.5 KB.
    files.writeFile(QStringLiteral("volumes/backup.bin"), QByteArray(70000, 'x'));
    // The names "encrypted-backup" and "passwords" hold words about encryption, yet must not lead
    // to a password prompt.
    const QString set = files.path(QStringLiteral("volumes/encrypted-backup.7z"));
    const QString cut = files.path(QStringLiteral("volumes/cut.7z"));
    // Stored, so five volumes; without its last one 7-Zip says only that the archive ends early.
    for (const QString& archive : {set, cut})
        runTool(QStringLiteral("/usr/bin/7zz"), {"a", "-v16k", "-mx0", archive, "backup.bin"},
                files.path(QStringLiteral("volumes")));
    // One set loses a middle volume and the other its last.
    ASSERT_TRUE(QFile::remove(set + QStringLiteral(".003")) && QFile::remove(cut + QStringLiteral(".005")));
    const QString gone = files.makeFolder(QStringLiteral("passwords")) + QStringLiteral("/gone.7z");
    const struct {
        QString archive;
        QString status;
    } cases[] = {
        {set + QStringLiteral(".001"), QStringLiteral(u"无法读取压缩包：缺少分卷：encrypted-backup.7z.003")},
        {cut + QStringLiteral(".002"), QStringLiteral(u"无法读取压缩包：缺少分卷：cut.7z.005")},
        {gone, QStringLiteral(u"无法读取压缩包：文件不存在：") + gone},
    };
    for (const auto& testCase : cases) {
        ArchivePreviewWindowModel& browser = openReal(testCase.archive);
        ASSERT_TRUE(waitUntilListed(browser));
        EXPECT_EQ(browser.statusMessage(), testCase.status);
        EXPECT_FALSE(browser.passwordPrompt());
    }
}

// An archive renamed while its window is open is not edited, and the deletion makes none in its place.
TEST_F(RealArchiveTest, AnArchiveMovedSinceItsListingIsNotEdited) {
    const QString archive = sevenZip(QStringLiteral("m.7z"));
    ArchivePreviewWindowModel& browser = openReal(archive);
    ASSERT_TRUE(waitUntilListed(browser));
    // The archive is renamed after it was listed and before the edit.
    ASSERT_TRUE(QFile::rename(archive, files.path(QStringLiteral("renamed.7z"))));
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.deleteSelected();
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_EQ(browser.statusMessage(), u"删除失败：压缩包已被移动或替换，请重新打开后再试。"_qs);
    // The failed deletion did not create a file at the old path.
    EXPECT_FALSE(QFileInfo::exists(archive));
}

// 7-Zip follows "Is not archive" with "errno=1": still not an archive, no permission problem.
TEST_F(RealArchiveTest, AddingToAFileThatIsNoArchiveSaysSo) {
    const QString archive = files.writeFile(QStringLiteral("notes.zip"), "plain text");
    ArchivePreviewWindowModel& browser = openReal(archive);
    ASSERT_TRUE(waitUntilListed(browser));
    platform->itemsToAdd = QStringList{files.path(QStringLiteral("extra.txt"))};
    browser.addFiles();
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_EQ(browser.statusMessage(), u"添加失败："_qs + ArchiveError::corruptedArchive().message());
    // The file that is no archive is left as it was.
    EXPECT_EQ(files.readFile(QStringLiteral("notes.zip")), "plain text");
}

TEST_F(RealArchiveTest, ACompressedTarListsAndPreviewsItsFiles) {
    const QString archive = files.path(QStringLiteral("p.tar.xz"));
    // -J compresses with xz, and "--" ends the options before the paths.
    runTool(QStringLiteral("/usr/bin/tar"), {"-cJf", archive, "--", "docs", "a.txt"},
            files.path(QStringLiteral("sample")));
    ArchivePreviewWindowModel& browser = openReal(archive);
    ASSERT_TRUE(waitUntilListed(browser));
    EXPECT_EQ(paths(browser.filteredEntries()), QStringList({"docs/", "a.txt"}));
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    ASSERT_TRUE(waitFor([&] { return browser.previewFileURL().has_value(); }))
        << browser.previewMessage().toStdString();
    QFile preview(*browser.previewFileURL());
    ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
    EXPECT_EQ(preview.readAll(), "alpha");
}

// Names list as a Chinese file manager lists them: folders first, Chinese by pinyin ahead of Latin
// names (the Chinese collation's own order), numbers by value, case ignored.
TEST_F(RealArchiveTest, NamesSortByPinyinAndNumberValue) {
    const QLocale::Language language = QLocale::system().collation().language();
    // The expected order depends on the collation, so the test runs only under the C or Chinese
    // collation.
    if (language != QLocale::C && language != QLocale::Chinese) GTEST_SKIP() << "another collation locale";
    const QStringList names{QStringLiteral(u"文件10.txt"), QStringLiteral(u"上海.txt"),
                            QStringLiteral(u"b.txt"),      QStringLiteral(u"文件2.txt"),
                            QStringLiteral(u"阿里.txt"),   QStringLiteral(u"A.txt"),
                            QStringLiteral(u"北京.txt"),   QStringLiteral(u"文件1.txt")};
    for (const QString& name : names) files.writeFile(QStringLiteral("names/") + name, "x");
    // The one folder must sort ahead of every file.
    files.writeFile(QStringLiteral(u"names/资料/说明.txt"), "x");
    const QString archive = files.path(QStringLiteral("names.7z"));
    runTool(QStringLiteral("/usr/bin/7zz"), {"a", archive, "."}, files.path(QStringLiteral("names")));

    ArchivePreviewWindowModel& browser = openReal(archive);
    ASSERT_TRUE(waitUntilListed(browser));
    // The folder comes first, then the Chinese names in pinyin order, then 文件1, 2 and 10 by number
    // value, then A and b with case ignored.
    EXPECT_EQ(paths(browser.filteredEntries()),
              (QStringList{QStringLiteral(u"资料/"), QStringLiteral(u"阿里.txt"), QStringLiteral(u"北京.txt"),
                           QStringLiteral(u"上海.txt"), QStringLiteral(u"文件1.txt"),
                           QStringLiteral(u"文件2.txt"), QStringLiteral(u"文件10.txt"), "A.txt", "b.txt"}));
}

}  // namespace
