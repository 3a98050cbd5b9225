/*
 * Checks how the browser model turns listed paths into its indented outline: synthetic parent
 * folders, expansion, sorting, filters and names listed more than once. Each OutlineCase lists
 * paths, toggles folders in the given order, sets a filter, and compares the rows shown as
 * "path@depth". Further tests cover synthetic rows, selection lookup, the file and folder count,
 * expand-all and going up from the top level. BrowserFixture's row and openListed build the
 * entries and the model.
 */
#include "viewmodels/BrowserFixture.h"

namespace {

// Rows as "path@depth", the way the table indents them.
QStringList shown(ArchivePreviewWindowModel& model) {
    QStringList rows;
    for (const ArchivePreviewEntry& entry : model.filteredEntries()) {
        // depth is the indent level the model gives the entry, with 0 for the top level.
        rows << entry.path + u'@' + QString::number(model.depth(entry));
    }
    return rows;
}

struct OutlineCase {
    const char* name;
    QStringList listing;
    QStringList expand;  // folder rows toggled in order
    ArchivePreviewWindowModel::FilterOption filter;
    QStringList expected;
};

class OutlineTest : public BrowserFixture, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(OutlineTest, ShowsTheExpectedRows) {
    QList<ArchivePreviewEntry> entries;
    for (const QString& path : GetParam().listing) entries << row(path);
    ArchivePreviewWindowModel& browser = openListed(entries);
    // Each toggle flips one folder, so a folder named twice in expand ends up closed again. Rows
    // are built anew from the path rather than taken from the model.
    for (const QString& folder : GetParam().expand) browser.toggleExpanded(row(folder));
    // The filter is applied after expansion, so it works on an outline whose folders are already
    // opened.
    browser.setFilterOption(GetParam().filter);
    EXPECT_EQ(shown(browser), GetParam().expected);
}

using Filter = ArchivePreviewWindowModel::FilterOption;
// "a/b/c.txt" alone shows only "a/@0" until a/ is opened. In CollapsingDropsNestedFolders, a/ is
// opened, then a/b/, then a/ is closed and opened again. a/b/ then shows closed, so closing a
// folder drops the expansion of the folders inside it. In OneNameShowsAsListedLast, "a.txt" and
// "/a.txt" are one name, and the row listed last ("/a.txt", "b//") is kept.
const OutlineCase kOutlineCases[] = {
    {"SyntheticParentsOpenLevelByLevel", {"a/b/c.txt"}, {}, Filter::all, {"a/@0"}},
    {"SyntheticChildFolder", {"a/b/c.txt"}, {"a/"}, Filter::all, {"a/@0", "a/b/@1"}},
    {"FileTwoLevelsDown", {"a/b/c.txt"}, {"a/", "a/b/"}, Filter::all, {"a/@0", "a/b/@1", "a/b/c.txt@2"}},
    {"FoldersFirstNumbersByValue",
     {"file10.txt", "file2.txt", "Docs/"},
     {},
     Filter::all,
     {"Docs/@0", "file2.txt@0", "file10.txt@0"}},
    {"CaseIgnored", {"b.txt", "A.txt", "B/", "a/"}, {}, Filter::all, {"a/@0", "B/@0", "A.txt@0", "b.txt@0"}},
    {"PackageNameIsAPlainFolder",
     {"Demo.app/Contents/Info.plist"},
     {"Demo.app/"},
     Filter::all,
     {"Demo.app/@0", "Demo.app/Contents/@1"}},
    {"FoldersFilterKeepsNestedFolders",
     {"a/x.txt", "a/b/y.txt"},
     {"a/"},
     Filter::folders,
     {"a/@0", "a/b/@1"}},
    {"FilesFilterKeepsFilesOfExpandedFolders",
     {"a/x.txt", "a/b/y.txt", "z.txt"},
     {"a/"},
     Filter::files,
     {"a/x.txt@1", "z.txt@0"}},
    {"FolderWithoutChildrenStaysClosed",
     {"empty/", "f.txt"},
     {"empty/"},
     Filter::all,
     {"empty/@0", "f.txt@0"}},
    {"CollapsingDropsNestedFolders",
     {"a/b/c.txt"},
     {"a/", "a/b/", "a/", "a/"},
     Filter::all,
     {"a/@0", "a/b/@1"}},
    {"OneNameShowsAsListedLast", {"a.txt", "/a.txt", "b/", "b//"}, {}, Filter::all, {"b//@0", "/a.txt@0"}},
    {"FolderListedAfterItsFilesOpens", {"a/x.txt", "/a/"}, {"a/"}, Filter::all, {"/a/@0", "a/x.txt@1"}},
    {"DoubledSlashStaysInItsFolder", {"a//b.txt"}, {"a/"}, Filter::all, {"a/@0", "a//b.txt@1"}},
};
// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Outline, OutlineTest, ::testing::ValuesIn(kOutlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserFixture, SyntheticFolderRowsAreFoldersOfNoSize) {
    ArchivePreviewWindowModel& browser = openListed({row("a/b/c.txt")});
    // The only top-level row is the folder "a/", which no listing line names.
    const ArchivePreviewEntry folder = browser.filteredEntries().value(0);
    // A synthetic folder has the folder kind, written in Chinese, and a size of zero bytes.
    EXPECT_EQ(folder.kindDescription, QStringLiteral(u"文件夹"));
    EXPECT_EQ(folder.byteSize, 0);
    // Selecting by the synthetic row's path returns that same row.
    browser.setSelectedEntryID(QStringLiteral("a/"));
    EXPECT_EQ(browser.selectedEntry(), folder);
}

// Selection finds the first entry of a path among thousands, or none for a path not listed.
TEST_F(BrowserFixture, SelectionFindsTheFirstEntryOfItsPath) {
    QList<ArchivePreviewEntry> entries;
    for (int index = 0; index < 3000; ++index)
        entries << row(QStringLiteral("d%1/f%2.txt").arg(index / 100).arg(index), QStringLiteral("first"));
    entries << row(QStringLiteral("d0/f7.txt"), QStringLiteral("again"));
    ArchivePreviewWindowModel& browser = openListed(entries);
    for (const ArchivePreviewEntry& entry : entries) {
        browser.setSelectedEntryID(entry.path);
        // value_or turns a missed lookup into an empty entry, so the failure shows up as a wrong
        // text and names the path.
        ASSERT_EQ(browser.selectedEntry().value_or(ArchivePreviewEntry{}).modifiedDescription,
                  QStringLiteral("first"))
            << entry.path.toStdString();
    }
    // Indices run only from 0 to 2999, so this path is listed nowhere.
    browser.setSelectedEntryID(QStringLiteral("d0/f3000.txt"));
    EXPECT_EQ(browser.selectedEntry(), std::nullopt);
}

// Folders were counted as files: 3 files and 2 folders read "5 个文件".
TEST_F(BrowserFixture, EntryCountTellsFilesFromFolders) {
    // In the second case the file listed twice counts once, and its parents a/ and a/b/ count as
    // folders. With no folders the count is left out, but zero files is still said.
    const std::pair<QStringList, QString> cases[] = {
        {{"a/", "a/x.txt", "a/b/y.txt", "z.txt"}, QStringLiteral(u"3 个文件，2 个文件夹")},
        {{"a/b/c.txt", "a/b/c.txt"}, QStringLiteral(u"1 个文件，2 个文件夹")},
        {{"z.txt"}, QStringLiteral(u"1 个文件")},
        {{"empty/"}, QStringLiteral(u"0 个文件，1 个文件夹")},
    };
    for (const auto& [listing, text] : cases) {
        QList<ArchivePreviewEntry> entries;
        for (const QString& path : listing) entries << row(path);
        EXPECT_EQ(openListed(entries).fileCountDescription(), text) << listing.join(' ').toStdString();
    }
}

TEST_F(BrowserFixture, AListedFolderReplacesItsSyntheticRowInAnyOrder) {
    // The folder is listed after its file, and its own row with its time still replaces the
    // synthetic one.
    ArchivePreviewWindowModel& browser = openListed({row("a/b.txt"), row("a/", "2024-01-02 03:04:05")});
    EXPECT_EQ(browser.filteredEntries().value(0).modifiedDescription, QStringLiteral("2024-01-02 03:04:05"));
}

TEST_F(BrowserFixture, ExpandAllOpensEveryFolderThenClosesThemAll) {
    // f/ has no children, so expand-all leaves it out of the expanded set.
    ArchivePreviewWindowModel& browser = openListed({row("a/b/c.txt"), row("d/e.txt"), row("f/")});
    const QSet<QString> all{QStringLiteral("a/"), QStringLiteral("a/b/"), QStringLiteral("d/")};
    browser.toggleExpandCollapseAll();
    EXPECT_EQ(browser.expandedFolderPaths(), all);
    browser.toggleExpandCollapseAll();
    EXPECT_TRUE(browser.expandedFolderPaths().isEmpty());
    // With only d/ open, the next toggle opens every folder rather than closing the open one.
    browser.toggleExpanded(row("d/"));
    browser.toggleExpandCollapseAll();
    EXPECT_EQ(browser.expandedFolderPaths(), all);
}

TEST_F(BrowserFixture, GoingUpFromTheRootChangesNothing) {
    ArchivePreviewWindowModel& browser = openListed({row("a.txt")});
    browser.setSelectedEntryID(QStringLiteral("a.txt"));
    // At the top level, going up keeps the selection, and the folder path shown stays the
    // archive's name.
    browser.goUpFolder();
    EXPECT_EQ(browser.selectedEntryID(), QStringLiteral("a.txt"));
    EXPECT_EQ(browser.currentFolderDisplayPath(), QStringLiteral("a.zip"));
}

}  // namespace
