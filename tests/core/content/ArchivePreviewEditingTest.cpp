#include "ContentFixture.h"
#include "core/content/ArchiveIdentity.h"
#include "core/content/EditWorkFolder.h"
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
    const FakeTool sevenZip =
        m_programs.addTool("7zz",
                           "cat \"$XDG_STATE_HOME\"/velmora/work/*.record >> \"$0.journal\"\n"
                           "for a; do case $a in -w*) [ -d \"${a#-w}\" ] || exit 9;;\n"
                           "-u!*) [ -d \"$(dirname \"${a#-u!}\")\" ] || exit 9;;\n"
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
    }
    EXPECT_EQ(runs, (QList<QStringList>{{"a", "-tzip", "-scsUTF-8", "-spd", "--", archive},
                                        {"d", "-scsUTF-8", "-spd", "--", archive}}));
    QFile names(sevenZip.path() + ".names");
    ASSERT_TRUE(names.open(QIODevice::ReadOnly));
    EXPECT_EQ(names.readAll(), "\"" + added.toUtf8() + "\"\n\"docs\"\n");
}

// Killed between 7-Zip removing the archive and renaming the new one, the next start puts that copy back;
// killed while it wrote, what it wrote goes, even with the archive moved. A journal with no room for the
// archive's line stops the edit before the tool runs, or the next start would remove the copy.
TEST_F(ArchivePreviewEditingTest, AnEditKilledBeforeTheToolsRenameKeepsTheArchive) {
    const XdgEnvironment environment;
    // Long enough that the archive's line does not fit in the page the folder's line took.
    const QString folder = m_tree.makeFolder(QStringList(8, QString(200, 'd')).join('/'));
    const QString relative = QDir(m_tree.root()).relativeFilePath(folder);
    // The whole new archive then the old one removed, or only a part written, before the kill.
    const FakeTool sevenZip = m_programs.addTool(
        "7zz",
        "for a; do case $a in -w*) w=${a#-w};; esac; done\n"
        "eval \"archive=\\${$#}\"; new=\"$w/$(basename \"$archive\").tmp\"\n"
        "if [ -e \"$0.partial\" ]; then head -c 200 \"$archive\" > \"$new\"; kill -9 $PPID; exit 1; fi\n"
        "cp \"$archive\" \"$new\" && rm \"$archive\" && kill -9 $PPID");
    const ArchivePreviewService service(m_programs.programs());
    QDir().mkpath(WorkJournal::directory());
    FullDisk journal(WorkJournal::directory());
    // The archive, whether 7-Zip only wrote part of the new one, whether the journal is full.
    const std::tuple<QString, bool, bool> cases[] = {{sevenZipArchive(relative + "/s.7z"), false, false},
                                                     {sevenZipArchive(relative + "/p.7z"), true, false},
                                                     {sevenZipArchive(relative + "/p.zip"), true, false},
                                                     {sevenZipArchive(relative + "/f.7z"), false, true}};
    for (const auto& [archive, partial, journalFull] : cases) {
        SCOPED_TRACE(archive.toStdString());
        if (journalFull && !journal.mounted()) GTEST_SKIP() << "needs a file system of its own (root)";
        if (journalFull) journal.fill(4096);
        QFile partialMark(sevenZip.path() + ".partial");
        ASSERT_TRUE(!partial || partialMark.open(QIODevice::WriteOnly));
        const qsizetype runs = sevenZip.recordedRuns().size();
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(failure([&, &archive = archive] {
                        service.deleteEntries({entry("a.txt")}, archive, {}, m_token);
                    }) == ArchiveError::diskFull());
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        journal.free();
        partialMark.remove();
        // Killed, or stopped before the tool ran: then it did not run.
        EXPECT_TRUE(journalFull ? WIFEXITED(status) && WEXITSTATUS(status) == 1 : WIFSIGNALED(status));
        EXPECT_EQ(QFileInfo::exists(archive), journalFull || partial);
        EXPECT_EQ(sevenZip.recordedRuns().size(), runs + (journalFull ? 0 : 1));
        // The user moves the archive away after a kill that left it intact.
        ASSERT_TRUE(!partial || QFile::rename(archive, archive + ".moved"));
        WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
        if (partial)
            EXPECT_FALSE(QFileInfo::exists(archive));
        else
            EXPECT_EQ(listedPaths(archive), kSamplePaths);
        EXPECT_EQ(QDir(folder).entryList({".velmoraEdit-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    }
}

// The deletion's tool stopped between removing the archive and renaming the new one while velmora runs
// on (a crash, a kill, a cancel landing there): the new archive, finished, is the only copy and goes in
// the archive's place; where it cannot go there (its folder made read-only meanwhile) it stays, named,
// and nothing removes it.
TEST_F(ArchivePreviewEditingTest, AToolStoppedBeforeItsRenameLeavesTheEditedArchiveInPlace) {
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
    const ArchivePreviewService service(m_programs.programs());
    // A ZIP whose end record carries a comment.
    const QString commented = sevenZipArchive("c.zip", {"-tzip"});
    {
        QFile zip(commented);
        ASSERT_TRUE(zip.open(QIODevice::ReadWrite));
        QByteArray bytes = zip.readAll();
        const QByteArray comment = "a comment";
        bytes[bytes.size() - 2] = char(comment.size());
        ASSERT_TRUE(zip.seek(0) && zip.write(bytes + comment) == bytes.size() + comment.size());
    }
    const struct {
        const char* mode;
        QString archive;
    } cases[] = {{"crash", sevenZipArchive("a.zip", {"-tzip"})},
                 {"kill", sevenZipArchive("b.zip", {"-tzip"})},
                 {"crash", commented},
                 {"kill", sevenZipArchive("h.7z", {"-psecret", "-mhe=on"})},
                 {"cancel", sevenZipArchive("k.zip", {"-tzip"})},
                 {"cancel", sevenZipArchive("m.7z", {"-psecret", "-mhe=on"})},
                 {"stuck", sevenZipArchive("t.zip", {"-tzip"})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.toStdString() + " " + c.mode);
        if (QByteArray(c.mode) == "stuck" && ::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
        QFile mode(sevenZip.path() + ".mode");
        ASSERT_TRUE(mode.open(QIODevice::WriteOnly) && mode.write(c.mode) > 0);
        mode.close();
        QFile original(c.archive);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        const CancellationToken token;
        QString notice;
        std::optional<ArchiveError> error;
        std::thread edit([&] {
            try {
                notice = service.deleteEntries({entry("a.txt")}, c.archive, {}, token);
            } catch (const ArchiveError& thrown) {
                error = thrown;
            }
        });
        if (QByteArray(c.mode) == "cancel") {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QFileInfo::exists(sevenZip.path() + ".waiting"); }, 60000));
            token.cancel();
        }
        edit.join();
        QFile::remove(sevenZip.path() + ".waiting");
        const QDir folder = QFileInfo(c.archive).absoluteDir();
        const QStringList left = folder.entryList({".velmoraEdit-*"}, QDir::Dirs | QDir::Hidden);
        if (QByteArray(c.mode) == "stuck") {
            QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ASSERT_TRUE(error.has_value());
            ASSERT_EQ(left.size(), 1);
            const QString kept = folder.filePath(left.first());
            EXPECT_EQ(error->message(),
                      "编辑程序删除了原压缩包后停止，编辑好的压缩包未能放回原处，保存在：" + kept);
            WorkJournal::removeLeftovers(EditWorkFolder::holdsWholeArchive);
            QFile copy(kept + "/t.zip.tmp");
            EXPECT_TRUE(copy.open(QIODevice::ReadOnly) && copy.readAll() == bytes) << "the only copy stays";
            continue;
        }
        EXPECT_FALSE(error.has_value()) << error->message().toStdString();
        EXPECT_EQ(notice, "；编辑程序在换上新压缩包前停止，velmora 已把编辑好的压缩包放到原处。");
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(original.readAll(), bytes);
        EXPECT_EQ(left, QStringList());
    }
}

}  // namespace
