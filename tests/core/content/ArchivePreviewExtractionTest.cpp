/*
 * Exercises ArchivePreviewService end to end against real zip, 7zz, rar and tar runs and against
 * scripted fake programs. Each test builds archives in the fixture's tree, then lists them,
 * previews one entry into a private folder, extracts a selection or deletes entries, and compares
 * written bytes or the ArchiveError thrown. The tree, the program set, the token and helpers such
 * as entry, failure, paths, runTool, sevenZipArchive and rarArchive come from ContentFixture.h.
 * Some tests move the process's current folder and set it back at their end. One installs a
 * ProcessRunner launch observer that it clears before its captured locals go away.
 */
#include "ContentFixture.h"
#include "core/content/PreviewToolRuns.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/run/ProcessRunner.h"
#include "support/FakePrograms.h"
#include "support/FakeTool.h"
#include "support/LegacyArchives.h"
#include "support/ZipBytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUuid>

#include <unistd.h>

namespace {

// Adds reading, one-entry preview and the expected previews location to the shared content
// fixture.
class ArchivePreviewExtractionTest : public ContentFixture {
protected:
    // Reads a whole file, giving an empty array when it cannot be opened, so a missing output
    // fails the comparison with the expected bytes rather than throwing.
    static QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Previews the entry built from path with the fixture's token; with no password given the
    // tools are asked without one.
    QString preview(const ArchivePreviewService& service, const QString& path, const QString& archive,
                    const std::optional<QString>& password = std::nullopt) {
        return service.extractedPreviewFile(entry(path), archive, password, m_token);
    }

    // The per-user previews parent under the tree's tmp folder, suffixed with the real user id
    // (uid 1000 gives a name ending in "-1000"); tests check each preview's folder sits right
    // inside it with mode 0700.
    QString previewsFolder() const { return m_tree.path("tmp/velmora-%1/velmoraPreviews").arg(::getuid()); }
};

// Accepted rows show the normalisation: backslashes become slashes, doubled slashes collapse, a
// trailing slash drops, and names that merely start or end with dots or a dash are kept. Refused
// rows hold a ".." component (even "a/.." that climbs nowhere), an absolute or home path, an empty
// or root path, or a NUL.
TEST(PreviewToolRuns, SafeRelativePaths) {
    const QList<std::pair<QString, QString>> accepted{
        {"docs\\readme.txt", "docs/readme.txt"},
        {"a//b.txt", "a/b.txt"},
        {"./a.txt", "./a.txt"},
        {"..a/b", "..a/b"},
        {"a../b/", "a../b"},
        {"-x.txt", "-x.txt"},
    };
    for (const auto& [path, safe] : accepted) EXPECT_EQ(PreviewToolRuns::safeRelativePath(path), safe);

    const QStringList refused{
        "../x",        "a/../../b", "a/..", "..\\x", "/etc/hosts", "\\etc\\hosts",
        "~/notes.txt", "~",         "",     "/",     "//",         QString::fromUtf16(u"a\0b", 3)};
    // ADD_FAILURE records an accepted path without leaving the loop, so every refused row is
    // tried.
    for (const QString& path : refused) {
        try {
            PreviewToolRuns::safeRelativePath(path);
            ADD_FAILURE() << "accepted " << path.toStdString();
        } catch (const ArchiveError& error) {
            // The refusal message ends with the path exactly as passed in, not as normalised.
            EXPECT_EQ(error, ArchiveError::extractFailed("压缩包内路径不安全，无法预览：" + path));
        }
    }
}

// Each row keeps the name its entry is stored under, whatever it holds: a line feed (which 7-Zip
// prints as "_" and unrar as it is), a "\" that Unix keeps as a character, "//", blanks at its ends or
// blanks alone, a leading byte order mark. The tools are asked for that entry exactly, and an extraction
// that writes nothing fails. An entry named "." shows as "_", and one stored as "../ka.txt" as "ka.txt",
// where extraction writes them. Names 7-Zip prints alike ("x_y_z.txt") each keep their line feeds; one
// with more forms than 7-Zip's listings may try shows as printed and takes no action.
TEST_F(ArchivePreviewExtractionTest, OddNamesAreListedPreviewedAndExtractedAsStored) {
    // Four names that 7-Zip lists alike as "x_y_z.txt", each with its own content, so a mix-up
    // between them shows as wrong bytes.
    const QList<std::pair<QString, QByteArray>> lineFeeds{
        {"x\ny_z.txt", "first"}, {"x_y\nz.txt", "second"}, {"x_y_z.txt", "none"}, {"x\ny\nz.txt", "both"}};
    // Five underscores plus a line feed: more places a line feed could hide than the listing can
    // tell apart, used below for the refusals.
    const QString tooMany = QStringLiteral("a_b_c_d_e\nf");
    // Host::unix makes the backslash an ordinary character of the name rather than a separator.
    const QString zip =
        m_tree.writeFile("odd.zip", LegacyArchives::zip({{"a\nb.txt", "newline"},
                                                         {"docs\\readme.txt", "backslash"},
                                                         {"a//b.txt", "doubled"},
                                                         {"snake_case.txt", "snake"},
                                                         {".", "dot"},
                                                         {"../ka.txt", "climbed"},
                                                         {QByteArray("\xEF\xBB\xBF") + "bom.txt", "bom"},
                                                         {"x\ny_z.txt", "first"},
                                                         {"x_y\nz.txt", "second"},
                                                         {"x_y_z.txt", "none"},
                                                         {"x\ny\nz.txt", "both"},
                                                         {tooMany.toUtf8(), "many"}},
                                                        LegacyArchives::Host::unix));
    // The byte order mark decoded to U+FEFF, the form the listing is expected to show.
    const QString bom = QChar(0xFEFF) + QStringLiteral("bom.txt");
    const QList<std::pair<QString, QByteArray>> blanks{
        {"trailing space ", "trailing"}, {" ", "blank"}, {" lead.txt", "lead"}, {bom, "bom"}};
    // Blank-edged names and the BOM name go into the 7z, RAR and TAR sources only; the ZIP builder
    // above holds its own set.
    for (const auto& [name, data] : blanks) m_tree.writeFile("odd/" + name, data);
    // A ZIP only unzip reads (7-Zip finds no archive after 4 KiB of zeros), whose comment and names
    // hold unzip's words: only its own lines are read for them.
    const QList<std::pair<QString, QByteArray>> words{
        {"x  incorrect password", "password"}, {"disk full", "full"}, {"x\\y", "backslash"}};
    QStringList wordNames;
    for (const auto& [name, data] : words)
        wordNames << QFileInfo(m_tree.writeFile("words/" + name, data)).fileName();
    runTool("/usr/bin/zip", QStringList{"-q", m_tree.path("words.zip")} + wordNames, m_tree.path("words"));
    const QByteArray comment = "incorrect password";
    // Four KiB of zeros ahead of the ZIP keep 7-Zip from finding it, while unzip still reads it.
    QByteArray stub = QByteArray(4096, '\0') + m_tree.readFile("words.zip");
    // The end record's last two bytes are its little-endian comment length; zip wrote none, so
    // setting the low byte to 18, the size of "incorrect password", makes the appended text the
    // archive comment.
    stub[stub.size() - 2] = char(comment.size());  // the end record's comment length
    const QString unzipOnly = m_tree.writeFile("unzip-only.zip", stub + comment);
    m_tree.writeFile("odd/nl\nname", "newline");
    m_tree.writeFile("odd/back\\slash", "backslash");
    m_tree.writeFile("odd/snake_case.txt", "snake");
    for (const auto& [name, data] : lineFeeds) m_tree.writeFile("odd/" + name, data);
    // Archives the whole odd folder, so the 7z and RAR hold every file written there, blanks and
    // line-feed names included.
    runTool("/usr/bin/7zz", {"a", "-bd", m_tree.path("odd.7z"), "."}, m_tree.path("odd"));
    runTool("/usr/bin/rar", {"a", "-idq", m_tree.path("odd.rar"), "."}, m_tree.path("odd"));
    QStringList tarred{"--", "nl\nname", "back\\slash", "snake_case.txt"};
    for (const auto& named : blanks + lineFeeds) tarred << named.first;
    // "--" keeps tar from reading any following name as an option.
    runTool("/usr/bin/tar", QStringList{"-cf", m_tree.path("odd.tar")} + tarred, m_tree.path("odd"));
    // Expected when a tool reports success yet writes nothing for a name the archive lacks.
    const ArchiveError notWritten = ArchiveError::extractFailed("未能提取压缩包内文件：missing.txt");
    // One row per archive: the names its listing must show with their stored bytes, and the error
    // expected for a missing entry, or none to skip that check.
    const struct {
        QString archive;
        QList<std::pair<QString, QByteArray>> names;
        std::optional<ArchiveError> nothingExtracted;  // for a name the archive does not hold
    } archives[] = {
        {zip,
         QList<std::pair<QString, QByteArray>>{{"a\nb.txt", "newline"},
                                               {"docs\\readme.txt", "backslash"},
                                               {"a//b.txt", "doubled"},
                                               {"snake_case.txt", "snake"},
                                               {"_", "dot"},
                                               {"ka.txt", "climbed"},
                                               {bom, "bom"},
                                               {tooMany, "many"}} +
             lineFeeds,
         notWritten},
        {m_tree.path("odd.7z"),
         QList<std::pair<QString, QByteArray>>{
             {"nl\nname", "newline"}, {"back\\slash", "backslash"}, {"snake_case.txt", "snake"}} +
             blanks + lineFeeds,
         notWritten},
        {m_tree.path("odd.rar"),
         QList<std::pair<QString, QByteArray>>{
             {"nl\nname", "newline"}, {"back\\slash", "backslash"}, {"snake_case.txt", "snake"}} +
             blanks + lineFeeds,
         ArchiveError::noFiles()},  // unrar says so itself
        {m_tree.path("odd.tar"),
         QList<std::pair<QString, QByteArray>>{
             {"nl\nname", "newline"}, {"back\\slash", "backslash"}, {"snake_case.txt", "snake"}} +
             blanks + lineFeeds,
         std::nullopt},
        {unzipOnly, words, std::nullopt},
    };
    const ArchivePreviewService service;
    // The ZIP reader's quick rows too.
    EXPECT_TRUE(paths(service.fastPreviewEntriesIfAvailable(zip).value_or(QList<ArchivePreviewEntry>{}))
                    .contains(bom));
    for (const auto& odd : archives) {
        const QString& archive = odd.archive;
        // Listed once per archive; each expected name is looked up by its displayed path.
        const QList<ArchivePreviewEntry> rows = service.previewEntries(archive, std::nullopt, m_token);
        // Plain references: clang 14 does not let a lambda capture a structured binding.
        for (const auto& named : odd.names) {
            const QString& name = named.first;
            const QByteArray& data = named.second;
            SCOPED_TRACE((archive + " " + name).toStdString());
            // The row is matched on the displayed path, so a listing that renders a name
            // differently fails the ASSERT below, which prints every listed path joined by "|".
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const ArchivePreviewEntry& listed) {
                return listed.path == name;
            });
            ASSERT_NE(row, rows.end()) << paths(rows).join('|').toStdString();
            // Preview and selection extraction must both write the bytes stored under that very
            // entry.
            EXPECT_EQ(contents(service.extractedPreviewFile(*row, archive, std::nullopt, m_token)), data);
            // A fresh UUID folder per entry keeps one extraction's output from satisfying
            // another's check.
            const QString destination =
                m_tree.path("out/" + QUuid::createUuid().toString(QUuid::WithoutBraces));
            const QStringList extracted =
                service.extractEntries({*row}, archive, destination, std::nullopt, m_token).outputs;
            ASSERT_EQ(extracted.size(), 1);
            EXPECT_EQ(contents(extracted.first()), data);
        }
        // TAR and the unzip-only ZIP have no expected error, so the missing-entry check is skipped
        // for them.
        if (!odd.nothingExtracted) continue;
        const QString destination = m_tree.path("out/none");
        EXPECT_EQ(failure([&] {
                      service.extractEntries({entry("missing.txt")}, archive, destination, {}, m_token);
                  }),
                  *odd.nothingExtracted);
        // A failed extraction of nothing must not leave its destination behind.
        EXPECT_FALSE(QFileInfo::exists(destination)) << "no empty folder is left for a selection of nothing";
    }
    // An archive holding only the over-ambiguous name, so its single row is the one the refusals
    // below concern.
    m_tree.writeFile("many/" + tooMany, "many");
    runTool("/usr/bin/7zz", {"a", "-bd", m_tree.path("many.7z"), "."}, m_tree.path("many"));
    const QList<ArchivePreviewEntry> unknown = service.previewEntries(m_tree.path("many.7z"), {}, m_token);
    ASSERT_EQ(paths(unknown), QStringList{"a_b_c_d_e_f"});
    // Shared start of the refusal; the preview and extraction end with their own verbs and the
    // deletion's is a commandFailed, not extractFailed.
    const QString why = QStringLiteral(u"压缩包内名称中的换行符无法确定（显示为“_”），无法");
    EXPECT_EQ(
        failure([&] { service.extractedPreviewFile(unknown.first(), m_tree.path("many.7z"), {}, m_token); }),
        ArchiveError::extractFailed(why + QStringLiteral(u"预览：a_b_c_d_e_f")));
    EXPECT_EQ(failure([&] {
                  service.extractEntries(unknown, m_tree.path("many.7z"), m_tree.path("out/many"), {},
                                         m_token);
              }),
              ArchiveError::extractFailed(why + QStringLiteral(u"提取：a_b_c_d_e_f")));
    EXPECT_EQ(failure([&] { service.deleteEntries(unknown, m_tree.path("many.7z"), {}, m_token); }),
              ArchiveError::commandFailed(why + QStringLiteral(u"删除：a_b_c_d_e_f")));
    const QString whole = m_tree.path("out/whole");
    // Whole-archive extraction through ArchiveService, not the preview service, checking the same
    // odd names there.
    const ArchiveService extraction(ArchiveService::standardExtractors(), nullptr);
    extraction.extract({unzipOnly}, whole, std::nullopt, ExtractionOptions{}, 1, m_token);
    // The unzip-only archive lands in a folder named after it, and the backslash stays part of the
    // file name.
    EXPECT_EQ(contents(whole + "/unzip-only/x\\y"), "backslash");
    // No entry of odd.7z had to be renamed on the way out, so every odd name was written as
    // stored.
    EXPECT_EQ(
        extraction.extract({m_tree.path("odd.7z")}, whole, std::nullopt, ExtractionOptions{}, 1, m_token)
            .renamedCount,
        0);
    EXPECT_EQ(contents(whole + "/odd/" + bom), "bom");
}

// A ZIP declaring 256 bytes for data that inflates to 4 MiB: 7-Zip's data error is damage, and unzip,
// which would write it all, is never asked, in an extraction, a preview and 提取 alike.
TEST_F(ArchivePreviewExtractionTest, DataInflatingPastItsDeclaredSizeIsDamage) {
    // Four MiB of one repeated byte, which compresses to very little.
    m_tree.writeFile("bomb/bomb.txt", QByteArray(4 << 20, 'A'));
    runTool("/usr/bin/zip", {"-q", m_tree.path("whole.zip"), "bomb.txt"}, m_tree.path("bomb"));
    // The same ZIP with its declared size rewritten to 256 bytes, so inflation runs far past what
    // the headers promise.
    const QString bomb =
        m_tree.writeFile("bomb.zip", ZipBytes::declaringSize(m_tree.readFile("whole.zip"), 256));
    const QString destination = m_tree.makeFolder("out");
    const ArchivePreviewService service;
    // Preview, selection extraction and whole extraction must all report damage rather than write
    // the data out.
    EXPECT_EQ(failure([&] { preview(service, "bomb.txt", bomb); }), ArchiveError::corruptedArchive());
    EXPECT_EQ(failure([&] {
                  service.extractEntries({entry("bomb.txt")}, bomb, destination + "/entry", {}, m_token);
              }),
              ArchiveError::corruptedArchive());
    EXPECT_EQ(failure([&] {
                  ArchiveService(ArchiveService::standardExtractors(), nullptr)
                      .extract({bomb}, destination, std::nullopt, ExtractionOptions{}, 1, m_token);
              }),
              ArchiveError::corruptedArchive());
    // Nothing was left, beside the archive or among the previews.
    EXPECT_TRUE(QDir(destination).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    // Scans the temporary tree for any leftover file; the stream after EXPECT_FALSE is evaluated
    // only on failure, so next() then names the first one found.
    QDirIterator written(m_tree.path("tmp"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
}

// A ZIP only unzip reads, with its warning of a comment cut short: every entry of a selection is written,
// each by a run of its own.
TEST_F(ArchivePreviewExtractionTest, ASelectionUnzipWarnsOfIsWrittenWhole) {
    m_tree.writeFile("sample/docs/readme.txt", "readme");
    m_tree.writeFile("sample/a.txt", "alpha");
    // Builds a stored (level 0) and a deflated (level 6) ZIP of the same two files for the
    // unzip-only variants.
    for (const QString level : {"0", "6"})
        runTool("/usr/bin/zip", {"-q", "-r", "-" + level, m_tree.path(level + ".zip"), "docs", "a.txt"},
                m_tree.path("sample"));
    // Yields named ZIP variants only unzip reads; the test takes the one named "comment.zip".
    const auto zips = ZipBytes::readByUnzipOnly(m_tree.readFile("0.zip"), m_tree.readFile("6.zip"));
    const auto comment = std::find_if(
        zips.begin(), zips.end(), [](const auto& zip) { return zip.first == QLatin1String("comment.zip"); });
    ASSERT_NE(comment, zips.end());
    const QString archive = m_tree.writeFile(comment->first, comment->second);
    const QString destination = m_tree.path("out");
    // Both entries of the selection must be written even though unzip warns about this archive.
    const QStringList extracted =
        ArchivePreviewService()
            .extractEntries({entry("docs/readme.txt"), entry("a.txt")}, archive, destination, {}, m_token)
            .outputs;
    EXPECT_EQ(extracted.size(), 2);
    EXPECT_EQ(contents(destination + "/docs/readme.txt"), "readme");
    EXPECT_EQ(contents(destination + "/a.txt"), "alpha");
}

// Runs over ZIP, 7z and RAR: "*.txt" must be taken as a literal name, "-x.txt" not as an option,
// and a nested entry keeps its folders.
TEST_F(ArchivePreviewExtractionTest, PreviewExtractsOneEntryIntoAPrivateFolder) {
    const ArchivePreviewService service;
    const QList<QString> archives{sevenZipArchive("s.zip", {"-tzip"}), sevenZipArchive("s.7z"),
                                  rarArchive("s.rar")};
    for (const QString& archive : archives) {
        SCOPED_TRACE(archive.toStdString());
        const QString star = preview(service, "*.txt", archive);
        EXPECT_EQ(contents(star), "star");
        // The preview folder holds the one literal entry, not every .txt the pattern would match.
        EXPECT_EQ(QDir(QFileInfo(star).path()).entryList(QDir::Files), QStringList({"*.txt"}))
            << "only the one entry, not every .txt";
        EXPECT_EQ(contents(preview(service, "-x.txt", archive)), "dash");
        const QString readme = preview(service, "docs/r.txt", archive);
        EXPECT_EQ(contents(readme), "readme");
        EXPECT_TRUE(readme.endsWith("/docs/r.txt"));
    }
    // Two previews of one entry go to distinct folders, so the second cannot overwrite the first.
    const QString first = preview(service, "a.txt", archives[0]);
    const QString second = preview(service, "a.txt", archives[0]);
    EXPECT_NE(QFileInfo(first).path(), QFileInfo(second).path());
    // section('/', 0, -2) drops the last component, giving the parent of the per-preview folder.
    EXPECT_EQ(QFileInfo(first).path().section('/', 0, -2), previewsFolder());
    EXPECT_EQ(fileMode(QFileInfo(first).path()), 0700);
    EXPECT_EQ(fileMode(previewsFolder()), 0700);
}

TEST_F(ArchivePreviewExtractionTest, PasswordsReachTheTools) {
    const ArchivePreviewService service;
    const QString zip = sevenZipArchive("p.zip", {"-tzip", "-psecret"});
    const QString rar = rarArchive("p.rar", {"-psecret"});
    // Only services built after this drop 7zz; service above keeps it.
    m_programs.remove("7zz");
    const ArchivePreviewService withoutSevenZipService(m_programs.programs());
    for (const QString& archive : {zip, rar}) {
        SCOPED_TRACE(archive.toStdString());
        EXPECT_EQ(contents(preview(service, "a.txt", archive, "secret")), "alpha");
        // A wrong password and a missing one both report wrongPassword, for ZIP and RAR alike.
        EXPECT_EQ(failure([&] { preview(service, "a.txt", archive, "wrong"); }).kind(),
                  ArchiveError::Kind::wrongPassword);
        EXPECT_EQ(failure([&] { preview(service, "a.txt", archive); }).kind(),
                  ArchiveError::Kind::wrongPassword);
    }
    // Without 7zz the ZIP still previews, and still reports a wrong password.
    EXPECT_EQ(contents(preview(withoutSevenZipService, "a.txt", zip, "secret")), "alpha");
    EXPECT_EQ(failure([&] { preview(withoutSevenZipService, "a.txt", zip, "wrong"); }).kind(),
              ArchiveError::Kind::wrongPassword);
}

// Refusals for a missing archive, a folder entry, an unsupported extension and an unsafe path,
// then an entry the archive lacks.
TEST_F(ArchivePreviewExtractionTest, PreviewRefusals) {
    const ArchivePreviewService service;
    const QString zip = sevenZipArchive("s.zip", {"-tzip"});
    EXPECT_EQ(failure([&] { preview(service, "a.txt", m_tree.path("missing.zip")); }),
              ArchiveError::fileNotFound(m_tree.path("missing.zip")));
    EXPECT_EQ(failure([&] { preview(service, "docs/", zip); }),
              ArchiveError::extractFailed("文件夹不能直接预览。"));
    EXPECT_EQ(failure([&] { preview(service, "a.txt", m_tree.writeFile("a.doc", "x")); }),
              ArchiveError::unsupportedFormat("doc"));
    EXPECT_EQ(failure([&] { preview(service, "../a.txt", zip); }),
              ArchiveError::extractFailed("压缩包内路径不安全，无法预览：../a.txt"));
    // Placed after the first four refusals and before the last case, so it shows none of those
    // four made the previews folder.
    EXPECT_FALSE(QFileInfo::exists(previewsFolder())) << "refused before a preview folder is made";
    EXPECT_EQ(failure([&] { preview(service, "nothing.txt", zip); }),
              ArchiveError::extractFailed("未能读取压缩包内文件：nothing.txt"));
}

// With neither 7zz nor unrar, the ZIP still previews through the remaining tool, while 7z and RAR
// report the missing dependency.
TEST_F(ArchivePreviewExtractionTest, FallbacksWithoutSevenZip) {
    const QString zip = sevenZipArchive("s.zip", {"-tzip"});
    const QString sevenZip = sevenZipArchive("s.7z");
    m_programs.remove("7zz");
    m_programs.remove("unrar");
    const ArchivePreviewService noTools(m_programs.programs());
    const QString star = preview(noTools, "*.txt", zip);
    EXPECT_EQ(contents(star), "star");
    EXPECT_EQ(QDir(QFileInfo(star).path()).entryList(QDir::Files), QStringList({"*.txt"}));
    // On this path "-x.txt" is refused as unsafe, unlike with 7-Zip above.
    EXPECT_EQ(failure([&] { preview(noTools, "-x.txt", zip); }),
              ArchiveError::extractFailed("压缩包内路径不安全，无法预览：-x.txt"));
    EXPECT_EQ(failure([&] { preview(noTools, "a.txt", sevenZip); }),
              ArchiveError::dependencyMissing("7Z 预览工具不可用，请重新安装 velmora。"));
    EXPECT_EQ(
        failure([&] { noTools.extractEntries({entry("a.txt")}, sevenZip, m_tree.path("out"), {}, m_token); }),
        ArchiveError::dependencyMissing("提取 7Z 内文件需要 7-Zip 工具，请重新安装 velmora。"));
    EXPECT_EQ(failure([&] { preview(noTools, "a.txt", rarArchive("s.rar")); }),
              ArchiveError::dependencyMissing("RAR 预览工具不可用，请重新安装 velmora。"));
}

// 7-Zip goes first. A ZIP it cannot open as an archive, whose method it lacks or whose headers it calls
// damaged goes on to Info-ZIP for a preview, a selection and a deletion alike; a wrong password, or data
// that failed 7-Zip's check, is the outcome, and the archive and the destination stay as they were. A folder
// named as the entry where velmora runs does not turn zip's deletion into that folder's.
TEST_F(ArchivePreviewExtractionTest, ZipGoesToInfoZipUnlessSevenZipNamesAReason) {
    // Runs inside a folder holding a directory named "a.txt", the entry name deleted below; the
    // original folder is restored at the end.
    const QString runningIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_tree.makeFolder("cwd")));
    m_tree.makeFolder("cwd/a.txt");
    // What the fake 7-Zip prints, and the outcome expected: none means the fallback ran and
    // succeeded, otherwise 7-Zip's reason is final.
    const struct {
        const char* sevenZipSays;
        std::optional<ArchiveError> failure;
    } cases[] = {
        {"Can't open as archive: 1", std::nullopt},
        {"ERROR: Unsupported Method : a.txt", std::nullopt},
        {"ERROR: Headers Error", std::nullopt},
        {"ERROR: Data Error : a.txt", ArchiveError::corruptedArchive()},
        {"ERROR: Wrong password : a.txt", ArchiveError::wrongPassword()},
    };
    // Turns a thrown ArchiveError into a value, so a case's outcome compares with its expected one
    // in a single EXPECT.
    const auto outcome = [](const std::function<void()>& operation) -> std::optional<ArchiveError> {
        try {
            operation();
        } catch (const ArchiveError& error) {
            return error;
        }
        return std::nullopt;
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sevenZipSays);
        // A fresh program set per case whose 7zz prints the case's text and exits with status 2.
        FakePrograms programs;
        const FakeTool sevenZip =
            programs.addTool("7zz", QStringLiteral("echo \"%1\"; exit 2").arg(c.sevenZipSays));
        const ArchivePreviewService service(programs.programs());
        // Each case gets its own ZIP, since a successful fallback deletion removes a.txt from it.
        const QString zip = sevenZipArchive(QStringLiteral("s%1.zip").arg(++index), {"-tzip"});
        const QString destination = m_tree.path(QStringLiteral("out%1").arg(index));

        QString previewed;
        EXPECT_EQ(outcome([&] { previewed = preview(service, "docs/r.txt", zip); }), c.failure);
        EXPECT_EQ(outcome([&] { service.extractEntries({entry("a.txt")}, zip, destination, {}, m_token); }),
                  c.failure);
        const std::optional<ArchiveError> deletion =
            outcome([&] { service.deleteEntries({entry("a.txt")}, zip, {}, m_token); });
        EXPECT_EQ(deletion, c.failure) << (deletion ? deletion->message().toStdString() : std::string());
        // Preview, extraction and deletion each tried 7-Zip first: three recorded runs.
        EXPECT_EQ(sevenZip.recordedRuns().size(), 3) << "7-Zip tried first each time";
        // a.txt stays in the archive exactly when 7-Zip's reason stopped the deletion.
        EXPECT_EQ(listedPaths(zip).contains("a.txt"), c.failure.has_value());
        if (c.failure) {
            EXPECT_FALSE(QFileInfo::exists(destination));
        } else {
            EXPECT_EQ(contents(previewed), "readme");
            EXPECT_EQ(contents(destination + "/a.txt"), "alpha");
        }
    }
    QDir::setCurrent(runningIn);
}

TEST_F(ArchivePreviewExtractionTest, RarUsesTheRarExtractorFirst) {
    const FakeTool rar =
        m_programs.addTool("unrar", "mkdir -p \"${10}\" && printf found > \"${10}/$(cat \"${7#-n@}\")\"");
    // Built before 7zz is removed, so this service holds both tools.
    const ArchivePreviewService bothTools(m_programs.programs());
    m_programs.remove("7zz");
    const ArchivePreviewService service(m_programs.programs());
    const QString archive = m_tree.writeFile("s.rar", FakePrograms::standIn("s.rar"));
    EXPECT_EQ(contents(preview(service, "a.txt", archive)), "found");
    const QList<QStringList> runs = rar.recordedRuns();
    // Two runs: the extraction, then an "lt" listing.
    ASSERT_EQ(runs.size(), 2) << "the extraction, then the listing of its links";
    // The 8th and 9th arguments are "--" and the archive, so the archive name cannot be read as a
    // switch.
    EXPECT_EQ(runs[0].mid(7, 2), QStringList({"--", archive}));
    // The names' list file, in a private folder of its own, went with the run.
    EXPECT_TRUE(
        runs[0][6].startsWith("-n@" + m_tree.path("tmp/velmora-%1/velmoraRarNames/").arg(::getuid())));
    // The names list file is gone once the preview returns.
    EXPECT_FALSE(QFileInfo::exists(runs[0][6].mid(3)));
    EXPECT_EQ(runs[1].value(0), "lt");

    // An empty password, not a missing one, through the service that also has 7-Zip.
    preview(bothTools, "a.txt", archive, QString());
    EXPECT_EQ(rar.recordedRuns().size(), 4) << "the RAR extractor, not 7-Zip";
}

// unrar reads names on its command line as masks or list files ("@list.txt"), and in its list file as
// masks: each row gives its own entry and nothing else, even with a list file of that name where
// velmora runs. Of two entries of one name the row gives what whole extraction writes: the later one.
TEST_F(ArchivePreviewExtractionTest, RarRowsGiveExactlyTheirEntry) {
    // Names unrar could read as a list file ("@list.txt") or a mask ("*", "q?"), plus a blank end
    // and a line feed; g.txt is renamed to f.txt below, so the archive holds two entries named
    // f.txt.
    const QList<std::pair<QString, QByteArray>> stored{
        {"@list.txt", "at"},   {"*", "star"},        {"q?", "q mark"},
        {"qA", "qA"},          {"secret", "secret"}, {"trail ", "blank"},
        {"l\nf", "line feed"}, {"f.txt", "FIRST"},   {"g.txt", "SECOND"}};
    QStringList names;
    for (const auto& [name, data] : stored)
        names.append(QFileInfo(m_tree.writeFile("n/" + name, data)).fileName());
    const QString archive = m_tree.path("n.rar");
    runTool("/usr/bin/rar", QStringList{"a", "-idq", archive, "--"} + names, m_tree.path("n"));
    // After the rename the later entry named f.txt holds "SECOND".
    runTool("/usr/bin/rar", {"rn", "-idq", archive, "g.txt", "f.txt"}, m_tree.path("n"));
    // A real list file in the folder the test runs from, naming two other entries; reading
    // "@list.txt" as a list file would pull those in.
    m_tree.writeFile("list.txt", "secret\nqA\n");
    const QString runningIn = QDir::currentPath();
    QDir::setCurrent(m_tree.root());
    const ArchivePreviewService service;
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Copied by value so data can be replaced for the duplicated name.
    for (auto [name, data] : stored) {
        // Once renamed, g.txt is no longer an entry name.
        if (name == "g.txt") continue;
        // Of the two f.txt entries, the later one is expected.
        if (name == "f.txt") data = "SECOND";
        SCOPED_TRACE(name.toStdString());
        const QString previewed = preview(service, name, archive);
        EXPECT_EQ(contents(previewed), data);
        // The preview folder holds just that name, so no mask or list file drew in another entry.
        EXPECT_EQ(QDir(QFileInfo(previewed).path()).entryList(all), QStringList{name});
        const QString destination = m_tree.path("out");
        EXPECT_EQ(service.extractEntries({entry(name)}, archive, destination, {}, m_token).outputs,
                  QStringList{destination + "/" + name});
        EXPECT_EQ(QDir(destination).entryList(all), QStringList{name});
        // Emptied so the next name's check sees only its own output.
        QDir(destination).removeRecursively();
    }
    QDir::setCurrent(runningIn);
}

TEST_F(ArchivePreviewExtractionTest, RarWithAWildcardNameExtractsFromItselfAlone) {
    // unrar would read "r?.rar" as a mask that also takes in rr.rar, whose hidden names it cannot read.
    rarArchive("rr.rar", {"-hpsecret"});
    // The archive's own file name contains "?", which would match rr.rar as a mask.
    const QString archive = rarArchive("r?.rar");
    EXPECT_EQ(contents(preview(ArchivePreviewService(), "a.txt", archive)), "alpha");
    const QString destination = m_tree.path("out");
    EXPECT_EQ(ArchivePreviewService()
                  .extractEntries({entry("a.txt"), entry("docs/r.txt")}, archive, destination, {}, m_token)
                  .outputs,
              QStringList({destination + "/a.txt", destination + "/docs/r.txt"}));
    EXPECT_EQ(rarAliasFolders(), QStringList());
}

TEST_F(ArchivePreviewExtractionTest, PreviewFindsAFileTheToolPutElsewhere) {
    // This 7-Zip stores every entry under "elsewhere/" by its file name alone.
    m_programs.addTool(
        "7zz",
        "dest=${2#-o}; for a; do case $a in -i@*) entry=$(tr -d '\"' < \"${a#-i@}\");; esac; done; "
        "mkdir -p \"$dest/elsewhere\"; "
        "printf moved > \"$dest/elsewhere/$(basename \"$entry\")\"");
    const ArchivePreviewService service(m_programs.programs());
    const QString archive = m_tree.writeFile("s.7z", "x");
    // The preview is found at the fake's path, not where the entry's stored path would put it.
    const QString moved = preview(service, "docs/report.txt", archive);
    EXPECT_TRUE(moved.endsWith("/elsewhere/report.txt"));
    EXPECT_EQ(contents(moved), "moved");
    // A hidden name written elsewhere is not taken up, and the preview reports that the entry
    // could not be read.
    EXPECT_EQ(failure([&] { preview(service, "docs/.hidden", archive); }),
              ArchiveError::extractFailed("未能读取压缩包内文件：docs/.hidden"));
}

TEST_F(ArchivePreviewExtractionTest, PreviewDoesNotFollowALinkOutOfItsFolder) {
    // unzip (unlike 7-Zip) makes the links an archive holds; this one, named like a file, leads from
    // the preview folder <tree>/tmp/velmora-<uid>/velmoraPreviews/<UUID>/ to a file outside it.
    m_tree.writeFile("outside.txt", "private");
    const QString linkFolder = m_tree.makeFolder("links");
    // From the preview folder <tree>/tmp/<user folder>/<previews>/<UUID>, four ".." steps reach
    // <tree>, so the link resolves to <tree>/outside.txt.
    ASSERT_TRUE(QFile::link("../../../../outside.txt", linkFolder + "/notes.txt"));
    // --symlinks stores the link itself, not the file it points to.
    runTool("/usr/bin/zip", {"-q", "--symlinks", m_tree.path("l.zip"), "notes.txt"}, linkFolder);
    // Removing 7zz sends the ZIP to unzip, which creates the link.
    m_programs.remove("7zz");
    EXPECT_EQ(failure([&] {
                  preview(ArchivePreviewService(m_programs.programs()), "notes.txt", m_tree.path("l.zip"));
              }),
              ToolFailureText::linkOutsideDestination("notes.txt"));
}

// A preview refused for an entry 7-Zip cannot write names the entry as the archive holds it, never
// the preview's private folders. TARs go to 7-Zip alone here, as without GNU tar.
TEST_F(ArchivePreviewExtractionTest, PreviewRefusalsNameTheEntryAsTheArchiveHoldsIt) {
    m_tree.writeFile("src/note.txt", "note");
    // lnk is a symbolic link to a folder outside, and h is a hard link to note.txt.
    ASSERT_TRUE(QFile::link(m_tree.makeFolder("outside"), m_tree.path("src/lnk")));
    ASSERT_EQ(::link(QFile::encodeName(m_tree.path("src/note.txt")).constData(),
                     QFile::encodeName(m_tree.path("src/h")).constData()),
              0);
    m_tree.writeFile("through/lnk/through.txt", "through");
    m_tree.writeFile("second/h", "second");
    // Builds a TAR from src, then appends one entry from "through" when the name has a slash, or
    // from "second" otherwise.
    const auto tar = [&](const QString& name, const QStringList& names, const QString& appended) {
        runTool("/usr/bin/tar", QStringList{"-cf", m_tree.path(name), "--"} + names, m_tree.path("src"));
        runTool("/usr/bin/tar", {"-rf", m_tree.path(name), "--", appended},
                m_tree.path(appended.contains('/') ? "through" : "second"));
        return m_tree.path(name);
    };
    // Services built after this lack GNU tar and hand TARs to 7-Zip.
    m_programs.remove("tar");
    const ArchivePreviewService sevenZipAlone(m_programs.programs());
    // lnk as a link, then an entry stored below it, which would be written through the link.
    const QString through = tar("through.tar", {"lnk"}, "lnk/through.txt");
    // note.txt, h as a hard link to it, then a second regular h that would replace the link.
    const QString twice = tar("twice.tar", {"note.txt", "h"}, "h");
    // Both with and without GNU tar, the refusal names the stored entry, lnk/through.txt.
    for (const ArchivePreviewService& service : {ArchivePreviewService(), sevenZipAlone}) {
        EXPECT_EQ(failure([&] { preview(service, "lnk", through); }),
                  ToolFailureText::entryUnderLinkOrFile("lnk/through.txt"));
    }
    EXPECT_EQ(failure([&] { preview(ArchivePreviewService(), "h", twice); }),
              ToolFailureText::linkOverwritten(true, "h"));
}

TEST_F(ArchivePreviewExtractionTest, NumberedVolumesGoToSevenZip) {
    // 300 copies of a 38-byte UUID text, 11,400 bytes, that do not shrink much at -mx0.
    addSampleFile("noise.bin", QUuid::createUuid().toByteArray().repeated(300));
    // 2 KiB volumes split 11,400 bytes into at least six; the path of the first volume is the one
    // previewed.
    const QString first = sevenZipArchive("v.7z", {"-v2k", "-mx0"}) + ".001";
    ASSERT_TRUE(QFileInfo::exists(m_tree.path("v.7z.002")));
    EXPECT_EQ(contents(preview(ArchivePreviewService(), "docs/r.txt", first)), "readme");
    m_programs.remove("7zz");
    EXPECT_EQ(failure([&] { preview(ArchivePreviewService(m_programs.programs()), "docs/r.txt", first); }),
              ArchiveError::dependencyMissing("7Z 预览工具不可用，请重新安装 velmora。"));
}

// The folder row is skipped, "*.txt" names one literal entry, and "-x.txt" is no option.
TEST_F(ArchivePreviewExtractionTest, SelectionGoesToTheChosenFolder) {
    const QList<ArchivePreviewEntry> selection{entry("docs/"), entry("*.txt"), entry("docs/r.txt"),
                                               entry("-x.txt")};
    for (const QString& archive : {sevenZipArchive("s.7z"), rarArchive("s.rar")}) {
        SCOPED_TRACE(archive.toStdString());
        // A destination two folders deep that does not yet exist, and distinct per archive format.
        const QString destination = m_tree.path(QFileInfo(archive).suffix() + "/new/folder");
        const QStringList extracted =
            ArchivePreviewService().extractEntries(selection, archive, destination, {}, m_token).outputs;
        EXPECT_EQ(extracted, QStringList({destination + "/*.txt", destination + "/docs/r.txt",
                                          destination + "/-x.txt"}));
        // a.txt is absent, so "*.txt" was not expanded as a pattern.
        EXPECT_FALSE(QFileInfo::exists(destination + "/a.txt"));
    }
}

// 7-Zip refuses a link of the selection through another link, or climbing up to the folder it extracts
// into; the archive's links all stay inside, so the selection is extracted again with the checks off.
TEST_F(ArchivePreviewExtractionTest, SelectionRestoresLinksSevenZipRefuses) {
    // dirlink points to real, and vialink reaches f.txt through dirlink, a link through another
    // link.
    const QString source = m_tree.makeFolder("chain");
    m_tree.writeFile("chain/real/f.txt", "f");
    ASSERT_TRUE(QFile::link("real", source + "/dirlink"));
    ASSERT_TRUE(QFile::link("dirlink/f.txt", source + "/vialink"));
    // -snl stores the links as links instead of the files they lead to.
    runTool("/usr/bin/7zz", {"a", "-snl", m_tree.path("c.7z"), "real", "dirlink", "vialink"}, source);
    runTool("/usr/bin/7zz", {"a", "-snl", "-tzip", m_tree.path("c.zip"), "real", "dirlink", "vialink"},
            source);
    runTool("/usr/bin/tar", {"-cf", m_tree.path("c.tar"), "real", "dirlink", "vialink"}, source);
    const QList<ArchivePreviewEntry> selection{entry("dirlink"), entry("vialink"), entry("real/f.txt")};
    for (const char* archive : {"c.7z", "c.zip", "c.tar"}) {
        SCOPED_TRACE(archive);
        const QString destination = m_tree.path(QStringLiteral("out-") + archive);
        const QStringList extracted =
            ArchivePreviewService()
                .extractEntries(selection, m_tree.path(archive), destination, {}, m_token)
                .outputs;
        EXPECT_EQ(extracted.size(), 3);
        // The restored link resolves through the restored dirlink to the extracted file.
        EXPECT_EQ(QFile::symLinkTarget(destination + "/vialink"), destination + "/dirlink/f.txt");
        EXPECT_EQ(contents(destination + "/vialink"), "f");
    }
    // up points to "..", which from real/ is the extraction folder itself.
    ASSERT_TRUE(QFile::link("..", source + "/real/up"));
    runTool("/usr/bin/7zz", {"a", "-snl", m_tree.path("u.7z"), "real"}, source);
    // -y stores the link rather than following it.
    runTool("/usr/bin/zip", {"-q", "-r", "-y", m_tree.path("u.zip"), "real"}, source);
    for (const QString archive : {"u.7z", "u.zip"}) {
        const QString destination = m_tree.path("out-" + archive);
        ArchivePreviewService().extractEntries({entry("real/up")}, m_tree.path(archive), destination, {},
                                               m_token);
        EXPECT_EQ(QFile::symLinkTarget(destination + "/real/up"), destination) << archive.toStdString();
    }
}

TEST_F(ArchivePreviewExtractionTest, SelectionRefusals) {
    const ArchivePreviewService service;
    const QString zip = sevenZipArchive("s.zip", {"-tzip"});
    const QString destination = m_tree.path("out");
    // A selection of only a folder, or of nothing, asks the user to pick files.
    EXPECT_EQ(failure([&] { service.extractEntries({entry("docs/")}, zip, destination, {}, m_token); }),
              ArchiveError::extractFailed("请选择要提取的文件。"));
    EXPECT_EQ(failure([&] { service.extractEntries({}, zip, destination, {}, m_token); }),
              ArchiveError::extractFailed("请选择要提取的文件。"));
    EXPECT_EQ(
        failure([&] {
            // One absolute path spoils the whole selection.
            service.extractEntries({entry("a.txt"), entry("/etc/hosts")}, zip, destination, {}, m_token);
        }).kind(),
        ArchiveError::Kind::extractFailed);
    // unrar skips a selected link leading out and calls the run a success.
    m_tree.writeFile("links/ok.txt", "ok");
    // Six ".." steps lead well above the tree, so the extracted link would point outside the
    // destination.
    ASSERT_TRUE(QFile::link("../../../../../../tmp/outside", m_tree.path("links/r")));
    const QString rar = m_tree.path("l.rar");
    // -ol stores r as a link.
    runTool("/usr/bin/rar", {"a", "-idq", "-ol", rar, "r", "ok.txt"}, m_tree.path("links"));
    EXPECT_EQ(failure([&] {
                  service.extractEntries({entry("ok.txt"), entry("r")}, rar, destination, {}, m_token);
              }),
              ToolFailureText::linkOutsideDestination("r"));
    // None of the refusals so far left the destination folder behind.
    EXPECT_FALSE(QFileInfo::exists(destination));
    EXPECT_EQ(failure([&] { service.extractEntries({entry("nothing.txt")}, zip, destination, {}, m_token); }),
              ArchiveError::extractFailed("未能提取压缩包内文件：nothing.txt"))
        << "7-Zip succeeds without a match, having written nothing";
    EXPECT_EQ(failure([&] { service.extractEntries({entry("../x.txt")}, zip, destination, {}, m_token); }),
              ArchiveError::extractFailed("压缩包内路径不安全，无法提取：../x.txt"));
    // Runs last, since it creates the destination the checks above require to be absent.
    service.extractEntries({entry("ok.txt")}, rar, destination, {}, m_token);
    EXPECT_EQ(contents(destination + "/ok.txt"), "ok") << "a selection without the link is extracted";
}

// The names of an archive that encrypts them reach 7-Zip in a list file. One that no list line carries
// (a line break, a byte that is not UTF-8) would go on its command line, with every other name of the
// selection, where any local user reads them: the selection is refused, by extraction, preview and
// deletion alike, and the password check of an addition tests the whole archive instead.
TEST_F(ArchivePreviewExtractionTest, HiddenNamesNeverReachACommandLine) {
    // Records every launched command line, under a mutex, for the scan at the end.
    QMutex mutex;
    QList<QList<QByteArray>> commandLines;
    ProcessRunner::setLaunchObserverForTesting([&](const QList<QByteArray>& commandLine) {
        const QMutexLocker lock(&mutex);
        commandLines << commandLine;
    });
    // Two names with a carriage return or a line feed, and a plain one; both unsafe names contain
    // "secret.txt", which the final scan searches for.
    const QStringList names{"cr\rsecret.txt", "plain.txt", "top\nsecret.txt"};
    for (const QString& name : names) m_tree.writeFile("hidden/" + name, name.toUtf8());
    const QString archive = m_tree.path("hidden.7z");
    // -mhe=on encrypts the names themselves with the password.
    runTool("/usr/bin/7zz", QStringList{"a", "-psecret", "-mhe=on", "-spd", "--", archive} + names,
            m_tree.path("hidden"));
    // Kept to show the refused deletions left the archive byte for byte unchanged.
    const QByteArray before = contents(archive);
    const ArchivePreviewService service;
    // The third name carries a lone surrogate, U+DCFF, which has no UTF-8 encoding.
    for (const QString& name : {names[0], names[2], QString("bad") + QChar(0xDCFF) + ".txt"}) {
        SCOPED_TRACE(name.toStdString());
        const QString refusal =
            "压缩包的文件名已加密，而“" + name +
            "”含换行符或非 UTF-8 字节，只能写在 7-Zip 的命令行上，其他用户可以看到，因此未执行。";
        const QString destination = m_tree.path("out");
        EXPECT_EQ(failure([&] {
                      service.extractEntries({entry("plain.txt"), entry(name)}, archive, destination,
                                             QString("secret"), m_token);
                  }).message(),
                  refusal);
        EXPECT_EQ(failure([&] { preview(service, name, archive, QString("secret")); }).message(), refusal);
        EXPECT_EQ(
            failure([&] {
                service.deleteEntries({entry("plain.txt"), entry(name)}, archive, QString("secret"), m_token);
            }).message(),
            refusal);
        // The refused extraction did not create its destination.
        EXPECT_FALSE(QFileInfo::exists(destination));
    }
    EXPECT_EQ(contents(archive), before);
    // The first encrypted entry is the one named with a carriage return.
    service.addFiles({m_tree.writeFile("more/new.txt", "new")}, archive, QString("secret"), m_token);
    EXPECT_TRUE(paths(service.previewEntries(archive, QString("secret"), m_token)).contains("new.txt"));
    // Cleared before mutex and commandLines, which the observer captures by reference, go out of
    // scope.
    ProcessRunner::setLaunchObserverForTesting({});
    // No argument of any launch may contain "secret.txt"; the bare password "secret" does not
    // match it.
    for (const QList<QByteArray>& line : commandLines) {
        for (const QByteArray& argument : line)
            EXPECT_FALSE(argument.contains("secret.txt")) << argument.toStdString();
    }
}

}  // namespace
