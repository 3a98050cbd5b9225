#include "ContentFixture.h"
#include "core/base/CancellationError.h"
#include "core/content/ArchiveIdentity.h"
#include "core/content/EditWorkFolder.h"
#include "platform/PrivateTempDirectory.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/run/ProcessRunner.h"
#include "platform/WorkJournal.h"
#include "support/FakeTool.h"
#include "support/FullDisk.h"
#include "support/XdgEnvironment.h"
#include "support/ZipBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

class ArchivePreviewEditingTest : public ContentFixture {
protected:
    static QStringList without(QStringList list, const QStringList& removed) {
        for (const QString& item : removed) list.removeAll(item);
        return list;
    }

    static QByteArray bytes(const QString& file) {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }

    static mode_t mode(const QString& file) {
        struct stat status {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    static gid_t group(const QString& file) {
        struct stat status {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_gid : gid_t(-1);
    }

    // A group the user may give a file other than their own: any for root, else one they belong to.
    static std::optional<gid_t> otherGroup() {
        if (::geteuid() == 0) return gid_t(::getegid() + 1);
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int index = 0; index < count; ++index) {
            if (groups[index] != ::getegid()) return groups[index];
        }
        return std::nullopt;
    }

    // The file's access ACL as the system keeps it; empty without one.
    static QByteArray accessAcl(const QString& file) {
        QByteArray acl(1024, '\0');
        const ssize_t size = ::getxattr(QFile::encodeName(file).constData(), "system.posix_acl_access",
                                        acl.data(), size_t(acl.size()));
        return size > 0 ? acl.left(size) : QByteArray();
    }

    using ContentFixture::listedPaths;
    // The entry paths of an archive whose entries may be encrypted, listed with its password.
    static QStringList listedPaths(const QString& archive, const std::optional<QString>& password) {
        return sorted(paths(ArchivePreviewService().previewEntries(archive, password, {})));
    }

    // "Encrypted" and "Method" of the entry as 7-Zip's technical listing gives them.
    static QString encryptionOf(const QString& archive, const QString& path, const QString& password) {
        QProcess sevenZip;
        sevenZip.start("/usr/bin/7zz", {"l", "-slt", "-p" + password, "--", archive});
        if (!sevenZip.waitForFinished(60000)) return {};
        const QStringList blocks = QString::fromUtf8(sevenZip.readAllStandardOutput()).split("\nPath = ");
        for (const QString& block : blocks) {
            if (!block.startsWith(path + "\n")) continue;
            static const QRegularExpression fields("^(Encrypted = .*|Method = .*)$",
                                                   QRegularExpression::MultilineOption);
            QStringList found;
            for (const QRegularExpressionMatch& match : fields.globalMatch(block)) found << match.captured(1);
            return found.join("; ");
        }
        return {};
    }
};

TEST_F(ArchivePreviewEditingTest, DeletesOnlyTheNamedEntries) {
    m_programs.remove("7zz");
    const QList<std::pair<QString, ArchivePrograms>> routes{{"s.zip", ArchivePrograms::installed()},
                                                            {"s.7z", ArchivePrograms::installed()},
                                                            {"fallback.zip", m_programs.programs()}};
    for (const auto& [name, programs] : routes) {
        SCOPED_TRACE(name.toStdString());
        const QStringList type = name.endsWith("zip") ? QStringList{"-tzip"} : QStringList{};
        const QString archive = sevenZipArchive(name, type);
        const ArchivePreviewService service(programs);
        const QString link = m_tree.path("link-" + name);
        ASSERT_TRUE(QFile::link(archive, link));
        ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), 0600), 0);
        service.deleteEntries({entry("*.txt")}, link, {}, m_token);
        EXPECT_EQ(listedPaths(archive), without(kSamplePaths, {"*.txt"}));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), archive) << "the link stays";
        EXPECT_EQ(mode(archive), 0600u) << "a private archive stays private";
        if (name == "fallback.zip") {
            EXPECT_EQ(failure([&] { service.deleteEntries({entry("-x.txt")}, archive, {}, m_token); }),
                      ArchiveError::commandFailed("压缩包内路径不安全，无法删除：-x.txt"));
        } else {
            service.deleteEntries({entry("-x.txt")}, archive, {}, m_token);
            EXPECT_EQ(listedPaths(archive), without(kSamplePaths, {"*.txt", "-x.txt"}));
        }
        const QStringList left = without(listedPaths(archive), {"docs/", "docs/r.txt"});
        service.deleteEntries({entry("docs/")}, archive, {}, m_token);
        EXPECT_EQ(listedPaths(archive), left) << "a folder goes with its contents";
        const QString both = sevenZipArchive("both-" + name, type);
        service.deleteEntries({entry("docs/"), entry("a.txt")}, both, {}, m_token);
        EXPECT_EQ(listedPaths(both), without(kSamplePaths, {"a.txt", "docs/", "docs/r.txt"}));
        // A file "a" beside entries below a folder "a": each row takes what it shows.
        m_tree.writeFile("nested/a", "file");
        m_tree.writeFile("nested/ax", "x");
        m_tree.writeFile("nested/axy", "y");
        const QStringList nestedPaths{"a", "a/x", "a/x/y"};
        for (const auto& [row, left] :
             {std::pair{"a", QStringList{"a/x", "a/x/y"}}, std::pair{"a/", QStringList{"a"}}}) {
            const QString nested = m_tree.path(QStringLiteral("nested-%1-").arg(left.size()) + name);
            runTool("/usr/bin/7zz", QStringList{"a"} + type + QStringList{"--", nested, "a", "ax", "axy"},
                    m_tree.path("nested"));
            runTool("/usr/bin/7zz", {"rn", "--", nested, "ax", "a/x", "axy", "a/x/y"});
            ASSERT_EQ(listedPaths(nested), nestedPaths);
            service.deleteEntries({entry(row)}, nested, {}, m_token);
            EXPECT_EQ(listedPaths(nested), left) << row;
        }
    }
}

TEST_F(ArchivePreviewEditingTest, AddsFilesAndFoldersAtTheTopLevel) {
    m_tree.writeFile("more/new.txt", "new");
    m_tree.writeFile("more/pack/inner.txt", "inner");
    m_tree.writeFile("more/-dash.txt", "dash");
    // A name is only that name: photosA beside "photos?" stays out.
    m_tree.writeFile("more/photos?/p.txt", "p");
    m_tree.writeFile("more/photosA/s.txt", "s");
    const QStringList added{m_tree.path("more/new.txt"), m_tree.path("more/pack"),
                            m_tree.path("more/-dash.txt"), m_tree.path("more/photos?")};
    const QStringList addedPaths{"-dash.txt",      "new.txt",  "pack/",
                                 "pack/inner.txt", "photos?/", "photos?/p.txt"};
    for (const QString name : {"s.zip", "s.7z"}) {
        SCOPED_TRACE(name.toStdString());
        const QString archive =
            sevenZipArchive(name, name.endsWith("zip") ? QStringList{"-tzip"} : QStringList{});
        // Through a link the archive it names is edited, and the link stays.
        const QString link = m_tree.path("link-" + name);
        ASSERT_TRUE(QFile::link(archive, link));
        ArchivePreviewService().addFiles(added, name.endsWith("7z") ? link : archive, {}, m_token);
        EXPECT_EQ(listedPaths(archive), sorted(kSamplePaths + addedPaths));
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), archive);
    }
    const QString created = m_tree.path("Created.ZIP");
    ArchivePreviewService().addFiles({m_tree.path("more/new.txt")}, created, {}, m_token);
    EXPECT_EQ(listedPaths(created), QStringList({"new.txt"}));
}

// What is added to a protected archive is encrypted as its first encrypted entry is, with the password
// that opened it, once that password has opened that entry; the new archive keeps the old one's mode
// and group.
TEST_F(ArchivePreviewEditingTest, AdditionsAreProtectedAsTheArchiveIs) {
    const QString added = m_tree.writeFile("more/new.txt", "NEW-PLAIN-TEXT");
    m_tree.writeFile("more/locked.txt", "locked");
    const struct {
        const char* name;
        QStringList switches;
        const char* method;  // the added entry's, as 7-Zip lists it
    } cases[] = {{"aes256.zip", {"-tzip", "-psecret", "-mem=AES256"}, "Method = AES-256 "},
                 {"aes128.zip", {"-tzip", "-psecret", "-mem=AES128"}, "Method = AES-128 "},
                 {"zipcrypto.zip", {"-tzip", "-psecret", "-mem=ZipCrypto"}, "Method = ZipCrypto "},
                 {"data.7z", {"-psecret", "-mhe=off"}, "7zAES"},
                 {"names.7z", {"-psecret", "-mhe=on"}, "7zAES"},
                 {"partly.zip", {"-tzip"}, "Method = ZipCrypto "}};
    const ArchivePreviewService service;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = sevenZipArchive(c.name, c.switches);
        if (QByteArray(c.name) == "partly.zip")
            runTool("/usr/bin/7zz", {"a", "-tzip", "-psecret", "--", archive, "locked.txt"},
                    m_tree.path("more"));
        ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), 0640), 0);
        const std::optional<gid_t> shared = otherGroup();
        ASSERT_TRUE(!shared || ::chown(QFile::encodeName(archive).constData(), uid_t(-1), *shared) == 0);
        const QByteArray before = bytes(archive);
        const QString wrong = archive.endsWith(".zip") ? ZipBytes::refusedPassword(archive) : "wrong";
        for (const std::optional<QString>& refused :
             {std::optional<QString>(), std::optional<QString>(wrong)})
            EXPECT_EQ(failure([&] { service.addFiles({added}, archive, refused, m_token); }),
                      ArchiveError::wrongPassword());
        EXPECT_EQ(bytes(archive), before) << "a refused addition leaves the archive as it was";
        service.addFiles({added, m_tree.path("sample/a.txt")}, archive, QString("secret"), m_token);
        for (const QString path : {"new.txt", "a.txt"}) {
            const QString encryption = encryptionOf(archive, path, "secret");
            EXPECT_TRUE(encryption.startsWith("Encrypted = +") && encryption.contains(c.method))
                << path.toStdString() << ": " << encryption.toStdString();
        }
        EXPECT_FALSE(bytes(archive).contains("NEW-PLAIN-TEXT"));
        EXPECT_EQ(mode(archive), 0640u);
        if (shared) {
            EXPECT_EQ(group(archive), *shared) << "the group it is shared with stays";
        }
    }
}

// ZipCrypto takes a password of any characters: zip, which reads it on its terminal, encrypts what is
// added to a ZIP the compress page made with a Chinese password, or zip itself. 7-Zip writes AES with an
// ASCII password alone: such an addition is refused, the archive as it was.
TEST_F(ArchivePreviewEditingTest, ZipCryptoAdditionsTakeAnyPassword) {
    QMutex mutex;
    QList<QByteArray> arguments;
    ProcessRunner::setLaunchObserverForTesting([&](const QList<QByteArray>& commandLine) {
        const QMutexLocker lock(&mutex);
        arguments += commandLine;
    });
    const QString added = m_tree.writeFile("more/new.txt", "NEW-PLAIN-TEXT");
    m_tree.writeFile("other/pack/inner.txt", "inner");
    const QString page = CompressionService().compress(
        {m_tree.path("sample/a.txt"), m_tree.path("sample/docs")}, m_tree.path("page.zip"),
        CompressionFormat::zip, CompressionLevel::standard, QStringLiteral(u"中文密码"), 1, false, {}, {});
    const QString own = m_tree.path("own.zip");
    runTool("/usr/bin/zip", {"-q", "-r", "-P", "zc密码", own, "a.txt", "docs"}, m_sample);
    const ArchivePreviewService service;
    for (const auto& [archive, password] :
         {std::pair{page, QStringLiteral(u"中文密码")}, std::pair{own, QStringLiteral(u"zc密码")}}) {
        SCOPED_TRACE(archive.toStdString());
        ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), 0640), 0);
        const QByteArray before = bytes(archive);
        EXPECT_EQ(
            failure([&] { service.addFiles({added}, archive, ZipBytes::refusedPassword(archive), m_token); }),
            ArchiveError::wrongPassword());
        EXPECT_EQ(bytes(archive), before);
        service.addFiles({added, m_tree.path("other/pack")}, archive, password, m_token);
        EXPECT_EQ(listedPaths(archive, password),
                  QStringList({"a.txt", "docs/", "docs/r.txt", "new.txt", "pack/", "pack/inner.txt"}));
        for (const QString path : {"new.txt", "pack/inner.txt"}) {
            const QString encryption = encryptionOf(archive, path, password);
            EXPECT_TRUE(encryption.startsWith("Encrypted = +") && encryption.contains("ZipCrypto"))
                << path.toStdString() << ": " << encryption.toStdString();
        }
        runTool("/usr/bin/7zz", {"t", "-p" + password, "--", archive});
        EXPECT_FALSE(bytes(archive).contains("NEW-PLAIN-TEXT"));
        EXPECT_EQ(mode(archive), 0640u);
    }
    ProcessRunner::setLaunchObserverForTesting({});
    for (const QByteArray& argument : arguments)
        EXPECT_FALSE(argument.contains("密码")) << argument.toStdString();

    // An AES ZIP whose password is ASCII, which this 7-Zip opens with a Chinese one.
    const QString aes = sevenZipArchive("aes.zip", {"-tzip", "-psecret", "-mem=AES256"});
    m_programs.addTool("7zz", "printf 'secret\\n' | /usr/bin/7zz \"$@\"");
    const QByteArray before = bytes(aes);
    EXPECT_EQ(failure([&] {
                  ArchivePreviewService(m_programs.programs())
                      .addFiles({added}, aes, QStringLiteral(u"中文密码"), m_token);
              }).message(),
              "添加文件失败：此 ZIP 以 AES 加密，新文件只能用不含中文等非 ASCII 字符的密码加密。");
    EXPECT_EQ(bytes(aes), before);
}

// An addition is all or nothing. An item the user may not read (a file, a folder, a file inside a
// folder) is refused before the archive is touched; a tool that could not read one all the same (or
// was stopped) leaves only the new file it wrote, which goes, also where the archive was to be made.
// What velmora's own addition made of the listed archive, it edits next.
TEST_F(ArchivePreviewEditingTest, AnAdditionIsAllOrNothing) {
    const XdgEnvironment environment;
    const QString ok = m_tree.writeFile("more/ok.txt", "ok");
    const FakeTool sevenZip =
        m_programs.addTool("7zz",
                           "[ \"$1\" = a ] || exec /usr/bin/7zz \"$@\"\n"
                           "for a; do case $a in -u!*) new=${a#-u!};; esac; done\n"
                           "cp \"$0.whole\" \"$new\"\n"
                           "case $(cat \"$0.mode\") in\n"
                           "unread) echo 'WARNING: Cannot open 1 file'; exit 1;; kill) kill -9 $$;;\n"
                           "cancel) touch \"$0.waiting\"; exec sleep 600;; esac");
    ASSERT_TRUE(QFile::copy(sevenZipArchive("whole.7z"), sevenZip.path() + ".whole"));
    const ArchivePreviewService standIn(m_programs.programs());
    for (const QString mode : {"unread", "kill", "cancel"}) {
        for (const QString name : {"s.7z", "new.zip"}) {
            SCOPED_TRACE((mode + " " + name).toStdString());
            const QString archive = name == "s.7z" ? sevenZipArchive(name) : m_tree.path(name);
            const QByteArray before = bytes(archive);
            QFile modeFile(sevenZip.path() + ".mode");
            ASSERT_TRUE(modeFile.open(QIODevice::WriteOnly) && modeFile.write(mode.toUtf8()) > 0);
            modeFile.close();
            const CancellationToken token;
            std::thread edit([&] {
                try {
                    standIn.addFiles({ok}, archive, {}, token);
                    ADD_FAILURE() << "the addition went through";
                } catch (...) {
                }
            });
            if (mode == "cancel") {
                EXPECT_TRUE(
                    QTest::qWaitFor([&] { return QFileInfo::exists(sevenZip.path() + ".waiting"); }, 60000));
                token.cancel();
            }
            edit.join();
            QFile::remove(sevenZip.path() + ".waiting");
            EXPECT_EQ(QFileInfo::exists(archive), name == "s.7z");
            EXPECT_EQ(bytes(archive), before);
            EXPECT_EQ(QDir(m_tree.root()).entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden),
                      QStringList());
        }
    }

    if (::geteuid() == 0) GTEST_SKIP() << "root reads everything";
    const QString secret = m_tree.writeFile("more/secret.txt", "secret");
    const QString holding = m_tree.makeFolder("more/holding");
    const QString inside = m_tree.writeFile("more/holding/inside.txt", "inside");
    const QString closed = m_tree.makeFolder("more/closed");
    for (const QString& item : {secret, inside, closed})
        ASSERT_EQ(::chmod(QFile::encodeName(item).constData(), 0), 0);
    const QString page = CompressionService().compress({m_tree.path("sample/a.txt")}, m_tree.path("page.zip"),
                                                       CompressionFormat::zip, CompressionLevel::standard,
                                                       QStringLiteral(u"中文密码"), 1, false, {}, {});
    const ArchivePreviewService service;
    const std::pair<QString, std::optional<QString>> archives[] = {
        {sevenZipArchive("t.7z"), std::nullopt},
        {sevenZipArchive("t.zip", {"-tzip"}), std::nullopt},
        {page, QStringLiteral(u"中文密码")}};
    for (const auto& [archive, password] : archives) {
        SCOPED_TRACE(archive.toStdString());
        const std::optional<ArchiveIdentity> listed = ArchiveIdentity::of(archive);
        const QByteArray before = bytes(archive);
        const QStringList entries = listedPaths(archive, password);
        for (const auto& [item, refused] :
             {std::pair{secret, secret}, std::pair{holding, inside}, std::pair{closed, closed}}) {
            EXPECT_EQ(failure([&] {
                          service.addFiles({ok, item}, archive, password, m_token, listed);
                      }),
                      ArchiveError::permissionDenied(refused, SystemErrorText::Access::read));
        }
        EXPECT_EQ(bytes(archive), before);
        service.addFiles({ok}, archive, password, m_token, listed);
        service.deleteEntries({entry("a.txt")}, archive, password, m_token, listed);
        EXPECT_EQ(listedPaths(archive, password), sorted(without(entries, {"a.txt"}) << "ok.txt"));
    }
    for (const QString& item : {secret, inside, closed})
        ASSERT_EQ(::chmod(QFile::encodeName(item).constData(), 0700), 0);
}

// The new archive takes the old one's owner, group, mode and ACL before it takes its place, whoever
// edits it and whichever program writes it: root's edit leaves a user's archive theirs, and a user
// named in its ACL keeps reading it.
TEST_F(ArchivePreviewEditingTest, TheEditedArchiveKeepsItsOwnerGroupModeAndAcl) {
    const QString added = m_tree.writeFile("more/new.txt", "new");
    const struct {
        const char* name;
        bool adding;
        mode_t mode;
        bool throughZip;  // 7-Zip taken away: zip deletes
    } cases[] = {{"a.7z", true, 0600, false},
                 {"d.7z", false, 0640, false},
                 {"a.zip", true, 0640, false},
                 {"d.zip", false, 0600, false},
                 {"z.zip", false, 02640, true}};
    const uid_t owner = ::geteuid() == 0 ? 4321 : ::geteuid();
    const uid_t reader = ::geteuid() == 0 ? 4322 : 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = sevenZipArchive(
            c.name, QByteArray(c.name).endsWith("zip") ? QStringList{"-tzip"} : QStringList{});
        const QByteArray path = QFile::encodeName(archive);
        const gid_t shared = otherGroup().value_or(::getegid());
        ASSERT_EQ(::chown(path.constData(), owner, shared), 0);
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        const bool withAcl =
            QProcess::execute("setfacl", {"-m", "u:" + QString::number(reader) + ":r", archive}) == 0;
        const QByteArray acl = accessAcl(archive);
        EXPECT_EQ(acl.isEmpty(), !withAcl);
        const mode_t access = mode(archive);  // the ACL's mask is the group's bits
        FakePrograms programs;
        if (c.throughZip) programs.remove("7zz");
        const ArchivePreviewService service(programs.programs());
        if (c.adding)
            service.addFiles({added}, archive, {}, m_token);
        else
            service.deleteEntries({entry("a.txt")}, archive, {}, m_token);
        EXPECT_EQ(listedPaths(archive), c.adding ? sorted(kSamplePaths + QStringList{"new.txt"})
                                                 : without(kSamplePaths, {"a.txt"}));
        struct stat after {};
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        EXPECT_EQ(after.st_uid, owner);
        EXPECT_EQ(after.st_gid, shared);
        EXPECT_EQ(after.st_mode & 07777, access);
        EXPECT_EQ(accessAcl(archive), acl);
        EXPECT_EQ(QFileInfo(archive).dir().entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

// An archive renamed or replaced since the window listed it is not edited, nor made anew by a deletion.
TEST_F(ArchivePreviewEditingTest, OnlyTheListedArchiveIsEdited) {
    const ArchivePreviewService service;
    const QString added = m_tree.writeFile("more/new.txt", "new");
    const QString archive = sevenZipArchive("s.7z");
    const std::optional<ArchiveIdentity> listed = ArchiveIdentity::of(archive);
    const QString moved = m_tree.path("moved.7z");
    ASSERT_TRUE(QFile::rename(archive, moved));
    const ArchiveError refusal = ArchiveError::commandFailed("压缩包已被移动或替换，请重新打开后再试。");
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, archive, {}, m_token, listed); }),
              refusal);
    EXPECT_EQ(failure([&] { service.addFiles({added}, archive, {}, m_token, listed); }), refusal);
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, archive, {}, m_token); }),
              ArchiveError::fileNotFound(archive));
    EXPECT_FALSE(QFileInfo::exists(archive)) << "nothing made where the archive was";
    const QString replacement = sevenZipArchive("s.7z", {"-tzip"});
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, archive, {}, m_token, listed); }),
              refusal);
    EXPECT_EQ(listedPaths(replacement), kSamplePaths);
    EXPECT_EQ(listedPaths(moved), kSamplePaths);
    // What its own edits make of the listed archive is still that archive.
    service.deleteEntries({entry("a.txt")}, moved, {}, m_token, listed);
    service.deleteEntries({entry("-x.txt")}, moved, {}, m_token, listed);
    EXPECT_EQ(listedPaths(moved), without(kSamplePaths, {"a.txt", "-x.txt"}));

    // Two edits at once, as two velmoras would make them: one that finishes second never puts its copy
    // of the archive over the other's, so an edit that said it was done is in the archive.
    for (const QString name : {"two.7z", "two.zip"}) {
        SCOPED_TRACE(name.toStdString());
        const QString both =
            sevenZipArchive(name, name.endsWith("zip") ? QStringList{"-tzip"} : QStringList{});
        std::optional<ArchiveError> errors[2];
        const QString deleted[2] = {"a.txt", "-x.txt"};
        std::thread edits[2];
        for (int index = 0; index < 2; ++index) {
            edits[index] = std::thread([&, index] {
                try {
                    service.deleteEntries({entry(deleted[index])}, both, {}, m_token);
                } catch (const ArchiveError& error) {
                    errors[index] = error;
                }
            });
        }
        for (std::thread& edit : edits) edit.join();
        const QStringList left = listedPaths(both);
        for (int index = 0; index < 2; ++index) {
            if (errors[index])
                EXPECT_EQ(*errors[index], refusal);
            else
                EXPECT_FALSE(left.contains(deleted[index])) << deleted[index].toStdString();
        }
        EXPECT_TRUE(!errors[0] || !errors[1]);
        EXPECT_EQ(QFileInfo(both).dir().entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
    }
}

TEST_F(ArchivePreviewEditingTest, RefusalsLeaveTheArchiveAlone) {
    const ArchivePreviewService service;
    const QString zip = sevenZipArchive("s.zip", {"-tzip"});
    const QString rar = m_tree.writeFile("s.rar", "rar");
    EXPECT_EQ(failure([&] { service.addFiles({}, zip, {}, m_token); }), ArchiveError::noInputFiles());
    EXPECT_EQ(failure([&] { service.deleteEntries({}, zip, {}, m_token); }),
              ArchiveError::commandFailed("请选择要删除的条目。"));
    EXPECT_EQ(failure([&] { service.addFiles({zip}, rar, {}, m_token); }).message(),
              "当前仅支持编辑 ZIP / 7Z 压缩包，RAR 暂不支持添加文件。");
    // 7-Zip would wait for good on a pipe, given or inside a folder given.
    const QString pipe = m_tree.makeFolder("more") + "/live";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& input : {pipe, m_tree.path("more")})
        EXPECT_EQ(failure([&] { service.addFiles({input}, zip, {}, m_token); }),
                  ArchiveError::notFileOrFolder(pipe));
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, rar, {}, m_token); }).message(),
              "当前仅支持编辑 ZIP / 7Z 压缩包，RAR 暂不支持删除内部文件。");
    const QString tar = m_tree.writeFile("s.tar.gz", "tar");
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, tar, {}, m_token); }).message(),
              "当前仅支持编辑 ZIP / 7Z 压缩包，TAR.GZ 暂不支持删除内部文件。");
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("../x")}, rar, {}, m_token); }),
              ArchiveError::commandFailed("压缩包内路径不安全，无法删除：../x"))
        << "paths are checked first";
    EXPECT_EQ(failure([&] {
                  service.deleteEntries({entry("a.txt"), entry("~/x")}, zip, {}, m_token);
              }).kind(),
              ArchiveError::Kind::commandFailed);
    EXPECT_EQ(listedPaths(zip), kSamplePaths);
    // The new archive would leave another name with the old one.
    const QString linked = m_tree.path("linked.zip");
    ASSERT_EQ(::link(QFile::encodeName(zip).constData(), QFile::encodeName(linked).constData()), 0);
    const QString linkRefusal =
        "无法编辑：压缩包还有其他硬链接，编辑后那些链接仍是旧的压缩包。请先复制一份再编辑。";
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, zip, {}, m_token); }).message(),
              linkRefusal);
    EXPECT_EQ(
        failure([&] { service.addFiles({m_tree.path("sample/a.txt")}, linked, {}, m_token); }).message(),
        linkRefusal);
    EXPECT_EQ(QFileInfo(zip).dir().entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
    ASSERT_TRUE(QFile::remove(linked));
    EXPECT_EQ(listedPaths(zip), kSamplePaths);
    // An archive the user may not write, in a folder they may: it is named with what it lacks.
    if (::geteuid() != 0) {
        QFile::setPermissions(zip, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, zip, {}, m_token); }),
                  ArchiveError::permissionDenied(zip, SystemErrorText::Access::write));
        EXPECT_EQ(listedPaths(zip), kSamplePaths);
    }
}

TEST_F(ArchivePreviewEditingTest, MissingSevenZip) {
    m_programs.remove("7zz");
    const ArchivePreviewService service(m_programs.programs());
    const QString zip = sevenZipArchive("s.zip", {"-tzip"});
    EXPECT_EQ(failure([&] { service.addFiles({m_tree.path("sample/a.txt")}, zip, {}, m_token); }),
              ArchiveError::dependencyMissing("添加文件需要 7-Zip 工具，请重新安装 velmora。"));
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("a.txt")}, sevenZipArchive("s.7z"), {}, m_token); }),
              ArchiveError::dependencyMissing("编辑 7Z 压缩包需要 7-Zip 工具，请重新安装 velmora。"));
}

// The tool writes the new archive in a hidden folder beside the old one, recorded in the work journal
// while the tool runs (a killed run's copy goes at the next start) and removed after it: nothing of it
// is ever left among the user's files. Names reach it in a list file, never on its command line.
TEST_F(ArchivePreviewEditingTest, ToolFailuresAreMapped) {
    const XdgEnvironment environment;
    const FakeTool sevenZip = m_programs.addTool(
        "7zz",
        "cat \"$XDG_STATE_HOME\"/velmora/work/*.record >> \"$0.journal\"\n"
        "for a; do case $a in -w*) [ -d \"${a#-w}\" ] || exit 9\n"
        ": > \"${a#-w}/Backup.ZIP.tmp\"; stat -c %a \"${a#-w}/Backup.ZIP.tmp\" >> \"$0.modes\";;\n"
        "-u!*) : > \"${a#-u!}\"; stat -c %a \"${a#-u!}\" >> \"$0.modes\";;\n"
        "-i@*) cat \"${a#-i@}\" >> \"$0.names\";; esac; done\n"
        "exit 2");
    const ArchivePreviewService service(m_programs.programs());
    const QString archive = m_tree.path("Backup.ZIP");
    const QString added = m_tree.writeFile("x/a.txt", "a");
    EXPECT_EQ(failure([&] { service.addFiles({added}, archive, {}, m_token); }),
              ArchiveError::commandFailed("添加文件失败。"));
    m_tree.writeFile("Backup.ZIP", "");
    EXPECT_EQ(failure([&] { service.deleteEntries({entry("docs/")}, archive, {}, m_token); }),
              ArchiveError::commandFailed("删除压缩包内文件失败。"));
    QList<QStringList> runs = sevenZip.recordedRuns();
    ASSERT_EQ(runs.size(), 2);
    QFile journal(sevenZip.path() + ".journal");
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray recorded = journal.readAll();
    for (QStringList& run : runs) {
        ASSERT_EQ(run.filter(QRegularExpression("^-i@")).size(), 1);
        run.removeOne(run.filter(QRegularExpression("^-i@")).first());
        // A deletion's tool replaces the archive; an addition's writes a new file.
        run.removeOne("-u-");
        const QStringList switches = run.filter(QRegularExpression("^(-w|-u!)"));
        ASSERT_EQ(switches.size(), 1) << run.join(' ').toStdString();
        run.removeOne(switches.first());
        const QString work = switches.first().startsWith("-w") ? switches.first().mid(2)
                                                               : QFileInfo(switches.first().mid(3)).path();
        EXPECT_EQ(QFileInfo(work).path(), m_tree.root());
        EXPECT_TRUE(QFileInfo(work).fileName().startsWith(".velmoraEdit-")) << work.toStdString();
        EXPECT_TRUE(recorded.contains("T " + QFile::encodeName(work).toPercentEncoding("/")));
        EXPECT_FALSE(QFileInfo::exists(work));
        // A deletion's tool edits a copy in the folder; an addition's writes the new archive there.
        EXPECT_EQ(run.takeLast(), switches.first().startsWith("-w") ? work + "/Backup.ZIP" : archive);
    }
    EXPECT_EQ(runs, (QList<QStringList>{{"a", "-tzip", "-scsUTF-8", "-spd", "--"},
                                        {"d", "-scsUTF-8", "-spd", "--"}}));
    QFile modes(sevenZip.path() + ".modes");
    ASSERT_TRUE(modes.open(QIODevice::ReadOnly));
    EXPECT_EQ(modes.readAll(), "600\n600\n") << "what the tool writes is private from the start";
    QFile names(sevenZip.path() + ".names");
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    EXPECT_EQ(names.readAll(), "\"" + added.toUtf8() + "\"\n\"docs/\"\n");
}

// Killed at 7-Zip's rename, or while it wrote: the archive is as it was, since only velmora's own rename
// replaces it, and the next start removes the edit's folder, its name list and their records. Whatever
// else is in the folder (a file manager's, a folder of the user's) stays with the folder and its record
// until it is gone. An archive missing at the next start (an older velmora's 7-Zip removed it) gets back
// the new one, finished, with the mode it had, but never a copy that another name still holds. A journal
// with no room for the archive's line stops the edit before the tool runs.
TEST_F(ArchivePreviewEditingTest, AnEditKilledBeforeTheToolsRenameKeepsTheArchive) {
    const XdgEnvironment environment;
    // Long enough that the archive's line does not fit in the page the folder's line took.
    const QString folder = m_tree.makeFolder(QStringList(8, QString(200, 'd')).join('/'));
    const QString relative = QDir(m_tree.root()).relativeFilePath(folder);
    // The whole new archive (written, as umask 022 has it, under a mode wider than the archive's) then
    // the old one removed, or only a part written, before the kill.
    const FakeTool sevenZip = m_programs.addTool(
        "7zz",
        "for a; do case $a in -w*) w=${a#-w};; esac; done\n"
        "eval \"archive=\\${$#}\"; new=\"$w/$(basename \"$archive\").tmp\"\n"
        "case $(cat \"$0.mode\") in\n"
        "partial) head -c 200 \"$archive\" > \"$new\"; kill -9 $PPID; exit 1;;\n"
        "crowded) touch \"$w/.goutputstream-AB12CD\"; mkdir \"$w/other\";;\n"
        "removed) rm \"$(dirname \"$w\")/$(basename \"$archive\")\";; esac\n"
        "cp \"$archive\" \"$new\" && chmod 644 \"$new\" && rm \"$archive\" && kill -9 $PPID");
    const ArchivePreviewService service(m_programs.programs());
    QDir().mkpath(WorkJournal::directory());
    FullDisk journal(WorkJournal::directory());
    const auto records = [] { return QDir(WorkJournal::directory()).entryList({"*.record"}, QDir::Files); };
    const QString nameLists = *PrivateTempDirectory::base() + "/velmoraNameLists";
    // A ZIP whose end record carries a comment is whole too.
    const QString commented = sevenZipArchive(relative + "/r.zip", {"-tzip"});
    {
        QFile zip(commented);
        ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
        QByteArray bytes = zip.readAll();
        const QByteArray comment = "a comment";
        bytes[bytes.size() - 2] = char(comment.size());
        ASSERT_TRUE(zip.seek(0) && zip.write(bytes + comment) == bytes.size() + comment.size());
    }
    const struct {
        QString archive;
        const char* mode;  // the stand-in's, or "journal full"
    } cases[] = {{sevenZipArchive(relative + "/s.7z"), "whole"},
                 {sevenZipArchive(relative + "/p.7z"), "partial"},
                 {sevenZipArchive(relative + "/p.zip", {"-tzip"}), "partial"},
                 {sevenZipArchive(relative + "/c.7z"), "crowded"},
                 {commented, "removed"},
                 {sevenZipArchive(relative + "/f.7z"), "journal full"}};
    for (const auto& [archive, what] : cases) {
        SCOPED_TRACE(archive.toStdString() + " " + what);
        const bool journalFull = QByteArray(what) == "journal full";
        if (journalFull && !journal.mounted()) GTEST_SKIP() << "needs a file system of its own (root)";
        if (journalFull) journal.fill(4096);
        QFile modeFile(sevenZip.path() + ".mode");
        ASSERT_TRUE(modeFile.open(QIODevice::WriteOnly) && modeFile.write(what) > 0);
        modeFile.close();
        ASSERT_EQ(::chmod(QFile::encodeName(archive).constData(), 0600), 0);
        const QByteArray before = bytes(archive);
        const qsizetype runs = sevenZip.recordedRuns().size();
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(failure([&, &archive = archive] {
                        service.deleteEntries({entry("a.txt")}, archive, {}, m_token);
                    }) == ArchiveError::diskFull());
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        journal.free();
        // Killed, or stopped before the tool ran: then it did not run.
        EXPECT_TRUE(journalFull ? WIFEXITED(status) && WEXITSTATUS(status) == 1 : WIFSIGNALED(status));
        EXPECT_EQ(sevenZip.recordedRuns().size(), runs + (journalFull ? 0 : 1));
        const bool removed = QByteArray(what) == "removed";
        EXPECT_EQ(bytes(archive), removed ? QByteArray() : before) << "the archive is as it was";
        // The user moves the archive away after a kill that left it intact.
        const bool partial = QByteArray(what) == "partial";
        ASSERT_TRUE(!partial || QFile::rename(archive, archive + ".moved"));
        WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
        EXPECT_EQ(QFileInfo::exists(archive), !partial);
        if (!partial) {
            EXPECT_EQ(listedPaths(archive), kSamplePaths);
            EXPECT_EQ(mode(archive), 0600u) << "put back as private as it was";
        }
        EXPECT_EQ(QDir(nameLists).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        const QStringList left = QDir(folder).entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden);
        if (QByteArray(what) == "crowded") {
            ASSERT_EQ(left.size(), 1);
            const QDir kept(folder + "/" + left.first());
            EXPECT_EQ(kept.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList({".goutputstream-AB12CD", "other"}));
            EXPECT_EQ(records().size(), 1) << "what stays stays recorded";
            ASSERT_TRUE(kept.rmdir("other") && QFile::remove(kept.filePath(".goutputstream-AB12CD")));
            WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
        }
        EXPECT_EQ(QDir(folder).entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        EXPECT_EQ(records(), QStringList());
    }
}

// The tool stopped between removing the copy it edits and renaming the new one while velmora runs on (a
// crash, a kill, a cancel landing there, its folder made read-only): the edit fails and the archive is
// as it was, whole, with nothing left beside it.
TEST_F(ArchivePreviewEditingTest, AToolStoppedBeforeItsRenameLeavesTheArchiveAsItWas) {
    const XdgEnvironment environment;
    const FakeTool sevenZip = m_programs.addTool(
        "7zz",
        "[ \"$1\" = l ] && exit 2\n"
        "for a; do case $a in -w*) w=${a#-w};; esac; done\n"
        "eval \"archive=\\${$#}\"; new=\"$w/$(basename \"$archive\").tmp\"\n"
        "cp \"$archive\" \"$new\" && rm \"$archive\" || exit 1\n"
        "case $(cat \"$0.mode\") in\n"
        "crash) exit 2;; kill) kill -9 $$;; stuck) chmod a-w \"$(dirname \"$archive\")\"; exit 2;;\n"
        "cancel) touch \"$0.waiting\"; exec sleep 600;; esac");
    m_programs.remove("zip");  // which would delete from a ZIP after 7-Zip failed
    const ArchivePreviewService service(m_programs.programs());
    const struct {
        const char* mode;
        QString archive;
    } cases[] = {{"crash", sevenZipArchive("a.zip", {"-tzip"})},
                 {"kill", sevenZipArchive("b.zip", {"-tzip"})},
                 {"kill", sevenZipArchive("h.7z", {"-psecret", "-mhe=on"})},
                 {"cancel", sevenZipArchive("k.zip", {"-tzip"})},
                 {"cancel", sevenZipArchive("m.7z", {"-psecret", "-mhe=on"})},
                 {"stuck", sevenZipArchive("t.zip", {"-tzip"})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString() + " " + c.mode);
        QFile modeFile(sevenZip.path() + ".mode");
        ASSERT_TRUE(modeFile.open(QIODevice::WriteOnly) && modeFile.write(c.mode) > 0);
        modeFile.close();
        const QByteArray before = bytes(c.archive);
        const CancellationToken token;
        bool failed = false;
        std::thread edit([&] {
            try {
                service.deleteEntries({entry("a.txt")}, c.archive, {}, token);
            } catch (const ArchiveError&) {
                failed = true;
            } catch (const CancellationError&) {
                failed = QByteArray(c.mode) == "cancel";
            }
        });
        if (QByteArray(c.mode) == "cancel") {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QFileInfo::exists(sevenZip.path() + ".waiting"); }, 60000));
            token.cancel();
        }
        edit.join();
        QFile::remove(sevenZip.path() + ".waiting");
        EXPECT_TRUE(failed);
        EXPECT_EQ(bytes(c.archive), before);
        const QDir folder = QFileInfo(c.archive).absoluteDir();
        EXPECT_EQ(folder.entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(WorkJournal::directory()).entryList({"*.record"}, QDir::Files), QStringList());
    }
}

}  // namespace
