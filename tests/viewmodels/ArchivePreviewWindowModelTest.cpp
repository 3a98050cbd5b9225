/*
 * These tests drive ArchivePreviewWindowModel through BrowserFixture, whose fake services record
 * every archive operation the model asks for and let each test answer or fail it by index, counted
 * from zero in request order. A test waits for the n-th call to appear and then settles index n −
 * 1, which lets it check each step of a flow in order. The tests cover several areas: listing from
 * preloaded rows or several archives, which failures open a password prompt, and trying stored
 * passwords from the book. They also cover previews that are reused or superseded, where
 * extractions write, confirmed edits, closing windows while work runs, and a per-archive queue
 * that holds work from one window while another window's edit of the same archive runs.
 */
#include "core/base/FileSystemError.h"
#include "support/FullDisk.h"
#include "viewmodels/BrowserFixture.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>

namespace {

using Answer = FakeBrowserServices::Answer;

// Rows handed to the window when it opens count as already listed, so the status reports their
// number at once and the services are never asked for a listing.
TEST_F(BrowserFixture, PreloadedEntriesShowAtOnceWithoutAListing) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt"), row("b/")});
    browser.startInitialLoadIfNeeded();
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"已读取 2 个项目。"));
    EXPECT_EQ(services.callCount(), 0);
}

// Three archive paths produce one row each, named by file name alone; the folder "x/" in the first
// path does not appear in the row's path. Title and display name both carry the count. Picking a
// row gives a fixed message in place of a preview, and extracting a selection only points to
// extract-all. No service call is made at any point.
TEST_F(BrowserFixture, SeveralArchivesShowOneRowEachAndNoPreview) {
    ArchivePreviewWindowModel& browser =
        open({files.path("x/one.zip"), files.path("two.7z"), files.path("three.rar")});
    EXPECT_EQ(browser.entries().size(), 3);
    EXPECT_EQ(browser.entries().value(0).path, QStringLiteral("one.zip"));
    EXPECT_EQ(browser.entries().value(0).kindDescription, QStringLiteral(u"压缩包"));
    EXPECT_EQ(browser.title(), QStringLiteral(u"3 个压缩包"));
    EXPECT_EQ(browser.archiveDisplayName(), QStringLiteral(u"3 个压缩包"));
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"已读取 3 个项目。"));
    browser.setSelectedEntryID(QStringLiteral("two.7z"));
    browser.updatePreviewForSelection();
    EXPECT_EQ(browser.previewMessage(), QStringLiteral(u"多压缩包模式暂不支持文件内容预览"));
    browser.extractSelected();
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"多压缩包模式请使用“全部解压”。"));
    EXPECT_FALSE(browser.supportsArchiveEditing());
    EXPECT_EQ(services.callCount(), 0);
}

// One parameter row: the suffix of the generated test's name, the error the first listing fails
// with, the exact status line expected afterwards, and whether a password prompt must appear.
struct FailureCase {
    const char* name;
    std::exception_ptr error;
    QString status;
    bool prompts;
};

class ListingFailureTest : public BrowserFixture, public ::testing::WithParamInterface<FailureCase> {};

// The first call is the opening listing. Failing it must end loading. Only the password case opens
// a prompt, and that prompt's message must equal the status line word for word.
TEST_P(ListingFailureTest, PromptsOnlyForPasswordProblems) {
    ArchivePreviewWindowModel& browser = open({files.path("a.7z")});
    ASSERT_TRUE(waitForCall(1));
    services.fail(0, GetParam().error);
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_EQ(browser.statusMessage(), GetParam().status);
    EXPECT_EQ(browser.passwordPrompt().has_value(), GetParam().prompts);
    if (GetParam().prompts) {
        EXPECT_EQ(browser.passwordPrompt()->message, GetParam().status);
    }
}

const FailureCase kFailureCases[] = {
    // Only the password kind prompts; its own sentence heads the sheet.
    {"WrongPassword", wrongPassword(), ArchiveError::wrongPassword().message(), true},
    // Anything else is one line that says the archive could not be read, and why; words in the names
    // it holds ("encrypted", "passwords") or in another library's what() decide nothing.
    {"MissingVolume",
     std::make_exception_ptr(ArchiveError::missingVolume(QStringLiteral("encrypted-backup.7z.003"))),
     QStringLiteral(u"无法读取压缩包：缺少分卷：encrypted-backup.7z.003"), false},
    {"FileSystemProblem",
     std::make_exception_ptr(
         FileSystemError(FileSystemError::Kind::openFailed, QStringLiteral("/srv/passwords/a.7z"), {})),
     QStringLiteral(u"无法读取压缩包：无法打开文件：/srv/passwords/a.7z"), false},
    {"ForeignError", std::make_exception_ptr(std::runtime_error("Cannot open encrypted archive")),
     QStringLiteral(u"无法读取压缩包：未知错误。"), false},
    {"PermissionProblem", std::make_exception_ptr(ArchiveError::permissionDenied()),
     QStringLiteral(u"无法读取压缩包：没有足够权限访问文件或目标文件夹。"), false},
};
// The lambda turns each case's name into the generated test's suffix, e.g.
// Listing/ListingFailureTest.PromptsOnlyForPasswordProblems/ForeignError. gtest accepts such a
// suffix only when it holds letters, digits and underscores, as every name here does.
INSTANTIATE_TEST_SUITE_P(Listing, ListingFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two candidates are set up: "first" is a manual extraction entry, and "second" is remembered for
// this very archive. Together they show the book ordering the archive's own password ahead of the
// general one.
TEST_F(BrowserFixture, StoredPasswordsAreTriedOneAfterAnother) {
    const QString archive = files.path("a.7z");
    passwordBook.addManualPassword(QStringLiteral("first"), QStringLiteral("one"),
                                   ArchivePasswordBookKind::extraction);
    passwordBook.remember(QStringLiteral("second"), archive);
    ArchivePreviewWindowModel& browser = open({archive});
    ASSERT_TRUE(waitForCall(1));
    // The unencrypted listing fails with a wrong password, which should start the book lookup
    // instead of a prompt.
    services.fail(0, wrongPassword());
    ASSERT_TRUE(waitForCall(2));
    // One test run per candidate in book order, this archive's own first; the one that opened it lists.
    EXPECT_EQ(services.call(1).operation, QStringLiteral("probe"));
    // The probe receives its candidates in paths, "second" before "first", even though "first" was
    // added earlier.
    EXPECT_EQ(services.call(1).paths, QStringList({QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_TRUE(browser.isLoading());
    // The probe's answer names the candidate that worked; the model must then list again with
    // exactly that password as call 2.
    services.answer(1, Answer{{}, {QStringLiteral("first")}, {}});
    ASSERT_TRUE(waitForCall(3));
    EXPECT_EQ(services.call(2).password, QStringLiteral("first"));
    services.answer(2, Answer{{row("x.txt")}, {}, {}});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_EQ(browser.entries().size(), 1);
    // After a book-found password opens the archive, the window keeps it as its password. The
    // status line tells the user it was filled in from the book, and no prompt remains.
    EXPECT_EQ(browser.password(), QStringLiteral("first"));
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"已从密码本自动填充密码。"));
    EXPECT_FALSE(browser.passwordPrompt());
}

// With the book switched off, the stored entry is ignored. The wrong-password failure goes
// straight to a prompt with no probe call, so only one call exists, and the book's menu offers
// nothing.
TEST_F(BrowserFixture, NoStoredPasswordIsTriedWhileTheBookIsOff) {
    storeSettings([](AppSettings& settings) { settings.archivePasswordBookEnabled = false; });
    passwordBook.addManualPassword(QStringLiteral("first"), QStringLiteral("one"),
                                   ArchivePasswordBookKind::extraction);
    ArchivePreviewWindowModel& browser = open({files.path("a.7z")});
    ASSERT_TRUE(waitForCall(1));
    services.fail(0, wrongPassword());
    ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value(); }));
    EXPECT_EQ(services.callCount(), 1);
    EXPECT_TRUE(browser.passwordBookMenuEntries().isEmpty());
}

TEST_F(BrowserFixture, PromptTakesTheTrimmedPasswordAndIgnoresBlanks) {
    const QString archive = files.path("a.7z");
    ArchivePreviewWindowModel& browser = open({archive});
    ASSERT_TRUE(waitForCall(1));
    services.fail(0, wrongPassword());
    ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value(); }));
    // Whitespace alone trims to empty, so the submission is refused and the prompt stays open.
    browser.submitPromptPassword(QStringLiteral("   "));
    EXPECT_TRUE(browser.passwordPrompt());
    browser.submitPromptPassword(QStringLiteral("  secret \n"));
    EXPECT_FALSE(browser.passwordPrompt());
    ASSERT_TRUE(waitForCall(2));
    // The listing is retried with the trimmed text: "  secret \n" becomes "secret".
    EXPECT_EQ(services.call(1).password, QStringLiteral("secret"));
    services.answer(1, Answer{{row("x.txt")}, {}, {}});
    // Remembered once it decrypted an entry, not because the listing opened.
    ASSERT_TRUE(waitForCall(3));
    EXPECT_EQ(services.call(2).operation, QStringLiteral("test"));
    // The successful listing is followed by a "test" call. Until that call is answered, the book
    // must still be empty.
    EXPECT_TRUE(passwordBook.entries().isEmpty());
    services.answer(2, Answer{{}, {QStringLiteral("decrypts")}, {}});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    // Once the test reports that the password decrypts, it is stored for this archive and is its
    // only candidate.
    EXPECT_EQ(passwordBook.candidatePasswords(archive), QStringList{QStringLiteral("secret")});
}

// With auto-save off, a password typed into the window, rather than the prompt, is sent exactly as
// typed, spaces included. It is used for both the listing and the decryption test, yet the book
// stays empty even after the test succeeds.
TEST_F(BrowserFixture, TypedPasswordGoesUntrimmedAndIsRememberedOnlyWithAutoSave) {
    storeSettings([](AppSettings& settings) { settings.archivePasswordBookAutoSaveEnabled = false; });
    const QString archive = files.path("a.7z");
    ArchivePreviewWindowModel& browser = openListed({row("x.txt")});
    Q_UNUSED(archive);
    browser.setPassword(QStringLiteral(" pw "));
    browser.reload();
    ASSERT_TRUE(waitForCall(1));
    EXPECT_EQ(services.call(0).password, QStringLiteral(" pw "));
    services.answer(0, Answer{{row("x.txt")}, {}, {}});
    ASSERT_TRUE(waitForCall(2));
    EXPECT_EQ(services.call(1).password, QStringLiteral(" pw "));
    services.answer(1, Answer{{}, {QStringLiteral("decrypts")}, {}});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_TRUE(passwordBook.entries().isEmpty());
}

// A password that opened the archive but could not be saved is said on the status line, once, in one
// sentence with the success, whether typed, taken from the book's menu or tried from the book.
TEST_F(BrowserFixture, APasswordTheBookCouldNotSaveIsSaid) {
    // Each way is run in turn on one window. The expected status is that way's success sentence,
    // joined by a fixed separator to the reason the full disk gives.
    enum class Way { typed, fromMenu, fromBook };
    const struct {
        const char* name;
        Way way;
        QString success;
    } cases[] = {{"typed", Way::typed, QStringLiteral(u"已读取 1 个项目")},
                 {"from the menu", Way::fromMenu, QStringLiteral(u"已读取 1 个项目")},
                 {"from the book", Way::fromBook, QStringLiteral(u"已从密码本自动填充密码")}};
    // One window for all: one that goes waits for the work of the shared pool.
    ArchivePreviewWindowModel& browser = openListed({row("x.txt")});
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // FullDisk is scoped to one round; it is filled only after the manual entry is saved, so
        // that entry exists while the later save fails.
        FullDisk disk(defaultsFolder.path());
        const std::optional<ArchivePasswordBookEntry> entry =
            passwordBook
                .addManualPassword(QStringLiteral("pw"), QStringLiteral("label"),
                                   ArchivePasswordBookKind::extraction)
                .entry;
        ASSERT_TRUE(entry);
        // Calls accumulate across rounds in the shared window, so every index below is relative to
        // this baseline.
        const int calls = services.callCount();
        disk.fill();
        if (testCase.way == Way::fromMenu) {
            browser.applyPasswordBookEntry(*entry);
        } else {
            // The book case clears the password so that the first listing has none and fails,
            // which hands the search to the book.
            browser.setPassword(testCase.way == Way::typed ? QStringLiteral("pw") : QString());
            browser.reload();
        }
        ASSERT_TRUE(waitForCall(calls + 1));
        // The book sequence is listing refused, probe naming "pw", then listing with "pw". The
        // typed and menu sequence is a listing, followed by the decryption test that would store
        // the password.
        if (testCase.way == Way::fromBook) {
            // Refused without one; the book's password opens it and lists it.
            services.fail(calls, wrongPassword());
            ASSERT_TRUE(waitForCall(calls + 2));
            services.answer(calls + 1, Answer{{}, {QStringLiteral("pw")}, {}});
            ASSERT_TRUE(waitForCall(calls + 3));
            services.answer(calls + 2, Answer{{row("x.txt")}, {}, {}});
        } else {
            services.answer(calls, Answer{{row("x.txt")}, {}, {}});
            ASSERT_TRUE(waitForCall(calls + 2));
            services.answer(calls + 1, Answer{{}, {QStringLiteral("decrypts")}, {}});
        }
        ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
        EXPECT_EQ(browser.statusMessage(),
                  testCase.success + QStringLiteral(u"；密码未能保存：") + disk.reason());
        // Exactly one entry is expected after every round, so neither the repeated manual add of
        // "pw" nor the failed save may leave a second one.
        EXPECT_EQ(passwordBook.entries().size(), 1);
    }
}

// Cancelling the prompt must also drop the retry it was holding. After pending events are
// delivered, the single failed listing is still the only call.
TEST_F(BrowserFixture, CancellingThePromptDropsThePendingWork) {
    ArchivePreviewWindowModel& browser = open({files.path("a.7z")});
    ASSERT_TRUE(waitForCall(1));
    services.fail(0, wrongPassword());
    ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value(); }));
    browser.cancelPasswordPrompt();
    EXPECT_FALSE(browser.passwordPrompt());
    deliver();
    EXPECT_EQ(services.callCount(), 1);
}

// The written file stands in for what the preview extraction produced. The first request shows the
// loading message and makes one call.
TEST_F(BrowserFixture, APreviewIsExtractedOnceWhileItsFileExists) {
    const QString extracted = files.writeFile(QStringLiteral("preview/a.txt"), "text");
    ArchivePreviewWindowModel& browser = openListed({row("a.txt"), row("b.txt")});
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    EXPECT_TRUE(browser.isPreviewLoading());
    EXPECT_EQ(browser.previewMessage(), QStringLiteral(u"正在准备预览..."));
    ASSERT_TRUE(waitForCall(1));
    services.answer(0, Answer{{}, {extracted}, {}});
    ASSERT_TRUE(waitFor([&] { return browser.previewFileURL().has_value(); }));
    EXPECT_FALSE(browser.isPreviewLoading());
    // A second request for the same entry reuses the extracted file while it exists; the call
    // count stays one.
    browser.updatePreviewForSelection();
    EXPECT_EQ(browser.previewFileURL(), extracted);
    EXPECT_EQ(services.callCount(), 1);
    // Once the file is deleted, the next request must extract again, making a second call.
    QFile::remove(extracted);
    browser.updatePreviewForSelection();
    EXPECT_TRUE(waitForCall(2));
}

TEST_F(BrowserFixture, ASupersededPreviewPublishesNothing) {
    const QString first = files.writeFile(QStringLiteral("p/a.txt"), "a");
    const QString second = files.writeFile(QStringLiteral("p/b.txt"), "b");
    ArchivePreviewWindowModel& browser = openListed({row("a.txt"), row("b.txt")});
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    ASSERT_TRUE(waitForCall(1));
    // The first run finishes before the second is asked for, but its outcome arrives after.
    services.answer(0, Answer{{}, {first}, {}});
    // The first job's worker is finished, but its posted result has not been handled yet.
    workers.waitForDone();
    browser.setSelectedEntryID(QStringLiteral("b.txt"));
    browser.updatePreviewForSelection();
    // The result for a.txt is handled only now, after b.txt was selected, so it must be discarded:
    // no URL is shown and loading continues.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(browser.previewFileURL());
    EXPECT_TRUE(browser.isPreviewLoading());
    ASSERT_TRUE(waitForCall(2));
    // A third request cancels the second one's tool.
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    ASSERT_TRUE(waitFor([&] { return services.isCancelled(1); }));
    ASSERT_TRUE(waitForCall(3));
    // The third request (a.txt again) is answered with the file written for b.txt. This shows the
    // URL comes from the latest call's answer and not from the selected entry.
    services.answer(2, Answer{{}, {second}, {}});
    ASSERT_TRUE(waitFor([&] { return browser.previewFileURL().has_value(); }));
    EXPECT_EQ(browser.previewFileURL(), second);
}

// Reloading while a preview is being prepared stops its loading, restores the message asking for a
// file to be picked, and cancels the preview's call.
TEST_F(BrowserFixture, ReloadEndsAPreviewBeingPrepared) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    ASSERT_TRUE(waitForCall(1));
    browser.reload();
    EXPECT_FALSE(browser.isPreviewLoading());
    EXPECT_EQ(browser.previewMessage(), QStringLiteral(u"请选择一个文件进行预览"));
    EXPECT_TRUE(waitFor([&] { return services.isCancelled(0); }));
}

// Names that list without a password (a RAR's, commonly): the entry's password is sought in the book
// first, as a listing's is, and asked for only when the book's did not open it.
TEST_F(BrowserFixture, APreviewNeedingAPasswordTriesTheBookThenRepeatsAfterThePrompt) {
    passwordBook.addManualPassword(QStringLiteral("stored"), QStringLiteral("one"),
                                   ArchivePasswordBookKind::extraction);
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    ASSERT_TRUE(waitForCall(1));
    services.fail(0, wrongPassword());
    ASSERT_TRUE(waitForCall(2));
    EXPECT_EQ(services.call(1).operation, QStringLiteral("probe"));
    EXPECT_FALSE(browser.passwordPrompt());
    // The probe finds "stored". The model relists with it (call 2), then previews with it (call
    // 3).
    services.answer(1, Answer{{}, {QStringLiteral("stored")}, {}});
    ASSERT_TRUE(waitForCall(3));
    services.answer(2, Answer{{row("a.txt")}, {}, {}});  // the listing with the book's password
    ASSERT_TRUE(waitForCall(4));
    EXPECT_EQ(services.call(3).operation, QStringLiteral("preview"));
    EXPECT_EQ(services.call(3).password, QStringLiteral("stored"));
    // The book's password also fails for the entry, so now a prompt opens. The preview area shows
    // the wrong-password sentence.
    services.fail(3, wrongPassword());
    ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value(); }));
    EXPECT_EQ(browser.previewMessage(), ArchiveError::wrongPassword().message());
    // The password submitted through the prompt repeats the preview itself, not a listing.
    browser.submitPromptPassword(QStringLiteral("pw"));
    ASSERT_TRUE(waitForCall(5));
    EXPECT_EQ(services.call(4).operation, QStringLiteral("preview"));
    EXPECT_EQ(services.call(4).password, QStringLiteral("pw"));
}

// Previews, extractions and edits decide and word their failures as the listing does.
TEST_F(BrowserFixture, OtherFailuresAreWordedByTheirKind) {
    // A foreign exception whose text mentions a password must still be treated as an unknown
    // failure.
    const std::exception_ptr foreign = std::make_exception_ptr(std::runtime_error("Wrong password?"));
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    browser.updatePreviewForSelection();
    ASSERT_TRUE(waitForCall(1));
    services.fail(0, foreign);
    ASSERT_TRUE(waitFor([&] { return !browser.isPreviewLoading(); }));
    // A foreign error in a preview leaves only the bare failure word, with no reason appended.
    EXPECT_EQ(browser.previewMessage(), QStringLiteral(u"预览失败"));
    // Set so that addFiles has an item to add without asking the user.
    platform->itemsToAdd = QStringList{QStringLiteral("/tmp/new.txt")};
    const struct {
        std::function<void()> start;
        std::exception_ptr error;
        QString status;
    } cases[] = {
        {[&] { browser.extractAll(); },
         std::make_exception_ptr(ArchiveError::missingVolume(QStringLiteral("encrypted-backup.7z.003"))),
         QStringLiteral(u"缺少分卷：encrypted-backup.7z.003")},
        {[&] { browser.extractSelected(); }, foreign, QStringLiteral(u"解压失败")},
        {[&] { browser.addFiles(); }, foreign, QStringLiteral(u"添加失败")},
        {[&] { browser.deleteSelected(); }, foreign, QStringLiteral(u"删除失败")},
        {[&] { browser.deleteSelected(); },
         std::make_exception_ptr(
             ArchiveError::commandFailed(QStringLiteral(u"压缩包内路径不安全，无法删除：../x"))),
         QStringLiteral(u"删除失败：压缩包内路径不安全，无法删除：../x")},
        // Last: the password sheet it opens stays.
        {[&] { browser.addFiles(); }, std::make_exception_ptr(ArchiveError::wrongPassword()),
         QStringLiteral(u"添加失败：密码错误或压缩包需要密码。")},
    };
    // Call 0 was the preview, so case `index` starts call index + 1.
    for (int index = 0; index < int(std::size(cases)); ++index) {
        SCOPED_TRACE(cases[index].status.toStdString());
        // No case before the last may leave a prompt open: only the wrong-password failure opens
        // one.
        EXPECT_FALSE(browser.passwordPrompt());
        cases[index].start();
        ASSERT_TRUE(waitForCall(index + 2));
        services.fail(index + 1, cases[index].error);
        ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
        EXPECT_EQ(browser.statusMessage(), cases[index].status);
    }
    // An edit's failure is said in a warning too, but for the password it asks for.
    EXPECT_EQ(platform->failures,
              QStringList({QStringLiteral(u"添加失败"), QStringLiteral(u"删除失败"),
                           QStringLiteral(u"删除失败：压缩包内路径不安全，无法删除：../x")}));
    ASSERT_TRUE(browser.passwordPrompt());
    EXPECT_EQ(browser.passwordPrompt()->message, QStringLiteral(u"添加失败：密码错误或压缩包需要密码。"));
    browser.submitPromptPassword(QStringLiteral("pw"));
    // Submitting the prompt repeats the failed add, now with the given password.
    ASSERT_TRUE(waitForCall(int(std::size(cases)) + 2));
    EXPECT_EQ(services.call(int(std::size(cases)) + 1).operation, QStringLiteral("add"));
    EXPECT_EQ(services.call(int(std::size(cases)) + 1).password, QStringLiteral("pw"));
}

// The occupied folder "readme.txt 提取" forces the destination to take the next free name with " 1".
// That name is built from the entry's file name, not its inner path docs/, and sits beside the
// archive.
TEST_F(BrowserFixture, ExtractingASelectionPicksAFreeFolderBesideTheArchive) {
    files.makeFolder(QStringLiteral("readme.txt 提取"));
    ArchivePreviewWindowModel& browser = openListed({row("docs/readme.txt")});
    int closed = 0;
    // As the window does: it asks the model first, which asks the user only while work runs.
    browser.closeWindow = [&] { closed += browser.mayCloseWindow(); };
    browser.setSelectedEntryID(QStringLiteral("docs/readme.txt"));
    ASSERT_TRUE(browser.canExtractSelected());
    browser.extractSelected();
    // While the extraction runs, another extraction of the selection is not offered.
    EXPECT_FALSE(browser.canExtractSelected());
    ASSERT_TRUE(waitForCall(1));
    EXPECT_EQ(services.call(0).destination, files.path(QStringLiteral("readme.txt 提取 1")));
    services.answer(0, Answer{{}, {services.call(0).destination + QStringLiteral("/readme.txt")}, {}});
    // On success the model calls closeWindow. mayCloseWindow answers true without any confirmation
    // because the work has ended, so closed reaches one.
    ASSERT_TRUE(waitFor([&] { return closed == 1; }));
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"已提取：docs/readme.txt"));
    // The extracted file is revealed, and no confirmation was ever asked.
    EXPECT_EQ(platform->revealed.value(0),
              QStringList{services.call(0).destination + QStringLiteral("/readme.txt")});
    EXPECT_TRUE(platform->confirmations.isEmpty());
}

TEST_F(BrowserFixture, ExtractAllWritesBesideTheArchiveUnlessADefaultIsSet) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    int closed = 0;
    // Closing would ask the user while work still runs: a finished extraction is not running.
    browser.closeWindow = [&] { closed += !browser.isWorkRunning(); };
    browser.extractAll();
    ASSERT_TRUE(waitForCall(1));
    // With no default location set, extract-all writes into the archive's own folder.
    EXPECT_EQ(services.call(0).destination, files.root());
    services.answer(0, Answer{{}, {files.path(QStringLiteral("a")), files.path(QStringLiteral("b"))}, {}});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    // The status names the items produced, by their last path components, joined by ", ".
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"解压完成：a, b"));
    storeSettings(
        [](AppSettings& settings) { settings.defaultExtractLocationPath = QStringLiteral("/srv/out"); });
    browser.extractAll();
    ASSERT_TRUE(waitForCall(2));
    EXPECT_EQ(services.call(1).destination, QStringLiteral("/srv/out"));
    // The extraction to the default location fails with a wrong password. The prompt's retry is
    // another "extract", and it counts as a second successful extraction.
    services.fail(1, wrongPassword());
    ASSERT_TRUE(waitFor([&] { return browser.passwordPrompt().has_value(); }));
    browser.submitPromptPassword(QStringLiteral("pw"));
    ASSERT_TRUE(waitForCall(3));
    EXPECT_EQ(services.call(2).operation, QStringLiteral("extract"));
    services.answer(2, Answer{});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));

    // Both successful extractions closed the window, and each time work was no longer running.
    EXPECT_EQ(closed, 2);

    // Items that went in beside the user's under another name are counted, in a window left open to say so.
    browser.extractAll();
    ASSERT_TRUE(waitForCall(4));
    // The fourth answer field reports two items renamed to avoid name clashes. The status appends
    // that count, and the window is not closed, so closed stays at two.
    services.answer(3, Answer{{}, {QStringLiteral("/srv/out")}, {}, 2});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"解压完成：out，2 项因重名已改名"));
    EXPECT_EQ(closed, 2);
}

// A RAR opened with preloaded rows refuses addFiles with a message naming ZIP and 7Z, and no call
// is made.
TEST_F(BrowserFixture, NoEditingOfARar) {
    ArchivePreviewWindowModel& rar = open({files.path("a.rar")}, QList<ArchivePreviewEntry>{row("x.txt")});
    rar.addFiles();
    EXPECT_EQ(rar.statusMessage(), QStringLiteral(u"当前仅支持向 ZIP / 7Z 压缩包添加文件。"));
    EXPECT_EQ(services.callCount(), 0);
}

TEST_F(BrowserFixture, EditingNeedsAConfirmation) {
    ArchivePreviewWindowModel& browser = openListed({row("x.txt")});
    // Deleting without a selection only asks for one.
    browser.deleteSelected();
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"请选择要删除的条目。"));
    browser.setSelectedEntryID(QStringLiteral("x.txt"));
    platform->confirmsDeletion = false;
    browser.deleteSelected();
    // The platform records a confirmation as title and text joined by "|". The text names the
    // archive and lists the selected paths.
    EXPECT_EQ(platform->confirmations.value(0),
              QStringLiteral(u"确认从压缩包中删除？|将从 a.zip 删除：\nx.txt"));
    // A declined deletion makes no call and leaves the same status as an empty selection.
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"请选择要删除的条目。"));
    platform->confirmsDeletion = true;
    browser.deleteSelected();
    ASSERT_TRUE(waitForCall(1));
    EXPECT_EQ(services.call(0).paths, QStringList{QStringLiteral("x.txt")});
    // No password was set or found, so the delete goes out with none rather than an empty one.
    EXPECT_EQ(services.call(0).password, std::nullopt);
    services.answer(0, Answer{});
    // A successful delete triggers a fresh listing and clears the selection, so a stale row stays
    // unselected.
    ASSERT_TRUE(waitForCall(2));  // listed again
    EXPECT_EQ(services.call(1).operation, QStringLiteral("list"));
    EXPECT_FALSE(browser.selectedEntryID());
    platform->itemsToAdd = QStringList{QStringLiteral("/tmp/one"), QStringLiteral("/tmp/two")};
    services.answer(1, Answer{{row("x.txt")}, {}, {}});
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    browser.addFiles();
    // The add status counts the items the platform supplied, here two.
    EXPECT_EQ(browser.statusMessage(), QStringLiteral(u"正在添加 2 个项目..."));
    ASSERT_TRUE(waitForCall(3));
    services.fail(2, std::make_exception_ptr(ArchiveError::compressFailed(QStringLiteral("disk full"))));
    ASSERT_TRUE(waitFor([&] { return !browser.isLoading(); }));
    // A compression failure is shown as the error's own message, with no prefix.
    EXPECT_EQ(browser.statusMessage(), ArchiveError::compressFailed(QStringLiteral("disk full")).message());
    // The platform's add dialog was started from the archive's path.
    EXPECT_EQ(platform->addingStartedFrom, QStringList{files.path(QStringLiteral("a.zip"))});
}

// An item added under the name of an entry at the top level replaces it: only after "替换".
TEST_F(BrowserFixture, AddingOverSameNamedEntriesAsksFirst) {
    ArchivePreviewWindowModel& browser = openListed({row("x.txt"), row("docs/readme.txt")});
    browser.setPassword(QStringLiteral("pw"));  // the one that opened it
    platform->itemsToAdd = QStringList{QStringLiteral("/tmp/x.txt"), QStringLiteral("/tmp/docs"),
                                       QStringLiteral("/tmp/new.txt")};
    platform->confirmsReplacement = false;
    browser.addFiles();
    // Two items clash: x.txt matches a top-level file, and docs matches the top-level folder of
    // docs/readme.txt. new.txt does not clash, so the question counts two.
    EXPECT_EQ(platform->confirmations, QStringList{QStringLiteral(u"压缩包中已有 2 个同名项目，是否替换？")});
    deliver();
    // Declining replacement starts nothing, even after pending events are delivered, and leaves
    // the window idle.
    EXPECT_EQ(services.callCount(), 0);
    EXPECT_FALSE(browser.isLoading());
    platform->confirmsReplacement = true;
    browser.addFiles();
    ASSERT_TRUE(waitForCall(1));
    EXPECT_EQ(services.call(0).operation, QStringLiteral("add"));
    // The edit carries the window's password, the one that opened the archive.
    EXPECT_EQ(services.call(0).password, QStringLiteral("pw"));
}

// Here the window object is destroyed and the fixture drops its owning pointer while an extraction
// runs. The model must stay alive until the work ends and then be deleted.
TEST_F(BrowserFixture, WorkRunningWhenTheWindowGoesKeepsTheModelUntilItEnds) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    QPointer<ArchivePreviewWindowModel> alive(&browser);
    auto window = std::make_unique<QObject>();
    QPointer<QObject> guardedWindow(window.get());
    bool reachedClosedWindow = false;
    // The callback checks a guarded pointer, so it can only record a call made while the window
    // still exists.
    browser.closeWindow = [guardedWindow, &reachedClosedWindow] {
        if (guardedWindow) reachedClosedWindow = true;
    };
    browser.extractAll();
    ASSERT_TRUE(waitForCall(1));
    window.reset();
    sharedModel().reset();
    // Any deleteLater requests posted so far are processed now; the model must survive them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive);
    services.answer(0, Answer{{}, {files.path(QStringLiteral("a"))}, {}});
    ASSERT_TRUE(waitFor([&] { return alive.isNull(); }));
    // Whether closeWindow runs or not, it never reaches the destroyed window. The extraction still
    // ends by revealing its output.
    EXPECT_FALSE(reachedClosedWindow);
    EXPECT_EQ(platform->revealed.size(), 1);  // the extraction still finished
}

// Closing the window during an extraction or an edit asks first, then stops the work; a listing stops
// without a question.
TEST_F(BrowserFixture, ClosingTheWindowAsksWhileFilesChangeAndStopsTheWork) {
    // One start extracts and one deletes; both change files, so closing must ask first.
    const std::function<void(ArchivePreviewWindowModel&)> starts[] = {
        [](ArchivePreviewWindowModel& browser) { browser.extractAll(); },
        [](ArchivePreviewWindowModel& browser) {
            browser.setSelectedEntryID(QStringLiteral("x.txt"));
            browser.deleteSelected();
        },
    };
    for (const auto& start : starts) {
        ArchivePreviewWindowModel& browser = openListed({row("x.txt")});
        int closed = 0;
        browser.closeWindow = [&closed] { ++closed; };
        const int call = services.callCount();
        start(browser);
        ASSERT_TRUE(waitForCall(call + 1));
        platform->confirmations.clear();
        platform->confirmsClosing = false;
        // Declining the question keeps the window, records exactly one question, and leaves the
        // call running.
        EXPECT_FALSE(browser.mayCloseWindow());
        EXPECT_EQ(platform->confirmations,
                  QStringList{QStringLiteral(u"还有任务正在进行，关闭窗口会停止它。确定关闭吗？")});
        EXPECT_FALSE(services.isCancelled(call));
        platform->confirmsClosing = true;
        // Accepting closes the window once and cancels the running call.
        EXPECT_TRUE(browser.mayCloseWindow());
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(services.isCancelled(call));
        deliver();
        // Gone before the next one works: its runner would wait for the shared pool.
        sharedModel().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const int call = services.callCount();
    // A listing is closed without any question, and its call is cancelled.
    ArchivePreviewWindowModel& listing = open({files.path(QStringLiteral("b.zip"))});
    ASSERT_TRUE(waitForCall(call + 1));
    platform->confirmations.clear();
    EXPECT_TRUE(listing.mayCloseWindow());
    EXPECT_TRUE(platform->confirmations.isEmpty());
    EXPECT_TRUE(services.isCancelled(call));
}

// The status a window shows while its work waits for another window's edit on the same archive.
const QString kWaiting = QStringLiteral(u"正在等待此压缩包的其他操作完成...");

// Work asked for in a second window while the first window's edit of the same archive runs: it waits,
// saying so, starts once the edit has ended, and then every window lists the archive as it is.
TEST_F(BrowserFixture, WorkOnAnArchiveWaitsForAnotherWindowsEdit) {
    // Each case names what the second window asks for, the operation name its call must carry, and
    // the status it shows once running.
    const struct {
        const char* name;
        std::function<void(ArchivePreviewWindowModel&)> ask;
        QString operation;
        QString running;
    } cases[] = {
        {"add", [](ArchivePreviewWindowModel& second) { second.addFiles(); }, "add",
         u"正在添加 1 个项目..."_qs},
        {"extractSelected",
         [](ArchivePreviewWindowModel& second) {
             second.setSelectedEntryID(QStringLiteral("y.txt"));
             second.extractSelected();
         },
         "extractEntries", u"正在提取：y.txt"_qs},
        {"extractAll", [](ArchivePreviewWindowModel& second) { second.extractAll(); }, "extract",
         u"正在解压到当前位置..."_qs},
        {"reload", [](ArchivePreviewWindowModel& second) { second.reload(); }, "list",
         u"正在读取压缩包内容..."_qs},
    };
    platform->itemsToAdd = QStringList{QStringLiteral("/tmp/new.txt")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = services.callCount();
        ArchivePreviewWindowModel& first = openListed({row("x.txt"), row("y.txt")});
        // A second model on the same a.zip and the same worker pool shares the first window's
        // queue for that archive.
        auto second = ArchivePreviewWindowModel::create({files.path(QStringLiteral("a.zip"))}, services,
                                                        settingsStore, passwordBook, platform,
                                                        QList{row("x.txt"), row("y.txt")}, &workers);
        first.setSelectedEntryID(QStringLiteral("x.txt"));
        first.deleteSelected();
        ASSERT_TRUE(waitForCall(before + 1));
        c.ask(*second);
        // While the first window's delete runs, the second window's request makes no call. It
        // shows the waiting status and counts as loading.
        EXPECT_EQ(second->statusMessage(), kWaiting);
        EXPECT_TRUE(second->isLoading());
        EXPECT_EQ(services.callCount(), before + 1);
        // Answering the delete releases the queue.
        services.answer(before, Answer{});

        // The second window's work starts from the edited archive; the first lists it after that work
        // when the work edits, beside it when it only reads (so either listing may be asked first).
        const auto asked = [&] {
            for (int index = before + 1; index < services.callCount(); ++index)
                if (services.call(index).operation == c.operation) return true;
            return false;
        };
        ASSERT_TRUE(waitFor([&] { return asked() && second->statusMessage() == c.running; }))
            << second->statusMessage().toStdString();
        // An add is itself an edit, so the first window's relisting waits behind it. Only the
        // delete and the add have been asked for so far.
        if (c.operation == QStringLiteral("add")) {
            EXPECT_EQ(first.statusMessage(), kWaiting) << "its listing waits for the second edit";
            EXPECT_EQ(services.callCount(), before + 2);
        }
        // Answered until both windows have listed the archive as it is now, and are idle.
        const QList<ArchivePreviewEntry> now{row("y.txt"), row("new.txt")};
        int answered = before + 1;
        int listings = 0;
        // Listings are answered with the edited contents and anything else with an extraction
        // path. The loop stops after two listings once both windows are idle.
        ASSERT_TRUE(waitFor([&] {
            for (; answered < services.callCount(); ++answered) {
                const bool listing = services.call(answered).operation == QStringLiteral("list");
                listings += listing;
                services.answer(answered, listing
                                              ? Answer{now, {}, {}}
                                              : Answer{{}, {files.path(QStringLiteral("y.txt 提取"))}, {}});
            }
            return listings == 2 && !first.isLoading() && !second->isLoading();
        }));
        deliver();
        // After both windows have listed the archive, no further listing may follow.
        EXPECT_EQ(services.callCount(), answered) << "no further listing";
        EXPECT_EQ(first.entries().size(), 2);
        EXPECT_EQ(second->entries().size(), 2);
        EXPECT_EQ(second->entries().value(1).path, QStringLiteral("new.txt"));
        second.reset();
        sharedModel().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A waiting edit and the running one stopped: closing the waiting one's window withdraws it, closing
// the running one's window ends its tool and lets the next start, and quitting (every model stopped,
// then waited for) returns without starting what waited.
TEST_F(BrowserFixture, StoppingWorkOnAnArchiveNeverLeavesTheQueueWaiting) {
    // Each kind of stop is tried on a fresh pair of windows, where the first deletes and the
    // second's add waits behind it.
    enum class Stop { waitingWindow, runningWindow, quit };
    for (const Stop stop : {Stop::waitingWindow, Stop::runningWindow, Stop::quit}) {
        SCOPED_TRACE(int(stop));
        const int before = services.callCount();
        ArchivePreviewWindowModel& first = openListed({row("x.txt")});
        auto second =
            ArchivePreviewWindowModel::create({files.path(QStringLiteral("a.zip"))}, services, settingsStore,
                                              passwordBook, platform, QList{row("x.txt")}, &workers);
        const std::weak_ptr<ArchivePreviewWindowModel> weakSecond = second;
        first.setSelectedEntryID(QStringLiteral("x.txt"));
        first.deleteSelected();
        ASSERT_TRUE(waitForCall(before + 1));
        platform->itemsToAdd = QStringList{QStringLiteral("/tmp/new.txt")};
        second->addFiles();
        ASSERT_EQ(second->statusMessage(), kWaiting);
        platform->confirmations.clear();
        if (stop == Stop::waitingWindow) {
            // Closing the waiting window asks once, because an edit was requested. After that
            // nothing runs, and the queue keeps no reference to the model.
            EXPECT_TRUE(second->mayCloseWindow());
            EXPECT_EQ(platform->confirmations.size(), 1) << "a waiting edit is asked about";
            EXPECT_FALSE(second->isWorkRunning());
            EXPECT_EQ(weakSecond.use_count(), 1) << "nothing waits in its name";
            // With the waiting add withdrawn, the end of the delete starts only the first window's
            // relisting.
            services.answer(before, Answer{});
            ASSERT_TRUE(waitForCall(before + 2));
            EXPECT_EQ(services.call(before + 1).operation, QStringLiteral("list"));
            services.answer(before + 1, Answer{{row("y.txt")}, {}, {}});
            ASSERT_TRUE(waitFor([&] { return !first.isLoading(); }));
        } else if (stop == Stop::runningWindow) {
            // Closing the running window cancels the delete. The waiting add then starts, and a
            // listing follows it.
            EXPECT_TRUE(first.mayCloseWindow());
            EXPECT_TRUE(services.isCancelled(before));
            ASSERT_TRUE(waitForCall(before + 2));
            EXPECT_EQ(services.call(before + 1).operation, QStringLiteral("add"));
            EXPECT_EQ(second->statusMessage(), QStringLiteral(u"正在添加 1 个项目..."));
            services.answer(before + 1, Answer{});
            ASSERT_TRUE(waitForCall(before + 3));
            EXPECT_EQ(services.call(before + 2).operation, QStringLiteral("list"));
            services.answer(before + 2, Answer{{row("x.txt"), row("new.txt")}, {}, {}});
            ASSERT_TRUE(waitFor([&] { return !second->isLoading(); }));
            EXPECT_EQ(second->entries().size(), 2);
        } else {
            // Every model is stopped before any is shut down. The running delete is cancelled, and
            // the waiting add never starts.
            first.stopWork();
            second->stopWork();
            first.shutDown();
            second->shutDown();
            EXPECT_TRUE(services.isCancelled(before));
        }
        deliver();
        // Expected calls are three for runningWindow (delete, add, listing), one for quit (the
        // delete alone), and two for waitingWindow (delete and listing).
        EXPECT_EQ(services.callCount(), before + (stop == Stop::runningWindow ? 3
                                                  : stop == Stop::quit        ? 1
                                                                              : 2));
        second.reset();
        sharedModel().reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Once its owner and the fixture's model are released and deferred deletes run, nothing
        // still holds the second model.
        EXPECT_TRUE(weakSecond.expired());
    }
}

}  // namespace
