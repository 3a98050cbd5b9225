#include "core/engine/compress/ZipCreationChoice.h"

#include "core/base/FileTree.h"
#include "platform/ToolText.h"

#include <algorithm>

#include <sys/stat.h>

namespace ZipCreationChoice {

namespace {

// What a ZIP of the inputs would hold, as far as the choice needs to look.
struct Work {
    qint64 files = 0;  // every entry: files, folders and links
    qint64 bytes = 0;
    bool otherThanAsciiName = false;
};

// What each program spends, from runs over the same folders on an idle machine: per entry, and per
// byte at the standard level (7-Zip's on each of its threads).
constexpr double kZipPerFileNs = 10'000;
constexpr double kZipPerByteNs = 14;
constexpr double kSevenZipPerFileNs = 50'000;
constexpr double kSevenZipPerByteNs = 16;
// zip's run ends within about a second below these.
constexpr qint64 kZipMostFiles = 50'000;
constexpr qint64 kZipMostBytes = qint64(64) << 20;

bool beyondZip(const Work& work) {
    return work.otherThanAsciiName || work.files > kZipMostFiles || work.bytes > kZipMostBytes;
}

bool isAscii(QByteArrayView name) {
    return std::all_of(name.begin(), name.end(), [](char byte) { return (byte & 0x80) == 0; });
}

void add(Work& work, QByteArrayView name, const struct stat& info) {
    ++work.files;
    if (S_ISREG(info.st_mode)) work.bytes += info.st_size;
    if (!isAscii(name)) work.otherThanAsciiName = true;
}

bool byZip(const Work& work, int threadCount) {
    if (beyondZip(work)) return false;
    const double threads = std::max(threadCount, 1);
    const double zip = double(work.files) * kZipPerFileNs + double(work.bytes) * kZipPerByteNs;
    const double sevenZip =
        double(work.files) * kSevenZipPerFileNs + double(work.bytes) * kSevenZipPerByteNs / threads;
    return zip < sevenZip;
}

}  // namespace

bool byZip(const QStringList& inputs, bool excludeHidden, int threadCount, const CancellationToken& token) {
    Work work;
    const auto visit = [&](const FileTree::Entry& entry) {
        if (beyondZip(work)) return false;
        if (excludeHidden && FileTree::isHiddenOrMacMetadataName(entry.name)) return false;
        add(work, entry.nativeRelativePath, entry.info);
        return true;
    };
    for (const QString& input : inputs) {
        const QByteArray path = ToolText::encodedName(input);
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0) continue;
        add(work, path.mid(path.lastIndexOf('/') + 1), info);
        if (S_ISDIR(info.st_mode)) FileTree::walk(input, visit, {}, token);
        if (beyondZip(work)) return false;
    }
    return byZip(work, threadCount);
}

}  // namespace ZipCreationChoice
