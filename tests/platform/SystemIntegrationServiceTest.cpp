/*
 * Checks SystemIntegrationService against a throwaway XDG tree: reading which desktop ID opens
 * each archive type, taking those types over, restoring them, removing the integration, and
 * failing without leaving changes behind. Each test writes mimeapps.list files and mimeinfo.cache
 * files into the tree, then calls the service. It then compares the user's list byte for byte and
 * checks the previous-handler record kept in the DefaultsStore. The fixture installs a few desktop
 * entries first, so lookups that skip uninstalled IDs have real candidates. The service and its
 * store are built on the same tree, so every test sees both from one shared state.
 */
#include "platform/MimeAppsLookup.h"
#include "platform/PreviousDefaultHandler.h"
#include "platform/SystemIntegrationError.h"
#include "platform/SystemIntegrationService.h"
#include "support/FakeTool.h"
#include "support/XdgEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <functional>

namespace {

// The service's own desktop ID. It is used both to recognise rows it owns and to write or remove
// its entry in the tree.
const QString kVelmora = SystemIntegrationService::kDesktopID;

// Members are declared xdg, defaults, service, and that order is required: the later two call
// xdg.tree() in their initialisers. The constructor body runs only after all three exist.
class SystemIntegrationServiceTest : public ::testing::Test {
protected:
    // The desktop names are passed through to XdgEnvironment. DesktopSpecificTest passes
    // "KDE:GNOME", and its tests show that the kde- and gnome-prefixed lists are then read. The
    // default is empty, so only the plain lists count.
    explicit SystemIntegrationServiceTest(const QByteArray& desktop = {}) : xdg(desktop) {
        // Only these IDs count as installed. Names such as missing.desktop or gone.desktop in the
        // tests are deliberately absent, so the lookup must pass over them.
        for (const QString& id : {kVelmora, QStringLiteral("ark.desktop"),
                                  QStringLiteral("file-roller.desktop"), QStringLiteral("peazip.desktop")}) {
            xdg.installApplication(id);
        }
    }

    // Returns a path relative to the tree root. tree().path() turns it into an absolute one, as
    // the mode and existence checks need.
    QString userFile(const QString& name = QStringLiteral("mimeapps.list")) {
        return QStringLiteral("config/") + name;
    }
    void writeUserFile(const QByteArray& bytes, const QString& name = QStringLiteral("mimeapps.list")) {
        xdg.tree().writeFile(userFile(name), bytes);
    }
    QByteArray readUserFile(const QString& name = QStringLiteral("mimeapps.list")) {
        return xdg.tree().readFile(userFile(name));
    }
    // Returns nullopt when the store holds no record, which is how the tests assert that a restore
    // or a failed call leaves none.
    std::optional<QList<PreviousDefaultHandler>> savedHandlers() {
        const auto bytes = defaults.data(SystemIntegrationService::previousDefaultHandlersKey);
        return bytes ? PreviousDefaultHandler::decoded(*bytes) : std::nullopt;
    }
    // The handler of each type's first row, in type order.
    static QStringList handlers(const QList<DefaultArchiveToolResult>& rows) {
        // Rows come in blocks of four roles per archive type, so indices 0, 4, 8 and 12 give ZIP,
        // ZIP(PKWARE), RAR and 7Z. "-" marks a type with no handler.
        QStringList list;
        for (qsizetype i = 0; i < rows.size(); i += 4)
            list.append(rows.at(i).currentHandler.value_or(QStringLiteral("-")));
        return list;
    }

    XdgEnvironment xdg;
    // Records are kept as files under "defaults". The save-failure test blocks one by putting a
    // folder at defaults/<key>.json.
    DefaultsStore defaults{xdg.tree().path(QStringLiteral("defaults"))};
    // The executable path sits in bin. FakeTool helpers are placed in that same folder so the
    // service finds them beside it.
    SystemIntegrationService service{defaults, xdg.tree().path(QStringLiteral("bin/velmora"))};
};

class DesktopSpecificTest : public SystemIntegrationServiceTest {
protected:
    DesktopSpecificTest() : SystemIntegrationServiceTest("KDE:GNOME") {}
};

TEST_F(SystemIntegrationServiceTest, StatusHasSixteenRowsInTypeAndRoleOrder) {
    writeUserFile(
        "[Default Applications]\napplication/x-zip-compressed=peazip.desktop;\n"
        "application/vnd.rar=missing.desktop;ark.desktop;\n");
    xdg.tree().writeFile(QStringLiteral("etc-xdg/mimeapps.list"),
                         "[Default Applications]\napplication/zip=file-roller.desktop;\n");

    const QList<DefaultArchiveToolResult> rows = service.currentDefaultArchiveToolResults();

    // Four archive types times four roles gives 16 rows.
    ASSERT_EQ(rows.size(), 16);
    const QStringList names{"ZIP", "ZIP(PKWARE)", "RAR", "7Z"};
    const QStringList roles{QStringLiteral(u"打开"), QStringLiteral(u"文件管理器"), QStringLiteral(u"编辑"),
                            QStringLiteral(u"全部")};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows.at(i).displayName, names.at(i / 4));
        EXPECT_EQ(rows.at(i).roleName, roles.at(i % 4));
        EXPECT_EQ(rows.at(i).isDefaultOpenRole, i % 4 == 0);
        // Each role row repeats its type's first row. i - i % 4 is that row: for i = 6 it is 4.
        EXPECT_EQ(rows.at(i).currentHandler, rows.at(i - i % 4).currentHandler);
        EXPECT_FALSE(rows.at(i).isVelmora);
    }
    // An alias in the user's file outranks the system's file; an ID that is not installed is passed over.
    EXPECT_EQ(handlers(rows), QStringList({"peazip.desktop", "peazip.desktop", "ark.desktop", "-"}));
    // Row 4 is ZIP(PKWARE)'s first row. Its identifier is the alias, which is also the name whose
    // user entry decided ZIP's handler.
    EXPECT_EQ(rows.at(4).identifier, "application/x-zip-compressed");
}

TEST_F(SystemIntegrationServiceTest, TakingOverTwiceKeepsTheFirstPreviousHandlers) {
    writeUserFile("[Default Applications]\napplication/zip=ark.desktop;\n");
    xdg.tree().writeFile(QStringLiteral("usr-share/applications/mimeapps.list"),
                         "[Default Applications]\napplication/x-7z-compressed=file-roller.desktop;\n");

    const QList<DefaultArchiveToolResult> rows = service.setAsDefaultArchiveTool();
    // One entry per MIME name, seven in all, in type order. Each holds what that single name
    // answered before the take-over: the user's entry for application/zip, the system list's for
    // 7Z, and nullopt where nothing was set.
    const QList<PreviousDefaultHandler> expected{
        {"application/zip", 0xFFFFFFFF, "ark.desktop"},
        {"application/x-zip-compressed", 0xFFFFFFFF, std::nullopt},
        {"application/x-zip", 0xFFFFFFFF, std::nullopt},
        {"application/vnd.rar", 0xFFFFFFFF, std::nullopt},
        {"application/x-rar", 0xFFFFFFFF, std::nullopt},
        {"application/x-rar-compressed", 0xFFFFFFFF, std::nullopt},
        {"application/x-7z-compressed", 0xFFFFFFFF, "file-roller.desktop"},
    };
    EXPECT_EQ(savedHandlers(), expected);
    // The record is a JSON array. The handler key is left out when there was none, and 0xFFFFFFFF
    // is stored as 4294967295.
    EXPECT_TRUE(defaults.data(SystemIntegrationService::previousDefaultHandlersKey)
                    ->startsWith("[{\"handler\":\"ark.desktop\",\"identifier\":\"application/zip\","
                                 "\"roleRawValue\":4294967295},"
                                 "{\"identifier\":\"application/x-zip-compressed\",\"roleRawValue\":4294967295},"));
    // All 16 rows report the service's ID, not just the open-role rows.
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.isVelmora; }));
    // Every name a desktop may ask by.
    EXPECT_EQ(readUserFile(),
              "[Default Applications]\napplication/zip=com.velmora.pro.desktop;ark.desktop;\n"
              "application/x-zip-compressed=com.velmora.pro.desktop;\n"
              "application/x-zip=com.velmora.pro.desktop;\n"
              "application/vnd.rar=com.velmora.pro.desktop;\n"
              "application/x-rar=com.velmora.pro.desktop;\n"
              "application/x-rar-compressed=com.velmora.pro.desktop;\n"
              "application/x-7z-compressed=com.velmora.pro.desktop;\n");

    // The ID is put in front of an existing list, keeping the old handler after it. Names that had
    // no line are appended in type order.
    const QByteArray afterFirst = readUserFile();
    // A second take-over must change nothing. If the record were rewritten now, it would save the
    // service's own ID as the "previous" handler, and a restore would hand the types back to
    // itself.
    service.setAsDefaultArchiveTool();
    EXPECT_EQ(savedHandlers(), expected);
    EXPECT_EQ(readUserFile(), afterFirst);
}

TEST_F(SystemIntegrationServiceTest, OtherLinesGroupsAndCommentsSurviveTakeOverAndRestore) {
    const QByteArray original =
        "# my associations\n"
        "[Added Associations]\n"
        "application/zip=peazip.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "text/plain=org.kde.kate.desktop\n"
        "application/zip=ark.desktop;\n"
        "application/x-rar=ark.desktop;\n"
        "# keep me\n"
        "\n"
        "[Removed Associations]\n"
        "image/png=gimp.desktop;\n";
    writeUserFile(original);
    // Mode 0600 is set so the rewrite can be shown to keep the file's permissions.
    QFile::setPermissions(xdg.tree().path(userFile()), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    service.setAsDefaultArchiveTool();
    EXPECT_EQ(fileMode(xdg.tree().path(userFile())), 0600);
    // Only the [Default Applications] group changes. Existing lines get the ID prefixed, and new
    // names go after the group's last key line, ahead of its trailing comment and blank line. The
    // zip line under Added Associations is left alone.
    EXPECT_EQ(readUserFile(),
              "# my associations\n"
              "[Added Associations]\n"
              "application/zip=peazip.desktop;\n"
              "\n"
              "[Default Applications]\n"
              "text/plain=org.kde.kate.desktop\n"
              "application/zip=com.velmora.pro.desktop;ark.desktop;\n"
              "application/x-rar=com.velmora.pro.desktop;ark.desktop;\n"
              "application/x-zip-compressed=com.velmora.pro.desktop;\n"
              "application/x-zip=com.velmora.pro.desktop;\n"
              "application/vnd.rar=com.velmora.pro.desktop;\n"
              "application/x-rar-compressed=com.velmora.pro.desktop;\n"
              "application/x-7z-compressed=com.velmora.pro.desktop;\n"
              "# keep me\n"
              "\n"
              "[Removed Associations]\n"
              "image/png=gimp.desktop;\n");

    // Restore returns the exact original bytes, and the record is gone. ZIP(PKWARE) and RAR still
    // show the old handler through their shared type names.
    const QList<DefaultArchiveToolResult> rows = service.restoreSystemDefaultArchiveTool();
    EXPECT_EQ(readUserFile(), original);
    EXPECT_EQ(handlers(rows), QStringList({"ark.desktop", "ark.desktop", "ark.desktop", "-"}));
    EXPECT_FALSE(savedHandlers());
}

TEST_F(SystemIntegrationServiceTest, RestoreLeavesTheUserFileAsItWas) {
    struct Case {
        // nullopt means no user file exists before the take-over.
        std::optional<QByteArray> before;
        // Written between the take-over and the restore, after the file as velmora left it.
        QByteArray addedMeanwhile;
        // nullopt means the user file must not exist after the restore.
        std::optional<QByteArray> after;
    };
    const QByteArray other = "[Default Applications]\napplication/zip=org.example.Other.desktop\n";
    // CRLF line ends and spaces around '=' must survive. That is only possible if edits touch
    // single lines instead of re-serialising the file.
    const QByteArray spaced = "[Default Applications]\r\napplication/zip = ark.desktop\r\nx/y=z\r\n";
    // In the last case no file existed, and a line was added after the take-over. The file
    // therefore stays, holding only the group header and that line.
    const QList<Case> cases{
        {other, {}, other},
        {spaced, {}, spaced},
        {std::nullopt, {}, std::nullopt},
        {"[Default Applications]\n", {}, "[Default Applications]\n"},
        {"", {}, ""},
        {"[Added Associations]\napplication/zip=ark.desktop;\n",
         {},
         "[Added Associations]\napplication/zip=ark.desktop;\n"},
        {"# mine\n[Added Associations]\nx/y=z", {}, "# mine\n[Added Associations]\nx/y=z"},
        {std::nullopt, "text/plain=kate.desktop;\n", "[Default Applications]\ntext/plain=kate.desktop;\n"},
    };
    for (const Case& c : cases) {
        // Writing nothing is enough for the nullopt case, because the previous iteration removed
        // the file.
        if (c.before) writeUserFile(*c.before);
        service.setAsDefaultArchiveTool();
        // Appends the case's extra text to the file as the take-over left it. It is empty in all
        // but the last case.
        writeUserFile(readUserFile() + c.addedMeanwhile);
        service.restoreSystemDefaultArchiveTool();

        const QString path = xdg.tree().path(userFile());
        EXPECT_EQ(QFileInfo::exists(path), c.after.has_value()) << c.before.value_or("none").constData();
        if (c.after) {
            EXPECT_EQ(readUserFile(), *c.after);
        }
        QFile::remove(path);
    }
    // Across every case, each restore cleared whatever the take-over stored under addedGroupKey.
    EXPECT_FALSE(defaults.data(SystemIntegrationService::addedGroupKey));
}

TEST_F(SystemIntegrationServiceTest, RestoreGivesBackLostDefaultsAndLeavesLaterChoices) {
    // Records the other handler as ZIP's and RAR's previous default.
    writeUserFile("[Default Applications]\napplication/zip=ark.desktop;\napplication/vnd.rar=ark.desktop;\n");
    service.setAsDefaultArchiveTool();
    // Another tool rewrote ZIP to velmora alone; the user then gave 7Z to PeaZip.
    writeUserFile(
        "[Default Applications]\napplication/zip=com.velmora.pro.desktop;\n"
        "application/vnd.rar=com.velmora.pro.desktop;ark.desktop;\n"
        "application/x-7z-compressed=peazip.desktop;\n");

    // ZIP's line now holds only the service's ID. Restore drops that line and re-adds the recorded
    // handler at the group's end. RAR loses only the service's ID, in place. The 7Z line, set
    // later by the user, stays.
    const QList<DefaultArchiveToolResult> rows = service.restoreSystemDefaultArchiveTool();

    EXPECT_EQ(readUserFile(),
              "[Default Applications]\napplication/vnd.rar=ark.desktop;\n"
              "application/x-7z-compressed=peazip.desktop;\napplication/zip=ark.desktop;\n");
    // The 7Z row shows the later choice, not the empty record for that name.
    EXPECT_EQ(handlers(rows), QStringList({"ark.desktop", "ark.desktop", "ark.desktop", "peazip.desktop"}));
}

// What opens ZIP: explicit defaults first, then associations (added ones, then each applications
// folder's cache, the user's before the system's), less what a file removed.
TEST_F(SystemIntegrationServiceTest, LookupAnswersWhatTheDesktopOpens) {
    // Each case writes its files, asks for this one name, then deletes the files again so the next
    // case starts clean.
    const QString zip = QStringLiteral("application/zip");
    const QByteArray systemCache = "[MIME Cache]\napplication/zip=file-roller.desktop;\n";
    const QByteArray userCache = "[MIME Cache]\napplication/zip=com.velmora.pro.desktop;\n";
    struct Case {
        const char* name;
        QHash<QString, QByteArray> files;
        std::optional<QString> handler;
    };
    const QList<Case> cases{
        {"nothing", {}, std::nullopt},
        {"system cache", {{"usr-share/applications/mimeinfo.cache", systemCache}}, "file-roller.desktop"},
        {"user cache outranks the system's",
         {{"usr-share/applications/mimeinfo.cache", systemCache},
          {"data/applications/mimeinfo.cache", userCache}},
         kVelmora},
        {"a default outranks every cache",
         {{"data/applications/mimeinfo.cache", userCache},
          {"usr-share/applications/mimeapps.list", "[Default Applications]\napplication/zip=ark.desktop;\n"}},
         "ark.desktop"},
        {"a default not installed is passed over",
         {{"usr-share/applications/mimeinfo.cache", systemCache},
          {"config/mimeapps.list", "[Default Applications]\napplication/zip=gone.desktop;\n"}},
         "file-roller.desktop"},
        {"removed from the caches",
         {{"usr-share/applications/mimeinfo.cache", systemCache},
          {"data/applications/mimeinfo.cache", userCache},
          {"config/mimeapps.list", "[Removed Associations]\napplication/zip=com.velmora.pro.desktop;\n"}},
         "file-roller.desktop"},
        {"added before the caches",
         {{"data/applications/mimeinfo.cache", userCache},
          {"etc-xdg/mimeapps.list", "[Added Associations]\napplication/zip=peazip.desktop;\n"}},
         "peazip.desktop"},
    };
    for (const Case& c : cases) {
        // Keys are distinct files, so QHash's iteration order does not affect the result.
        for (auto it = c.files.begin(); it != c.files.end(); ++it) xdg.tree().writeFile(it.key(), it.value());
        // A default not installed falls through to the caches. A Removed Associations line cancels
        // the user cache's entry, so the system cache answers.
        EXPECT_EQ(MimeAppsLookup::defaultHandler({zip}), c.handler) << c.name;
        for (auto it = c.files.begin(); it != c.files.end(); ++it) QFile::remove(xdg.tree().path(it.key()));
    }
}

// What the page shows is what the desktop's own tools answer: GIO (Caja, Nemo, Nautilus, Thunar), which
// reads a type's names as one, and xdg-mime without a desktop name, which asks by the one name `file`
// gives (application/x-rar for a RAR). A type is velmora's only when both are.
TEST_F(SystemIntegrationServiceTest, StatusIsWhatGioAndXdgMimeAnswer) {
    // Installed so that its cache entries are accepted as installed handlers.
    xdg.installApplication(QStringLiteral("engrampa.desktop"));
    xdg.tree().writeFile(QStringLiteral("usr-share/applications/mimeinfo.cache"),
                         "[MIME Cache]\napplication/vnd.rar=engrampa.desktop;\napplication/x-7z-compressed="
                         "engrampa.desktop;\napplication/x-rar=engrampa.desktop;\napplication/zip=engrampa.desktop;\n");
    // GIO knows the names of a type from shared-mime-info.
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/mime"), xdg.systemData() + QStringLiteral("/mime")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With the desktop and session variables gone, both tools answer from the generic lists, the
    // same ones the service edits here.
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "DBUS_SESSION_BUS_ADDRESS",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"})
        environment.remove(QString::fromLatin1(name));
    // Runs a tool with that environment, waits up to 60 seconds and returns its standard output. A
    // tool that fails to start is flagged by the EXPECT and yields an empty answer.
    const auto answer = [&](const QString& program, const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        EXPECT_TRUE(tool.waitForFinished(60000)) << program.toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    const auto gio = [&](const QString& type) {
        // Only the first line of `gio mime` is used. Its text after ": " counts only when it
        // starts with "Default"; otherwise the answer is empty.
        const QString first = answer(QStringLiteral("gio"), {QStringLiteral("mime"), type}).section('\n', 0, 0);
        return first.startsWith(QStringLiteral("Default")) ? first.section(QStringLiteral(": "), 1) : QString();
    };
    const auto xdgMime = [&](const QString& type) {
        return answer(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type})
            .trimmed();
    };
    // For each open-role row, collects GIO's answer plus xdg-mime's non-empty answer for each of
    // the type's keys. isVelmora must equal "all answers are kVelmora". The shown handler must be
    // one of the answers, and a missing handler matches an empty answer.
    const auto checkRows = [&](const char* state) {
        for (const DefaultArchiveToolResult& row : service.currentDefaultArchiveToolResults()) {
            if (!row.isDefaultOpenRole) continue;
            // Dereferences the match without a check, so every row's identifier must be one of
            // archiveTypes().
            const SystemIntegrationService::ArchiveType& type = *std::find_if(
                SystemIntegrationService::archiveTypes().begin(), SystemIntegrationService::archiveTypes().end(),
                [&](const auto& candidate) { return candidate.identifier == row.identifier; });
            QStringList answers{gio(row.identifier)};
            for (const QString& key : type.keys) {
                if (const QString exact = xdgMime(key); !exact.isEmpty()) answers.append(exact);
            }
            const bool velmora = std::all_of(answers.begin(), answers.end(),
                                             [](const QString& answer) { return answer == kVelmora; });
            EXPECT_EQ(row.isVelmora, velmora) << state << " " << row.displayName.toStdString() << ": "
                                              << answers.join(' ').toStdString();
            EXPECT_TRUE(answers.contains(row.currentHandler.value_or(QString())))
                << state << " " << row.displayName.toStdString();
        }
    };

    checkRows("before");
    service.setAsDefaultArchiveTool();
    checkRows("taken over");
    // After the take-over, xdg-mime asks by application/x-rar and gets the service's ID.
    EXPECT_EQ(xdgMime(QStringLiteral("application/x-rar")), kVelmora);
    service.restoreSystemDefaultArchiveTool();
    checkRows("restored");
    EXPECT_EQ(xdgMime(QStringLiteral("application/x-rar")), QStringLiteral("engrampa.desktop"));
    // What an earlier velmora wrote (the own type alone), and a file whose alias line comes first.
    for (const QByteArray& bytes :
         {QByteArray("[Default Applications]\napplication/vnd.rar=com.velmora.pro.desktop;\n"),
          QByteArray("[Default Applications]\napplication/x-rar=com.velmora.pro.desktop;\n"
                     "application/vnd.rar=engrampa.desktop;\n")}) {
        // Both files are read only, with no take-over. The status alone must still agree with the
        // tools.
        writeUserFile(bytes);
        checkRows(bytes.constData());
    }
}

// The type opened through a cache before velmora took it: giving up leaves the user's file as it was
// when that still answers, and sets the old program where a cache now answers velmora.
TEST_F(SystemIntegrationServiceTest, RestoreLeavesEachTypeOpeningWhatItOpenedBefore) {
    // Only a system cache names a ZIP handler, with no list anywhere.
    xdg.tree().writeFile(QStringLiteral("usr-share/applications/mimeinfo.cache"),
                         "[MIME Cache]\napplication/zip=file-roller.desktop;\n");
    service.setAsDefaultArchiveTool();
    // The cache still answers the old handler, so the restore leaves no user file at all.
    service.restoreSystemDefaultArchiveTool();
    EXPECT_FALSE(QFileInfo::exists(xdg.tree().path(userFile())));

    service.setAsDefaultArchiveTool();
    // A user cache now answers the service's ID for application/zip, so the restore writes the
    // recorded handler as an explicit default.
    xdg.tree().writeFile(QStringLiteral("data/applications/mimeinfo.cache"),
                         "[MIME Cache]\napplication/zip=com.velmora.pro.desktop;\n");
    const QList<DefaultArchiveToolResult> rows = service.restoreSystemDefaultArchiveTool();
    EXPECT_EQ(readUserFile(), "[Default Applications]\napplication/zip=file-roller.desktop;\n");
    // Both ZIP rows get the recorded handler; RAR and 7Z have none.
    EXPECT_EQ(handlers(rows), QStringList({"file-roller.desktop", "file-roller.desktop", "-", "-"}));
}

// Before velmora is removed, whether or not its entry is still found: the user's file as it was before,
// velmora no longer the links' handler, no file-manager entry nor a folder made for one.
TEST_F(SystemIntegrationServiceTest, RemovingTheIntegrationLeavesNothingOfVelmora) {
    const FakeTool helper(xdg.tree().path(QStringLiteral("bin")), QStringLiteral("velmoraFinderSync"), {});
    const QByteArray original = "[Default Applications]\napplication/zip=ark.desktop;\n";
    writeUserFile(original);
    service.setAsDefaultArchiveTool();
    service.setFileManagerEntriesEnabled(true);
    // A scheme-handler line naming the service. Removal must take that away too.
    writeUserFile(readUserFile() + "x-scheme-handler/velmora=com.velmora.pro.desktop\n");
    // Deleting the desktop entry shows that removal works without it, unlike the calls in
    // WithoutItsDesktopEntryNothingIsTouched.
    QFile::remove(xdg.tree().path(QStringLiteral("usr-share/applications/") + kVelmora));

    service.removeIntegration();

    EXPECT_EQ(readUserFile(), original);
    // Nothing is left in the data home: no entry and no folder created for one. The config home
    // keeps only the restored list.
    EXPECT_TRUE(QDir(xdg.dataHome()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(QDir(xdg.configHome()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"mimeapps.list"});
}

TEST_F(DesktopSpecificTest, DesktopSpecificFileIsEditedWhereItSetsTheTypes) {
    const QByteArray kde = "[Default Applications]\napplication/zip=ark.desktop;\ntext/plain=kate.desktop;\n";
    writeUserFile(kde, QStringLiteral("kde-mimeapps.list"));
    xdg.tree().writeFile(QStringLiteral("etc-xdg/gnome-mimeapps.list"),
                         "[Default Applications]\napplication/vnd.rar=file-roller.desktop;\n");

    // ZIP comes from the user's kde list and RAR from the system's gnome list, so both desktops'
    // lists are consulted.
    EXPECT_EQ(handlers(service.currentDefaultArchiveToolResults()),
              QStringList({"ark.desktop", "ark.desktop", "file-roller.desktop", "-"}));

    const QList<DefaultArchiveToolResult> rows = service.setAsDefaultArchiveTool();
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row.isVelmora; }));
    // Only the zip line of the kde list changes. No gnome-prefixed user file is created.
    EXPECT_EQ(
        readUserFile(QStringLiteral("kde-mimeapps.list")),
        "[Default "
        "Applications]\napplication/zip=com.velmora.pro.desktop;ark.desktop;\ntext/plain=kate.desktop;\n");
    EXPECT_FALSE(QFileInfo::exists(xdg.tree().path(QStringLiteral("config/gnome-mimeapps.list"))));

    service.restoreSystemDefaultArchiveTool();
    EXPECT_EQ(readUserFile(QStringLiteral("kde-mimeapps.list")), kde);
    // After the restore the kde list is back to its bytes, and no plain mimeapps.list exists.
    EXPECT_FALSE(QFileInfo::exists(xdg.tree().path(userFile())));
}

TEST_F(DesktopSpecificTest, UnparsableFileFailsAndStaysByteForByte) {
    // The last line has no '=', which must make the file unparsable.
    const QByteArray broken = "[Default Applications]\napplication/zip=ark.desktop;\nthis is not a key\n";
    for (const QString& name : {QStringLiteral("mimeapps.list"), QStringLiteral("gnome-mimeapps.list")}) {
        writeUserFile(broken, name);
        for (const bool takeOver : {true, false}) {
            try {
                // Both operations, on either file, must throw before writing anything. The file
                // stays byte for byte and no record is saved.
                takeOver ? service.setAsDefaultArchiveTool() : service.restoreSystemDefaultArchiveTool();
                ADD_FAILURE() << "no failure for a broken " << name.toStdString();
            } catch (const SystemIntegrationError& error) {
                EXPECT_EQ(error.kind(), SystemIntegrationError::Kind::launchServicesPreferenceFailed);
                // The message must start with the write-failure prefix.
                EXPECT_TRUE(error.message().startsWith(QStringLiteral(u"系统默认打开方式偏好写入失败：")));
            }
            EXPECT_EQ(readUserFile(name), broken);
        }
        EXPECT_FALSE(savedHandlers());
        QFile::remove(xdg.tree().path(userFile(name)));
    }
}

TEST_F(SystemIntegrationServiceTest, WithoutItsDesktopEntryNothingIsTouched) {
    QFile::remove(xdg.tree().path(QStringLiteral("usr-share/applications/") + kVelmora));
    // Without the desktop entry, even the read-only status call throws
    // bundleIdentifierUnavailable.
    const std::function<void()> operations[] = {
        [&] { service.setAsDefaultArchiveTool(); },
        [&] { service.restoreSystemDefaultArchiveTool(); },
        [&] { service.currentDefaultArchiveToolResults(); },
    };
    for (const auto& operation : operations) {
        try {
            operation();
            ADD_FAILURE() << "no failure without the desktop entry";
        } catch (const SystemIntegrationError& error) {
            EXPECT_EQ(error.kind(), SystemIntegrationError::Kind::bundleIdentifierUnavailable);
        }
    }
    // No failing call created a user file.
    EXPECT_FALSE(QFileInfo::exists(xdg.tree().path(userFile())));
}

TEST_F(SystemIntegrationServiceTest, UnwritableConfigFolderFailsWithTheSystemsReason) {
    // Writing a file inside config/mimeapps.list makes that path a folder, so writing the list
    // fails.
    xdg.tree().writeFile(QStringLiteral("config/mimeapps.list/x"), "a folder stands where the file goes");
    try {
        service.setAsDefaultArchiveTool();
        ADD_FAILURE() << "no failure";
    } catch (const SystemIntegrationError& error) {
        EXPECT_EQ(error.kind(), SystemIntegrationError::Kind::launchServicesPreferenceFailed);
        // The message must be longer than the prefix, which shows the system's reason is appended.
        EXPECT_GT(error.message().size(), QStringLiteral(u"系统默认打开方式偏好写入失败：").size());
    }
}

// A record velmora keeps to undo its changes that cannot be saved (a folder stands where its file
// goes) fails the change, and nothing is left that switching off could not take away.
TEST_F(SystemIntegrationServiceTest, ARecordThatCannotBeSavedFailsTheChange) {
    // Lets setFileManagerEntriesEnabled run far enough to need its record.
    const FakeTool helper(xdg.tree().path(QStringLiteral("bin")), QStringLiteral("velmoraFinderSync"), {});
    using Service = SystemIntegrationService;
    for (const QString& key : {Service::previousDefaultHandlersKey, Service::addedGroupKey,
                               Service::createdFileManagerFoldersKey}) {
        SCOPED_TRACE(key.toStdString());
        // Blocks only the current key's record file. The folder is removed again at the end of the
        // iteration.
        const QString blocked = xdg.tree().makeFolder(QStringLiteral("defaults/") + key + ".json");
        try {
            // The file-manager key is reached through enabling entries, the other two through a
            // take-over. The (void) gives both ternary branches type void.
            key == Service::createdFileManagerFoldersKey ? service.setFileManagerEntriesEnabled(true)
                                                         : (void)service.setAsDefaultArchiveTool();
            ADD_FAILURE() << "no failure";
        } catch (const SystemIntegrationError& error) {
            EXPECT_EQ(error.kind(), SystemIntegrationError::Kind::recordSaveFailed);
        }
        // A failed save must leave nothing in the config or data homes. That shows nothing was
        // kept that later switching off would have had to undo.
        for (const QString& home : {xdg.configHome(), xdg.dataHome()})
            EXPECT_TRUE(QDir(home).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QDir(blocked).removeRecursively();
    }
}

}  // namespace
