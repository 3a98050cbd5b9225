/*
 * Checks the pure rules that label preview rows: the kind text shown for a path, and the test for
 * listings whose names look garbled. Both run on paths alone, with no archive or tool involved.
 */
#include "ContentFixture.h"
#include "core/engine/driver/PreviewEntryRules.h"

#include <gtest/gtest.h>

namespace {

using namespace PreviewEntryRules;

// Builds a row the way a tool listing would, so the garbled-name check sees the same rows it gets
// in use; only the path matters here.
ArchivePreviewEntry row(const QString& path, qint64 size = 0, const QString& modified = {}) {
    return listedEntry(path, size, modified);
}

// The kind comes from the last extension alone, in any case: "archive.tar.gz" is a GZ file and
// "readme.TXT" a text file. A trailing slash makes a folder even with an extension, as in
// "Demo.app/". No extension, or only a leading dot as in ".profile", gives the plain file text.
TEST(PreviewEntryRules, KindTexts) {
    const QList<std::pair<QString, QString>> cases{
        {"docs/", "文件夹"},
        {"Tools/Demo.app/", "文件夹"},
        {"Report.Pages", "PAGES 文件"},
        {"a/Photo.JPEG", "图像文件"},
        {"Makefile", "文件"},
        {".profile", "文件"},
        {"archive.tar.gz", "GZ 文件"},
        {"notes.rtf", "多信息文本 (RTF)"},
        {"readme.TXT", "文本文件"},
        {"manual.pdf", "PDF 文档"},
        {"/", "文件夹"},
    };
    for (const auto& [path, kind] : cases) EXPECT_EQ(kindDescription(path), kind) << path.toStdString();
}

// A lone question mark is a legal name character, but a run of two, or a replacement character,
// marks the name. One such row is enough to mark the whole listing.
TEST(PreviewEntryRules, GarbledNames) {
    EXPECT_FALSE(containsMojibakePath({}));
    EXPECT_FALSE(containsMojibakePath({row("what?.txt")}));
    EXPECT_TRUE(containsMojibakePath({row("ok.txt"), row("a??b.txt")}));
    EXPECT_TRUE(containsMojibakePath({row(QString("x") + QChar(QChar::ReplacementCharacter))}));
}

}  // namespace
