/*
 * Tests prepareCompressionWorkspace, which turns the selected paths into a CompressionWorkspace.
 * Its files are either the inputs themselves, used in place, or copies under a staging root named
 * by stagingRootURL. Staging happens when the inputs have more than one parent, when the
 * destination lies inside a chosen folder, when a chosen folder holds a pipe, or when excluding
 * hidden files meets hidden names given with a folder. Each staged test calls removeStagingRoot,
 * and the fixture's stagingFolders() checks that nothing is left behind. The last test covers the
 * rule helpers isDirectory, containsDirectory, allFilesShareSameParent and commonParent.
 */
#include "EngineFixtures.h"

#include "core/engine/compress/CompressionStaging.h"
#include "core/engine/driver/ArchiveError.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using Contents = QMap<QString, QByteArray>;
using CompressionStaging::prepareCompressionWorkspace;

// Builds on CompressionTest, which supplies the temporary tree and stagingFolders().
class CompressionStagingTest : public CompressionTest {
protected:
    // Staged entry names in order.
    static QStringList namesOf(const CompressionWorkspace& workspace) {
        // Keeps only base names, so staged copies compare with the originals' names, in the
        // workspace's own order.
        QStringList names;
        for (const QString& file : workspace.files) names << QFileInfo(file).fileName();
        return names;
    }
};

TEST_F(CompressionStagingTest, ItemsOfOneFolderAreUsedInPlaceFoldersIncluded) {
    // The inputs are written as b before a, so the equality check below also proves that order is
    // kept.
    const QStringList inputs{tree.writeFile("in/b.txt", "b"), tree.writeFile("in/a.txt", "a"),
                             tree.writeFile("in/Docs/c.txt", "c")};
    // A folder takes the place of c.txt, and all three paths still share the parent "in".
    const QStringList folderInput{inputs[0], inputs[1], tree.path("in/Docs")};
    // None of these names is hidden, so excluding changes nothing and both settings stay in place.
    for (bool excludeHiddenFiles : {false, true}) {
        const CompressionWorkspace inPlace = prepareCompressionWorkspace(folderInput, excludeHiddenFiles, {});
        EXPECT_FALSE(inPlace.stagingRootURL);
        EXPECT_EQ(inPlace.files, folderInput);
    }
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// The three cases are two parents (x and y), a destination equal to the chosen folder, and a
// destination inside it.
TEST_F(CompressionStagingTest, ASecondParentOrADestinationInsideAFolderForcesStaging) {
    const QString docs = tree.makeFolder("in/Docs");
    const struct {
        QStringList inputs;
        QString destination;
    } cases[] = {
        {{tree.writeFile("x/a.txt", "a"), tree.writeFile("y/b.txt", "b")}, tree.path("out")},
        {{docs}, docs},
        {{docs}, tree.makeFolder("in/Docs/archives")},
    };
    for (const auto& c : cases) {
        const CompressionWorkspace workspace =
            prepareCompressionWorkspace(c.inputs, false, {}, c.destination);
        EXPECT_TRUE(workspace.stagingRootURL) << c.destination.toStdString();
        // Exactly one staging folder exists at a time, because each one is removed at the end of
        // its loop pass.
        EXPECT_EQ(stagingFolders().size(), 1);
        workspace.removeStagingRoot();
    }
    // A destination in the folder's parent, or in a sibling whose name only begins with "Docs", is
    // not inside the folder and forces nothing.
    EXPECT_FALSE(prepareCompressionWorkspace({docs}, false, {}, tree.path("in")).stagingRootURL);
    EXPECT_FALSE(prepareCompressionWorkspace({docs}, false, {}, tree.path("in/Docs 2")).stagingRootURL);
}

// 7-Zip opens a pipe inside a folder and waits on it for good, so such a folder is staged, without it.
TEST_F(CompressionStagingTest, AFolderHoldingAPipeIsStagedWithoutIt) {
    tree.writeFile("in/Docs/sub/c.txt", "c");
    // The fifo sits two levels down, so the check shows it is left out deep in the copied tree.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path("in/Docs/sub/live")).constData(), 0600), 0);
    const CompressionWorkspace workspace = prepareCompressionWorkspace({tree.path("in/Docs")}, false, {});
    EXPECT_EQ(QDir(workspace.files.first() + "/sub")
                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"c.txt"});
}

// What the user named is packed, hidden or not; excluding leaves out what lies hidden inside folders.
TEST_F(CompressionStagingTest, NamedHiddenItemsStayAndTheirHiddenContentsGoWhenExcluding) {
    // The inputs are a hidden file, a __MACOSX folder, a hidden file inside Docs, and a plain
    // file.
    const QStringList inputs{tree.writeFile("in/.env", "secret"), tree.makeFolder("in/__MACOSX"),
                             tree.writeFile("in/Docs/.hidden", "h"), tree.writeFile("in/a.txt", "a")};
    // Docs is named instead of its .hidden, so .hidden counts as content of a folder, not as a
    // named item.
    const QStringList selected{inputs[0], inputs[1], tree.path("in/Docs"), inputs[3]};

    const QString other = tree.writeFile("other/b.txt", "b");

    // A file from another parent forces staging while excluding is off.
    const CompressionWorkspace kept = prepareCompressionWorkspace(selected + QStringList{other}, false, {});
    EXPECT_EQ(namesOf(kept), (QStringList{".env", "__MACOSX", "Docs", "a.txt", "b.txt"}));
    // With excluding off, hidden content inside a named folder is copied too.
    EXPECT_TRUE(QFile::exists(*kept.stagingRootURL + "/Docs/.hidden"));
    kept.removeStagingRoot();

    // Staged, since the tools' exclusions would take the hidden names given along with a folder.
    for (const QStringList& inputs : {selected + QStringList{other}, selected}) {
        const CompressionWorkspace excluded = prepareCompressionWorkspace(inputs, true, {});
        // The expected names are the first inputs.size() names kept above: five with other, four
        // without. So .env and __MACOSX stay because they were named.
        EXPECT_EQ(namesOf(excluded), namesOf(kept).mid(0, inputs.size()));
        EXPECT_FALSE(QFile::exists(*excluded.stagingRootURL + "/Docs/.hidden"));
        excluded.removeStagingRoot();
    }

    // In place, the tools' exclusions leave out what lies inside folders.
    const QStringList plain{selected[2], selected[3]};
    // Docs and a.txt share one parent and include no hidden names, so they are used in place as
    // given.
    EXPECT_EQ(prepareCompressionWorkspace(plain, true, {}).files, plain);
}

TEST_F(CompressionStagingTest, EqualNamesFromDifferentFoldersAreNumbered) {
    const QStringList inputs{tree.writeFile("a/notes.txt", "1"),
                             tree.writeFile("b/notes.txt", "2"),
                             tree.writeFile("c/notes.txt", "3"),
                             tree.writeFile("a/archive.tar.gz", "4"),
                             tree.writeFile("b/archive.tar.gz", "5"),
                             tree.writeFile("a/README", "6"),
                             tree.writeFile("b/README", "7"),
                             tree.makeFolder("a/Docs"),
                             tree.makeFolder("b/Docs")};
    const CompressionWorkspace workspace = prepareCompressionWorkspace(inputs, false, {});
    // A number goes before the last suffix only: archive.tar.gz becomes "archive.tar 1.gz". Names
    // without a suffix, and folders, get " 1" appended. Three notes.txt become notes, notes 1 and
    // notes 2.
    EXPECT_EQ(namesOf(workspace), (QStringList{"notes.txt", "notes 1.txt", "notes 2.txt", "archive.tar.gz",
                                               "archive.tar 1.gz", "README", "README 1", "Docs", "Docs 1"}));
    // The second entry holds "2", the content from folder b, so numbering follows input order.
    QFile second(workspace.files[1]);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "2");
    workspace.removeStagingRoot();
}

TEST_F(CompressionStagingTest, FolderCopiesKeepTheTreeModesTimesAndLinks) {
    tree.writeFile("in/Docs/sub/deep/a.txt", "deep");
    tree.makeFolder("in/Docs/empty");
    const QString script = tree.writeFile("in/Docs/run.sh", "#!/bin/sh\n");
    ::chmod(QFile::encodeName(script).constData(), 0751);
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(script).constData(), times, 0);
    // A relative link, checked below to survive as the same link text rather than a copy of its
    // target.
    QFile::link("sub/deep/a.txt", tree.path("in/Docs/link"));

    // The second input from another parent forces a staged copy of Docs.
    const CompressionWorkspace workspace =
        prepareCompressionWorkspace({tree.path("in/Docs"), tree.writeFile("other/x", "x")}, true, {});
    const QString copy = workspace.files.first();
    EXPECT_EQ(treeContents(copy), treeContents(tree.path("in/Docs")));
    EXPECT_EQ(fileMode(copy + "/run.sh"), 0751);
    EXPECT_EQ(QFileInfo(copy + "/run.sh").lastModified().toSecsSinceEpoch(), 1000000000);
    // Zero-filled, and reading at most size minus one bytes keeps a terminating zero for
    // EXPECT_STREQ.
    char target[64] = {};
    EXPECT_GT(::readlink(QFile::encodeName(copy + "/link").constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "sub/deep/a.txt");
    workspace.removeStagingRoot();
}

TEST_F(CompressionStagingTest, ExcludedEntriesAndEverythingUnderThemStayOut) {
    tree.writeFile("in/Docs/keep.txt", "k");
    // The excluded names are .git, a ._ fork file and __MACOSX, each nested, with content beneath
    // them.
    tree.writeFile("in/Docs/.git/objects/x", "x");
    tree.writeFile("in/Docs/sub/._keep.txt", "fork");
    tree.writeFile("in/Docs/sub/__MACOSX/y", "y");
    tree.writeFile("in/Docs/sub/ok", "ok");
    const CompressionWorkspace workspace =
        prepareCompressionWorkspace({tree.path("in/Docs"), tree.writeFile("other/x", "x")}, true, {});
    EXPECT_EQ(treeContents(workspace.files.first()),
              (Contents{{"keep.txt", "k"}, {"sub/", {}}, {"sub/ok", "ok"}}));
    workspace.removeStagingRoot();
}

TEST_F(CompressionStagingTest, StagedFilesAreLinksToTheOriginalsWhichKeepTheirAttributes) {
    const QString file = tree.writeFile("in/Docs/a.txt", "a");
    // Some file systems refuse user attributes, so the attribute check below runs only if setting
    // one worked.
    const bool attributes = ::setxattr(QFile::encodeName(file).constData(), "user.velmora", "1", 1, 0) == 0;
    const CompressionWorkspace workspace =
        prepareCompressionWorkspace({tree.path("in/Docs"), tree.writeFile("other/x", "x")}, false, {});
    struct stat original {
    }, staged{};
    ::stat(QFile::encodeName(file).constData(), &original);
    ::stat(QFile::encodeName(workspace.files.first() + "/a.txt").constData(), &staged);
    // Equal inodes show the staged file is a hard link to the original, not a copy.
    EXPECT_EQ(staged.st_ino, original.st_ino);
    workspace.removeStagingRoot();
    // After the staging root is removed, the original keeps its attribute and its content.
    char value[8];
    if (attributes) {
        EXPECT_GT(::getxattr(QFile::encodeName(file).constData(), "user.velmora", value, sizeof value), 0);
    }
    EXPECT_EQ(tree.readFile("in/Docs/a.txt"), "a");
}

// Pipes are no archive content: two of them from two folders leave nothing to pack.
TEST_F(CompressionStagingTest, NothingLeftToPackIsNoInputAndLeavesNoStaging) {
    // Two parents plus excluding would stage, but the pipes are all there is, so nothing is left
    // to pack.
    const QString pipes[] = {tree.makeFolder("a") + "/live", tree.makeFolder("b") + "/live"};
    for (const QString& pipe : pipes) ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(thrownArchiveError([&] {
                  prepareCompressionWorkspace({pipes[0], pipes[1]}, true, {});
              }),
              ArchiveError::noInputFiles());
    // The failure removes the staging folder it had begun.
    EXPECT_TRUE(stagingFolders().isEmpty());
    // Empty input is no error: no staging and no files.
    const CompressionWorkspace empty = prepareCompressionWorkspace({}, false, {});
    EXPECT_FALSE(empty.stagingRootURL);
    EXPECT_TRUE(empty.files.isEmpty());
}

TEST_F(CompressionStagingTest, AnUnreadableFolderIsAPermissionProblemNotAnEmptyFolder) {
    // Root can read a 0 mode folder, so the error could not occur.
    if (::getuid() == 0) GTEST_SKIP() << "root reads every folder";
    tree.writeFile("in/Docs/locked/secret.txt", "s");
    tree.writeFile("in/Docs/open.txt", "o");
    const QByteArray locked = QFile::encodeName(tree.path("in/Docs/locked"));
    ::chmod(locked.constData(), 0);
    const QString other = tree.writeFile("other/x", "x");
    // Naming the parent folder, or the locked folder itself, both report the locked folder's path
    // with read access.
    for (const QString& input : {tree.path("in/Docs"), tree.path("in/Docs/locked")}) {
        EXPECT_EQ(thrownArchiveError([&] {
                      prepareCompressionWorkspace({input, other}, false, {});
                  }),
                  ArchiveError::permissionDenied(tree.path("in/Docs/locked"), SystemErrorText::Access::read));
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
    ::chmod(locked.constData(), 0700);
}

TEST_F(CompressionStagingTest, StagingLivesInThePrivateBase) {
    const CompressionWorkspace workspace =
        prepareCompressionWorkspace({tree.makeFolder("in/Docs"), tree.writeFile("other/x", "x")}, false, {});
    const QString root = *workspace.stagingRootURL;
    // Both the base holding staging roots and the root itself have mode 0700.
    EXPECT_EQ(fileMode(QFileInfo(root).path()), 0700);
    EXPECT_EQ(fileMode(root), 0700);
    // The root's name equals its upper-case form.
    EXPECT_EQ(QFileInfo(root).fileName(), QFileInfo(root).fileName().toUpper());
    workspace.removeStagingRoot();
}

TEST(CompressionStagingRules, ParentsAndFolders) {
    TempTree tree;
    const QString folder = tree.makeFolder("d");
    const QString file = tree.writeFile("f", "");
    QFile::link(folder, tree.path("link"));
    EXPECT_TRUE(CompressionStaging::isDirectory(folder));
    EXPECT_FALSE(CompressionStaging::isDirectory(file));
    // A symlink to a folder is not a directory here, so links are not followed. A missing path is
    // false.
    EXPECT_FALSE(CompressionStaging::isDirectory(tree.path("link")));
    EXPECT_FALSE(CompressionStaging::isDirectory(tree.path("missing")));
    EXPECT_FALSE(CompressionStaging::containsDirectory({}));
    EXPECT_TRUE(CompressionStaging::containsDirectory({file, folder}));
    EXPECT_TRUE(CompressionStaging::allFilesShareSameParent({}));
    // Paths are normalized before comparing, so "." and "c/.." still give the parent /a/b.
    EXPECT_TRUE(CompressionStaging::allFilesShareSameParent({"/a/b/x", "/a/b/./y", "/a/c/../b/z"}));
    EXPECT_FALSE(CompressionStaging::allFilesShareSameParent({"/a/b/x", "/a/x"}));
    // With differing parents, the result here is the first path's parent, not a shared prefix.
    EXPECT_EQ(CompressionStaging::commonParent({"/a/b/x", "/c/y"}), "/a/b");
    // No paths yields the home folder.
    EXPECT_EQ(CompressionStaging::commonParent({}), QDir::homePath());
}

}  // namespace
