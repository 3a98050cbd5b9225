/*
 * Runs SplitArchiveScanner on volume sets written into a temporary tree and checks the
 * SplitArchiveDescriptor it returns: the expected volume names in order, each part's status, the
 * primary volume, the lists of missing, duplicate and unreadable names, the space estimate, and
 * the single validation state with its message. The fixture builds every scanner around a
 * SplitArchiveValidator whose free-space callback returns the test's freeBytes and records each
 * path it is asked about. A test therefore sets the free space before a scan and can read
 * afterwards which folder was judged. Files go under set/ unless a test names another folder to
 * keep its sets apart. One test makes real volumes with the rar and 7zz tools, and writes RAR 4
 * volumes byte by byte to control the headers the scanner reads.
 */
#include "core/base/ZipCentralDirectory.h"
#include "core/split/SplitArchiveError.h"
#include "core/split/SplitArchiveScanner.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using State = SplitArchiveValidationState;
using Status = SplitArchivePartStatus;

class SplitArchiveScannerTest : public testing::Test {
protected:
    // Free space is whatever the test says, and every asked path is recorded.
    SplitArchiveScanner scanner() {
        // A new scanner is built for every scan, so a freeBytes value changed between scans
        // applies to the next scan.
        return SplitArchiveScanner(SplitArchiveValidator([this](const QString& path) {
            askedPaths << path;
            return freeBytes;
        }));
    }

    // Volumes default to 10 bytes, so a volume is empty only when a test asks for that. An empty
    // set gets no space estimate.
    QString file(const QString& name, int size = 10) {
        return tree.writeFile("set/" + name, QByteArray(size, 'x'));
    }
    SplitArchiveDescriptor scan(const QString& name,
                                const std::optional<QString>& destination = std::nullopt) {
        return scanner().scan(tree.path("set/" + name), destination);
    }
    // Returns the kind of the error the scan throws. If nothing is thrown, it records a failure
    // and returns unsupportedFormat. No caller here expects that kind, so the caller's comparison
    // fails as well.
    SplitArchiveError::Kind scanError(const QString& path) {
        try {
            scanner().scan(path, std::nullopt);
        } catch (const SplitArchiveError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no error for " << path.toStdString();
        return SplitArchiveError::Kind::unsupportedFormat;
    }

    // Takes expectedFileName from every part in descriptor order, including parts that are
    // missing, so gaps appear in the list.
    static QStringList expectedNames(const SplitArchiveDescriptor& descriptor) {
        QStringList names;
        for (const SplitArchivePart& part : descriptor.parts) names << part.expectedFileName;
        return names;
    }

    TempTree tree;
    // 2^40 bytes is far more than any set here needs, so space decides the outcome only when a
    // test lowers it.
    std::optional<qint64> freeBytes = qint64(1) << 40;
    QStringList askedPaths;
};

TEST_F(SplitArchiveScannerTest, CompleteSevenZipSet) {
    for (const char* name : {"a.7z.001", "a.7z.002", "a.7z.003", "b.7z.001", "a.7z"}) file(name, 100);
    // Choosing the middle volume still finds the whole a.7z set from 001. b.7z.001 and the plain
    // a.7z file are ignored.
    const SplitArchiveDescriptor descriptor = scan("a.7z.002");
    EXPECT_EQ(descriptor.validationState, State::complete);
    EXPECT_FALSE(descriptor.validationMessage.has_value());
    EXPECT_EQ(descriptor.archiveName, "a.7z");
    EXPECT_EQ(descriptor.format, SplitArchiveFormat::sevenZip);
    EXPECT_EQ(descriptor.directoryURL, tree.path("set"));
    EXPECT_EQ(descriptor.primaryPartURL, tree.path("set/a.7z.001"));
    EXPECT_EQ(expectedNames(descriptor), (QStringList{"a.7z.001", "a.7z.002", "a.7z.003"}));
    EXPECT_EQ(descriptor.parts[1].id, tree.path("set/a.7z.002"));
    EXPECT_EQ(descriptor.parts[1].displayNumber, "2");
    EXPECT_EQ(descriptor.parts[1].status, Status::found());
    EXPECT_TRUE(descriptor.parts[0].isPrimary);
    EXPECT_EQ(descriptor.foundPartCount(), 3);
    // 300 bytes is the three 100-byte volumes added together.
    EXPECT_EQ(descriptor.estimatedRequiredBytes, 300);
    EXPECT_EQ(descriptor.freeBytesAvailable, freeBytes);
    // Without a destination, free space is asked once, for the folder that holds the set.
    EXPECT_EQ(askedPaths, QStringList{tree.path("set")});
}

TEST_F(SplitArchiveScannerTest, MissingVolumes) {
    file("a.7z.002");
    SplitArchiveDescriptor descriptor = scan("a.7z.002");
    EXPECT_EQ(expectedNames(descriptor), (QStringList{"a.7z.001", "a.7z.002"}));
    EXPECT_FALSE(descriptor.primaryPartURL.has_value());
    // With only 002 present, the missing 001 gets a missing status under its own name, and the
    // state becomes missingPrimary.
    EXPECT_EQ(descriptor.parts[0].status, Status::missing("a.7z.001"));
    EXPECT_EQ(descriptor.validationState, State::missingPrimary);
    EXPECT_EQ(descriptor.validationMessage, QStringLiteral(u"检测到分卷文件，但未找到主卷「a.7z.001」。"));

    file("a.7z.001");
    QFile::rename(tree.path("set/a.7z.002"), tree.path("set/a.7z.003"));
    descriptor = scan("a.7z.001");
    const SplitArchivePart& gap = descriptor.parts[1];
    // A gap's id has the form "missing-<number>-<name>", because a missing part has no path to
    // serve as its id.
    EXPECT_EQ(gap.id, "missing-2-a.7z.002");
    EXPECT_FALSE(gap.url.has_value());
    EXPECT_EQ(gap.byteSize, 0);
    EXPECT_EQ(descriptor.missingPartFileNames, QStringList{"a.7z.002"});
    EXPECT_EQ(descriptor.validationState, State::missingParts);
    EXPECT_EQ(
        descriptor.validationMessage,
        QStringLiteral(u"无法开始解压：缺少分卷「a.7z.002」。请将缺失文件放入与主卷相同的文件夹后重试。"));
    // 001 and 003 are found, so the count is 2 although three parts are listed.
    EXPECT_EQ(descriptor.foundPartCount(), 2);
}

TEST_F(SplitArchiveScannerTest, RarPaddingDisagreementIsANamingMismatch) {
    for (const char* name : {"show.part1.rar", "show.part2.rar", "show.part03.rar"}) file(name);
    const SplitArchiveDescriptor descriptor = scan("show.part1.rar");
    // part1 and part2 set the padding to one digit. part03 disagrees, so it is reported as a
    // naming issue and left out of the expected names.
    EXPECT_EQ(descriptor.namingIssueMessages,
              QStringList{QStringLiteral(
                  u"检测到命名规则不一致：show.part03.rar。请保持 part 后数字补零位数一致。")});
    EXPECT_EQ(expectedNames(descriptor), (QStringList{"show.part1.rar", "show.part2.rar"}));
    EXPECT_EQ(descriptor.validationState, State::namingMismatch);
    EXPECT_EQ(descriptor.validationMessage, descriptor.namingIssueMessages.first());
}

TEST_F(SplitArchiveScannerTest, PlainRarAndZipNeedFurtherVolumes) {
    file("x.rar");
    file("y.zip");
    file("notes.txt");
    tree.makeFolder("set/folder.7z.001");
    // A lone .rar or .zip, an unrelated file, and a volume name that does not exist all count as
    // not split. A folder with a volume name gets its own error kind.
    EXPECT_EQ(scanError(tree.path("set/x.rar")), SplitArchiveError::Kind::notSplitArchive);
    EXPECT_EQ(scanError(tree.path("set/y.zip")), SplitArchiveError::Kind::notSplitArchive);
    EXPECT_EQ(scanError(tree.path("set/notes.txt")), SplitArchiveError::Kind::notSplitArchive);
    EXPECT_EQ(scanError(tree.path("set/gone.7z.001")), SplitArchiveError::Kind::notSplitArchive);
    EXPECT_EQ(scanError(tree.path("set/folder.7z.001")), SplitArchiveError::Kind::directorySelected);
    // A volume that is a pipe, chosen or found beside the chosen one, would keep the tool waiting.
    file("p.7z.001");
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.path("set/p.7z.002")).constData(), 0600), 0);
    EXPECT_EQ(scanError(tree.path("set/p.7z.002")), SplitArchiveError::Kind::notFileOrFolder);
    // Choosing 001 also fails: the pipe found beside it as 002 stops the whole scan instead of
    // being marked as one part.
    EXPECT_EQ(scanError(tree.path("set/p.7z.001")), SplitArchiveError::Kind::notFileOrFolder);

    file("x.r00");
    file("x.r01");
    const SplitArchiveDescriptor rar = scan("x.r01");
    // In the old RAR naming, x.rar comes first and is the primary volume, followed by x.r00,
    // x.r01.
    EXPECT_EQ(expectedNames(rar), (QStringList{"x.rar", "x.r00", "x.r01"}));
    EXPECT_EQ(rar.validationState, State::complete);
    EXPECT_EQ(rar.primaryPartURL, tree.path("set/x.rar"));
}

// A RAR 4 volume of one block each: main header (a volume), a stored file header with its
// split-after flag, and, when given, the end block with its next-volume flag.
QByteArray rar4Volume(bool fileGoesOn, std::optional<bool> endSaysNext) {
    // Block layout: two bytes holding the low 16 bits of the CRC-32 of the rest, then the type,
    // the flags (low byte first), the size (7 plus the field bytes, low byte first), then the
    // fields. For example, an end block with no fields has size 7.
    const auto block = [](quint8 type, quint16 flags, const QByteArray& fields) {
        QByteArray body;
        body.append(char(type)).append(char(flags & 0xFF)).append(char(flags >> 8));
        const quint16 size = quint16(7 + fields.size());
        body.append(char(size & 0xFF)).append(char(size >> 8)).append(fields);
        const quint16 crc = quint16(ZipCentralDirectory::crc32(body));
        return QByteArray(1, char(crc & 0xFF)).append(char(crc >> 8)).append(body);
    };
    const QByteArray data(100, 'd');
    QByteArray fileFields;
    // The packed and unpacked sizes are each written as four bytes, low byte first, and both are
    // 100 because the data is stored unpacked.
    for (quint32 value : {quint32(data.size()), quint32(data.size())})  // packed and unpacked size
        for (int shift = 0; shift < 32; shift += 8) fileFields.append(char((value >> shift) & 0xFF));
    fileFields.append(QByteArray(11, '\0'))
        .append(char(1))
        .append('\0')
        .append(QByteArray(4, '\0'))
        .append('a');
    QByteArray volume = QByteArray("Rar!\x1A\x07\x00", 7);
    volume += block(0x73, 0x0001, QByteArray(6, '\0'));
    // 0x8000 is always set on the file header. 0x0002 is the split-after flag that fileGoesOn
    // controls. The 100 data bytes follow the header.
    volume += block(0x74, quint16(0x8000 | (fileGoesOn ? 0x0002 : 0)), fileFields) + data;
    // With no value, the volume has no end block at all, so the scanner can rely only on the
    // file's split-after flag.
    if (endSaysNext) volume += block(0x7B, *endSaysNext ? 0x0001 : 0, {});
    return volume;
}

// A set whose last volumes are gone ends where its own headers say, as the archive programs find it:
// the last RAR volume found says another follows it, a 7Z set's first volume how long the archive is.
TEST_F(SplitArchiveScannerTest, ASetMissingItsLastVolumesEndsWhereItsHeadersSay) {
    QByteArray data(300000, Qt::Uninitialized);
    // Seeded random bytes do not compress, so with -m0 the 300000 bytes take five 64k RAR volumes
    // and four 80k 7Z volumes. fillRange writes data.size()/4 words, which covers every byte.
    QRandomGenerator(61).fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    tree.writeFile("src/data.bin", data);
    tree.makeFolder("set");
    tree.makeFolder("old");
    runTool("rar", {"a", "-inul", "-m0", "-v64k", tree.path(QStringLiteral(u"set/录像rar.rar")), "data.bin"},
            tree.path("src"));
    runTool("rar", {"a", "-inul", "-m0", "-v64k", tree.path("old/old.rar"), "data.bin"}, tree.path("src"));
    runTool("7zz", {"a", "-bd", "-mx=0", "-v80k", tree.path("set/a.7z"), "data.bin"}, tree.path("src"));
    const auto names = [](const char* pattern, int from, int to) {
        QStringList result;
        for (int number = from; number <= to; ++number) result << QString::fromUtf8(pattern).arg(number);
        return result;
    };
    const QStringList rarSet = names("录像rar.part%1.rar", 1, 5);
    // rar no longer writes the old names (x.rar, x.r00, ...) that older sets carry.
    const QStringList oldSet = QStringList{"old.rar"} + names("old.r0%1", 0, 3);
    // The old set is written with new names and renamed into the old x.rar, x.r00… pattern. Its
    // headers still describe five volumes.
    for (int number = 1; number <= 5; ++number) {
        ASSERT_TRUE(QFile::rename(tree.path(QStringLiteral("old/old.part%1.rar").arg(number)),
                                  tree.path("set/" + oldSet[number - 1])));
    }
    const QStringList sevenZipSet = names("a.7z.00%1", 1, 4);
    // four.part1's end block says another volume follows, and four.part2 says nothing more, so the
    // set is two volumes. cut.part1 has only the split-after flag, so it expects a part2 that does
    // not exist. In ends.part1 the end block's "no next" outweighs the flag.
    tree.writeFile("set/four.part1.rar", rar4Volume(true, true));
    tree.writeFile("set/four.part2.rar", rar4Volume(false, std::nullopt));
    tree.writeFile("set/cut.part1.rar", rar4Volume(true, std::nullopt));
    tree.writeFile("set/ends.part1.rar", rar4Volume(true, false));
    const struct {
        const char* removed;
        QString selected;
        QStringList expected;
        QStringList missing;
    } cases[] = {
        {"", rarSet[0], rarSet, {}},
        {"录像rar.part5.rar", rarSet[0], rarSet, {rarSet[4]}},
        // A RAR volume tells only that one more follows.
        {"录像rar.part4.rar", rarSet[2], rarSet.mid(0, 4), {rarSet[3]}},
        {"", oldSet[1], oldSet, {}},
        {"old.r03", oldSet[0], oldSet, {oldSet[4]}},
        {"", sevenZipSet[0], sevenZipSet, {}},
        {"a.7z.004", sevenZipSet[1], sevenZipSet, {sevenZipSet[3]}},
        {"a.7z.003", sevenZipSet[0], sevenZipSet, sevenZipSet.mid(2)},
        // RAR 4: the end block's word, or without one the last file's split-after flag.
        {"", "four.part1.rar", {"four.part1.rar", "four.part2.rar"}, {}},
        {"", "cut.part1.rar", {"cut.part1.rar", "cut.part2.rar"}, {"cut.part2.rar"}},
        {"", "ends.part1.rar", {"ends.part1.rar"}, {}},
    };
    // Removals accumulate across cases. By the third case, both part5 and part4 are gone: part3
    // says one more volume follows, so four names are expected and part4 is missing. In the same
    // way, 7Z's 001 still expects 004 after 003 is also removed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed + (" from " + c.selected.toStdString()));
        // A case with an empty removed string deletes nothing.
        if (*c.removed) {
            ASSERT_TRUE(QFile::remove(tree.path("set/" + QString::fromUtf8(c.removed))));
        }
        const SplitArchiveDescriptor descriptor = scan(c.selected);
        EXPECT_EQ(expectedNames(descriptor), c.expected);
        EXPECT_EQ(descriptor.missingPartFileNames, c.missing);
        EXPECT_EQ(descriptor.validationState, c.missing.isEmpty() ? State::complete : State::missingParts);
    }
}

TEST_F(SplitArchiveScannerTest, ZipMainFileComesLast) {
    file("x.z01");
    file("x.z02");
    SplitArchiveDescriptor descriptor = scan("x.z02");
    // In a ZIP set the main file comes last. With x.zip absent, that file is the missing primary
    // volume, even though numbered volumes exist.
    EXPECT_EQ(descriptor.validationState, State::missingPrimary);
    EXPECT_EQ(descriptor.validationMessage, QStringLiteral(u"检测到分卷文件，但未找到主卷「x.zip」。"));

    file("x.zip");
    descriptor = scan("x.zip");
    EXPECT_EQ(descriptor.validationState, State::complete);
    EXPECT_EQ(expectedNames(descriptor), (QStringList{"x.z01", "x.z02", "x.zip"}));
    EXPECT_EQ(descriptor.parts.last().displayNumber, QStringLiteral(u"主卷"));
    // The main ZIP file takes the reserved index SplitArchiveDetector::kZipPrimaryIndex instead of
    // a number after the last volume.
    EXPECT_EQ(descriptor.parts.last().index, SplitArchiveDetector::kZipPrimaryIndex);
    EXPECT_TRUE(descriptor.parts.last().isPrimary);
    EXPECT_FALSE(descriptor.parts.first().isPrimary);

    // A set whose only numbered volume is .z00 expects the main file alone.
    tree.writeFile("other/y.zip", "x");
    tree.writeFile("other/y.z00", "x");
    // The numbered volumes start at z01, so y.z00 is not part of the set, and the set is y.zip
    // alone.
    descriptor = scanner().scan(tree.path("other/y.zip"), std::nullopt);
    EXPECT_EQ(expectedNames(descriptor), QStringList{"y.zip"});
    EXPECT_EQ(descriptor.validationState, State::complete);
}

TEST_F(SplitArchiveScannerTest, DuplicateAndDifferentlyPaddedVolumes) {
    file("A.7z.001");
    file("a.7z.001");
    file("a.7z.0002");
    SplitArchiveDescriptor descriptor = scan("a.7z.001");
    // A.7z.001 and a.7z.001 are counted as duplicates of the same volume, so duplicate detection
    // ignores letter case.
    EXPECT_EQ(descriptor.duplicatePartFileNames, QStringList{"a.7z.001"});
    EXPECT_EQ(descriptor.parts[0].status, Status::duplicate(QStringLiteral(u"检测到重复分卷「a.7z.001」")));
    EXPECT_EQ(descriptor.validationState, State::duplicateParts);
    EXPECT_EQ(descriptor.validationMessage,
              QStringLiteral(u"检测到重复分卷「a.7z.001」，请保留正确文件后重试。"));

    QFile::remove(tree.path("set/A.7z.001"));
    descriptor = scan("a.7z.001");
    EXPECT_EQ(descriptor.validationState, State::complete);
    EXPECT_EQ(descriptor.parts[1].expectedFileName, "a.7z.002");
    // Unlike the RAR padding case, 7Z's a.7z.0002 fills slot 2 even though its padding differs.
    EXPECT_EQ(descriptor.parts[1].url, tree.path("set/a.7z.0002"));
}

TEST_F(SplitArchiveScannerTest, UnreadableVolumeAndUnwritableDestination) {
    file("a.7z.001");
    // A symbolic link to nothing is listed, but it is unreadable. That is reported as a warning on
    // the part, not as a missing part.
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(tree.path("set/a.7z.002")).constData()), 0);
    SplitArchiveDescriptor descriptor = scan("a.7z.001");
    EXPECT_EQ(descriptor.unreadablePartFileNames, QStringList{"a.7z.002"});
    EXPECT_EQ(descriptor.parts[1].status, Status::warning(QStringLiteral(u"文件不可读取")));
    EXPECT_EQ(descriptor.validationState, State::unreadableParts);
    EXPECT_EQ(descriptor.validationMessage,
              QStringLiteral(u"无法读取分卷「a.7z.002」，请检查文件权限后重试。"));

    QFile::remove(tree.path("set/a.7z.002"));
    const QString destination = tree.path("nowhere/deeper");
    // Neither nowhere/deeper nor its parent exists. The parent is the folder whose free space is
    // asked, and the destination is judged not writable.
    descriptor = scan("a.7z.001", destination);
    EXPECT_EQ(descriptor.validationState, State::outputNotWritable);
    EXPECT_EQ(descriptor.validationMessage,
              QStringLiteral(u"输出目录不可写：") + destination + QStringLiteral(u"。请选择其他解压位置。"));
    // A destination that does not exist yet is judged by its parent folder.
    EXPECT_EQ(askedPaths.last(), tree.path("nowhere"));
    // The parent of "new" is the tree root, which exists and can be written, so the scan
    // completes.
    EXPECT_EQ(scan("a.7z.001", tree.path("new")).validationState, State::complete);
}

TEST_F(SplitArchiveScannerTest, ReadOnlyDestinationIsNotWritable) {
    // root passes permission checks, so the locked folder would appear writable.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
    file("a.7z.001");
    file("a.7z.002");
    const QString locked = tree.makeFolder("locked");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(scan("a.7z.001", locked).validationState, State::outputNotWritable);
}

TEST_F(SplitArchiveScannerTest, SpaceNeedsATenthMoreThanTheVolumes) {
    file("a.7z.001", 600);
    file("a.7z.002", 400);
    // The volumes total 1000 bytes, and free space must exceed 1100. At exactly 1100 the space is
    // insufficient, at 1101 it is enough, and unknown free space is not held against the set.
    const std::pair<std::optional<qint64>, State> cases[] = {
        {1100, State::insufficientDiskSpace}, {1101, State::complete}, {std::nullopt, State::complete}};
    for (const auto& [free, state] : cases) {
        freeBytes = free;
        const SplitArchiveDescriptor descriptor = scan("a.7z.001");
        EXPECT_EQ(descriptor.validationState, state);
        EXPECT_EQ(descriptor.estimatedRequiredBytes, 1000);
        EXPECT_EQ(descriptor.freeBytesAvailable, free);
    }
    // A complete scan carries no message at all.
    EXPECT_EQ(scan("a.7z.001").validationMessage.value_or(""), "");
    freeBytes = 10;
    EXPECT_EQ(scan("a.7z.001").validationMessage,
              QStringLiteral(u"目标磁盘可用空间不足，无法安全开始解压。"));

    // Empty volumes need no space at all.
    file("e.7z.001", 0);
    file("e.7z.002", 0);
    // Volumes holding 0 bytes leave the estimate unset, so no space check applies.
    const SplitArchiveDescriptor empty = scan("e.7z.001");
    EXPECT_FALSE(empty.estimatedRequiredBytes.has_value());
    EXPECT_EQ(empty.validationState, State::complete);
}

TEST_F(SplitArchiveScannerTest, HiddenSelectionIsValidatedFromTheOtherFiles) {
    file(".h.7z.002");
    file(".h.7z.001");
    // Hidden files are not counted as found: both exist, yet the count is 0, and the set reads as
    // missing its primary volume.
    const SplitArchiveDescriptor descriptor = scan(".h.7z.002");
    EXPECT_EQ(descriptor.foundPartCount(), 0);
    EXPECT_EQ(expectedNames(descriptor), (QStringList{".h.7z.001", ".h.7z.002"}));
    EXPECT_EQ(descriptor.validationState, State::missingPrimary);
}

TEST_F(SplitArchiveScannerTest, AHugeVolumeNumberListsAtMostAThousandMissingVolumes) {
    file("a.7z.001");
    file("a.7z.99999999");
    // A single volume numbered 99999999 would imply millions of gaps. Only kMissingPartLimit of
    // them are listed, starting at 002, and the two found volumes are listed as well.
    const SplitArchiveDescriptor descriptor = scan("a.7z.001");
    EXPECT_EQ(descriptor.missingPartFileNames.size(), SplitArchiveValidator::kMissingPartLimit);
    EXPECT_EQ(descriptor.parts.size(), SplitArchiveValidator::kMissingPartLimit + 2);
    EXPECT_EQ(descriptor.parts.last().expectedFileName, "a.7z.99999999");
    EXPECT_EQ(descriptor.foundPartCount(), 2);
    EXPECT_EQ(descriptor.validationState, State::missingParts);
    EXPECT_EQ(descriptor.missingPartFileNames.first(), "a.7z.002");

    tree.writeFile("zip/z.zip", "x");
    tree.writeFile("zip/z.z5000", "x");
    // The cap also holds for ZIP, where z.z5000 implies about 5000 gaps and z.zip still closes the
    // list as the last part.
    const SplitArchiveDescriptor zip = scanner().scan(tree.path("zip/z.zip"), std::nullopt);
    EXPECT_EQ(zip.missingPartFileNames.size(), SplitArchiveValidator::kMissingPartLimit);
    EXPECT_EQ(zip.parts.last().expectedFileName, "z.zip");
}

}  // namespace
