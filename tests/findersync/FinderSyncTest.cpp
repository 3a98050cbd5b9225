/*
 * Tests a helper that turns a file manager's selection into one action link and hands it to the
 * desktop or to a program installed beside it. Parameterized cases check the archive-suffix rule,
 * the link's round trip through ActionUrl::read, and how the selection comes from arguments,
 * script variables or the working folder. The program tests start the built executable with fake
 * xdg-open and xdg-mime scripts first on PATH and a temporary working folder. They then check the
 * exit code, the standard error text and the runs the fakes recorded.
 */
#include "FinderSync.h"
#include "app/ActionUrl.h"
#include "platform/ToolText.h"
#include "support/FakeTool.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QUrl>

namespace {

// The name becomes the generated test's name through the lambda passed to the instantiation, and
// archives is what namesOnlyArchives must return for the whole list.
struct ExtractRuleCase {
    const char* name;
    QStringList paths;
    bool archives;
};

class ExtractRuleTest : public testing::TestWithParam<ExtractRuleCase> {};

// A list passes only when every name ends in an archive suffix, whatever its case. So
// "x.part1.rar" passes on its last suffix while "x.7z.001" fails. A trailing slash is ignored
// ("photos.zip/" passes), but a dot in a parent folder alone does not count ("a.zip/readme"
// fails).
TEST_P(ExtractRuleTest, LooksAtTheLowerCasedSuffixOfEveryName) {
    EXPECT_EQ(FinderSync::namesOnlyArchives(GetParam().paths), GetParam().archives);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExtractRuleTest,
    testing::Values(ExtractRuleCase{"UpperCaseAndSevenZip", {"/d/A.ZIP", "/d/b.7z"}, true},
                    ExtractRuleCase{"ArchiveAndPlainFile", {"/d/a.zip", "/d/notes.txt"}, false},
                    ExtractRuleCase{"RarVolumeName", {"/d/x.part1.rar"}, true},
                    ExtractRuleCase{"TarGz", {"/d/x.TAR.GZ", "/d/y.tgz"}, true},
                    ExtractRuleCase{"SevenZipVolume", {"/d/x.7z.001"}, false},
                    ExtractRuleCase{"Text", {"/d/notes.txt"}, false},
                    ExtractRuleCase{"FolderNamedLikeAnArchive", {"/d/photos.zip/"}, true},
                    ExtractRuleCase{"NoExtension", {"/d/zip"}, false},
                    ExtractRuleCase{"DotInFolderOnly", {"/d/a.zip/readme"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The link is built and then read back, and the test needs every path to come back equal,
// including names with characters that carry meaning in a URL.
TEST(FinderSyncActionUrl, EveryNameComesBackUnchangedThroughVelmorasReader) {
    // A GBK name (not UTF-8) goes as its own bytes.
    const QString gbk = "/tmp/" + ToolText::escapedName("\xD6\xD0\xCE\xC4") + ".zip";
    // "a&path=b.zip" would read back as two paths, and "#" or "?" would cut the query, unless each
    // is percent-encoded inside its path item.
    const QStringList paths = {"/tmp/with space.zip", "/tmp/中文 文件.7z", "/tmp/%41.zip", "/tmp/a+b.zip",
                               "/tmp/a&path=b.zip",   "/tmp/x#y.rar",      "/tmp/q?.zip",  "/tmp/100%", gbk};
    const QString text = FinderSync::actionUrl("extract", paths);
    // The path items are the link's last part, and the non-UTF-8 name is encoded byte by byte, not
    // converted to UTF-8 first.
    EXPECT_TRUE(text.endsWith("path=%2Ftmp%2F%D6%D0%CE%C4.zip")) << text.toStdString();
    // StrictMode rejects any character left unescaped, so this fails if a space or non-ASCII
    // character stays raw in the text.
    EXPECT_TRUE(QUrl(text, QUrl::StrictMode).isValid());
    const std::optional<ActionUrl> read = ActionUrl::read(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->action, "extract");
    EXPECT_EQ(read->paths, paths);
}

// The environment pairs go into an empty QProcessEnvironment, so the variables of the machine
// running the test never take part.
struct SelectionCase {
    const char* name;
    QStringList arguments;
    QList<std::pair<QString, QString>> environment;
    QStringList expected;
};

class SelectionTest : public testing::TestWithParam<SelectionCase> {};

// "/work/dir" is the working folder: relative arguments are joined to it, and it is the answer
// when no other source names anything.
TEST_P(SelectionTest, ArgumentsThenScriptVariablesThenTheFolder) {
    QProcessEnvironment environment;
    for (const auto& [name, value] : GetParam().environment) environment.insert(name, value);
    EXPECT_EQ(FinderSync::currentSelection(GetParam().arguments, environment, "/work/dir"),
              GetParam().expected);
}

// Arguments win over every variable, and ".." is collapsed: "../b c.txt" becomes "/work/b c.txt".
// Variable lines split on newlines with the empty last line dropped. The second variable is read
// only when the first is empty. A folder URI counts only when it is file: and is percent-decoded,
// and otherwise the working folder is used. Doubled slashes collapse, but a trailing slash stays.
INSTANTIATE_TEST_SUITE_P(
    Sources, SelectionTest,
    testing::Values(SelectionCase{"RelativeAndAbsoluteArguments",
                                  {"a.zip", "../b c.txt", "/x/y"},
                                  {},
                                  {"/work/dir/a.zip", "/work/b c.txt", "/x/y"}},
                    SelectionCase{"ArgumentsWinOverScriptVariables",
                                  {"a.zip"},
                                  {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", "/n/1\n"}},
                                  {"/work/dir/a.zip"}},
                    SelectionCase{"NautilusLines",
                                  {},
                                  {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", "/n/one two\n/n/三.7z\n"},
                                   {"CAJA_SCRIPT_SELECTED_FILE_PATHS", "/c/1\n"}},
                                  {"/n/one two", "/n/三.7z"}},
                    SelectionCase{"CajaWhenNautilusIsEmpty",
                                  {},
                                  {{"NAUTILUS_SCRIPT_SELECTED_FILE_PATHS", ""},
                                   {"CAJA_SCRIPT_SELECTED_FILE_PATHS", "/c/1\n/c/2"}},
                                  {"/c/1", "/c/2"}},
                    SelectionCase{"ScriptFolder",
                                  {},
                                  {{"NAUTILUS_SCRIPT_CURRENT_URI", "file:///home/u/%E6%96%87%20x"}},
                                  {"/home/u/文 x"}},
                    SelectionCase{"RemoteScriptFolderFallsBackToWorkingDirectory",
                                  {},
                                  {{"CAJA_SCRIPT_CURRENT_URI", "sftp://host/home"}},
                                  {"/work/dir"}},
                    SelectionCase{"NothingAtAll", {}, {}, {"/work/dir"}},
                    // After a link to a folder the "/" names the folder.
                    SelectionCase{"TrailingSlashKept", {"linkdir/", "/x//y/", "/"}, {}, {"/work/dir/linkdir/", "/x/y/", "/"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the real executable with a fake xdg-open first on PATH, and a fake xdg-mime that names a program
// for velmora:// links.
class FinderSyncProgramTest : public testing::Test {
protected:
    // Removes the selection variables so the caller's shell cannot add files, and puts the fake
    // tools' folder first on PATH so they shadow the real ones. It runs in m_files so relative
    // names resolve there. It keeps standard error for the test and returns the exit code.
    int run(const QStringList& arguments, const QString& program = VELMORA_FINDER_SYNC_PATH) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS");
        environment.remove("CAJA_SCRIPT_SELECTED_FILE_PATHS");
        environment.insert("PATH", m_tools.root() + ":" + environment.value("PATH"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_files.root());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        m_standardError = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // Polls for up to 30 seconds instead of reading once, since the opener's run may be recorded
    // only after the helper has exited.
    QList<QStringList> waitForOpenedUrls() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !m_xdgOpen.recordedRuns().isEmpty(); }, 30000));
        return m_xdgOpen.recordedRuns();
    }

    TempTree m_tools;
    TempTree m_files;
    // Members are built in declaration order, so m_tools exists before both fakes write their
    // scripts into it. The fake xdg-mime prints the app's desktop entry as the handler for the
    // links.
    FakeTool m_xdgOpen{m_tools.root(), "xdg-open", "exit 0"};
    FakeTool m_xdgMime{m_tools.root(), "xdg-mime", "echo com.velmora.pro.desktop"};
    QString m_standardError;
};

// The relative "a b.txt" is resolved against m_files, and both paths must reach xdg-open in a
// single run as one argument.
TEST_F(FinderSyncProgramTest, CompressHandsOneUrlAsOneArgument) {
    m_files.writeFile("a b.txt", "a");
    ASSERT_EQ(run({"compress", "a b.txt", m_files.path("c+d.zip")}), 0);
    const QString expected =
        FinderSync::actionUrl("compress", {m_files.path("a b.txt"), m_files.path("c+d.zip")});
    EXPECT_EQ(waitForOpenedUrls(), QList<QStringList>{{expected}});
}

TEST_F(FinderSyncProgramTest, ExtractOfArchivesOpensTheirUrl) {
    ASSERT_EQ(run({"extract", "a.ZIP", "b.rar"}), 0);
    const QString expected = FinderSync::actionUrl("extract", {m_files.path("a.ZIP"), m_files.path("b.rar")});
    EXPECT_EQ(waitForOpenedUrls(), QList<QStringList>{{expected}});
}

// A refused extract exits 1 and names the rejected file in quotes. A missing or unknown command
// exits 2. None of these runs may reach xdg-open.
TEST_F(FinderSyncProgramTest, NothingIsOpenedWhenTheExtractRuleFailsOrTheCommandIsWrong) {
    const QString refused = QStringLiteral(u"不是 velmora 能解压的压缩包。\n");
    EXPECT_EQ(run({"extract", "a.zip", "notes.txt"}), 1);
    EXPECT_EQ(m_standardError, QStringLiteral(u"“notes.txt”") + refused);
    EXPECT_EQ(run({"extract", QStringLiteral(u"备份.tar.xz.001")}), 1);
    EXPECT_EQ(m_standardError, QStringLiteral(u"“备份.tar.xz.001”") + refused);
    EXPECT_EQ(run({"extract"}), 1);  // the working folder is not an archive
    EXPECT_TRUE(m_standardError.endsWith(refused));
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"preview", "a.zip"}), 2);
    EXPECT_TRUE(m_xdgOpen.recordedRuns().isEmpty());
}

// Without a program for the links, xdg-open would try web browsers: the velmora installed beside the
// helper gets the link, and says itself when it cannot be started.
TEST_F(FinderSyncProgramTest, WithoutAProgramForTheLinksTheVelmoraBesideGetsThem) {
    // The helper is copied into a fresh folder so the program it looks for beside itself is inside
    // that folder. The first run finds nothing there and must exit 1, naming the path it tried.
    TempTree installed;
    const QString helper = installed.path("velmoraFinderSync");
    ASSERT_TRUE(QFile::copy(VELMORA_FINDER_SYNC_PATH, helper));
    // An xdg-mime in the same tools folder that prints no handler, so the desktop has no program
    // for the links.
    const FakeTool noProgram(m_tools.root(), "xdg-mime", "exit 0");
    EXPECT_EQ(run({"extract", QStringLiteral(u"小.zip")}, helper), 1);
    EXPECT_EQ(m_standardError, QStringLiteral(u"无法启动 velmora：") + installed.path("velmora") + "\n");
    const FakeTool velmora(installed.root(), "velmora", "exit 0");
    ASSERT_EQ(run({"extract", QStringLiteral(u"小.zip")}, helper), 0);
    EXPECT_TRUE(m_standardError.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !velmora.recordedRuns().isEmpty(); }, 30000));
    EXPECT_EQ(velmora.recordedRuns(),
              QList<QStringList>{{FinderSync::actionUrl("extract", {m_files.path(QStringLiteral(u"小.zip"))})}});
    EXPECT_TRUE(m_xdgOpen.recordedRuns().isEmpty());
}

// Where the links' program is not velmora's entry, or xdg-open fails, the velmora beside the helper
// gets the link.
TEST_F(FinderSyncProgramTest, TheVelmoraBesideGetsTheLinkWhereTheDesktopWouldNotOpenIt) {
    TempTree installed;
    const QString helper = installed.path("velmoraFinderSync");
    ASSERT_TRUE(QFile::copy(VELMORA_FINDER_SYNC_PATH, helper));
    const FakeTool velmora(installed.root(), "velmora", "exit 0");
    const QString url = FinderSync::actionUrl("extract", {m_files.path("a.tar.gz")});
    // handler is the xdg-mime script and opener the xdg-open script. openerRuns is how often
    // xdg-open must have run: never when another program owns the links, and once when it exits 4
    // before the fallback.
    struct Case {
        const char* name;
        const char* handler;
        const char* opener;
        int openerRuns;
    };
    const Case cases[] = {{"another program", "echo firefox.desktop", "exit 0", 0},
                          {"failing xdg-open", "echo com.velmora.pro.desktop", "exit 4", 1}};
    for (const Case& c : cases) {
        const FakeTool handler(m_tools.root(), "xdg-mime", c.handler);
        const FakeTool opener(m_tools.root(), "xdg-open", c.opener);
        // The fake program lives across both cases, so the wait looks for a run beyond the ones
        // already recorded.
        const qsizetype before = velmora.recordedRuns().size();
        EXPECT_EQ(run({"extract", "a.tar.gz"}, helper), 0) << c.name;
        ASSERT_TRUE(QTest::qWaitFor([&] { return velmora.recordedRuns().size() > before; }, 30000)) << c.name;
        EXPECT_EQ(velmora.recordedRuns().last(), QStringList{url}) << c.name;
        EXPECT_EQ(opener.recordedRuns().size(), c.openerRuns) << c.name;
        // Deletes the opener's .argv file beside its script, because the next case checks its
        // opener count exactly.
        QFile::remove(opener.path() + ".argv");
    }
}

// An empty selection returns the message instead of trying the program, so the nonexistent path
// never matters.
TEST(FinderSyncOpen, AnEmptySelectionOpensNothing) {
    EXPECT_EQ(FinderSync::openVelmora("compress", {}, "/nonexistent/velmora"),
              QStringLiteral(u"没有选中任何文件。"));
}

}  // namespace
