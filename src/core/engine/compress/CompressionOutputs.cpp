/*
 * Finds the files a split compression run left in a folder and returns their full paths in volume
 * order. Both finders list the folder's children, keep only the names belonging to the set, and
 * sort them by the volume number SplitArchiveDetector reads from each name. For ZIP the .zip main
 * volume must exist and is placed after the numbered ones.
 */
#include "core/engine/compress/CompressionOutputs.h"

#include "core/base/FileTree.h"
#include "core/base/SplitArchiveDetector.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/split/SplitCompressionPlanner.h"
#include "platform/ToolText.h"

#include <algorithm>
#include <limits>

#include <sys/stat.h>

namespace CompressionOutputs {

namespace {
// A plain join with "/"; no cleaning of the folder path.
QString joined(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// In volume order; a name that is no numbered volume of the set goes last.
QStringList pathsInVolumeOrder(const QString& folder, QStringList names, SplitArchiveFormat format,
                               const QString& setName) {
    // A name without a volume index sorts as the largest value, after every numbered volume.
    const auto key = [&](const QString& name) {
        return SplitArchiveDetector::volumeIndex(format, setName, name)
            .value_or(std::numeric_limits<qint64>::max());
    };
    // The stable sort keeps names with the same key, such as those without an index, in listing
    // order.
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& left, const QString& right) { return key(left) < key(right); });
    QStringList paths;
    for (const QString& name : names) paths << joined(folder, name);
    return paths;
}
}  // namespace

QStringList findSevenZipOutputs(const QString& destinationDirectoryURL, const QString& baseName) {
    const QString prefix = baseName + QStringLiteral(".7z.");
    QStringList names = FileTree::childNames(destinationDirectoryURL);
    names.removeIf([&](const QString& name) { return !name.startsWith(prefix); });
    // No name with the prefix means the run wrote no volume.
    if (names.isEmpty()) throw ArchiveError::compressFailed(QStringLiteral(u"未找到生成的分卷文件。"));
    return pathsInVolumeOrder(destinationDirectoryURL, names, SplitArchiveFormat::sevenZip,
                              baseName + QStringLiteral(".7z"));
}

QStringList findZipSplitOutputs(const QString& destinationDirectoryURL, const QString& baseName) {
    QStringList names = FileTree::childNames(destinationDirectoryURL);
    names.removeIf(
        [&](const QString& name) { return !SplitCompressionPlanner::isZipNumberedVolume(name, baseName); });
    // The .zip main volume goes after .z01, .z02 and the rest, the order a split ZIP's volumes
    // come in.
    const QString mainVolume = joined(destinationDirectoryURL, baseName + QStringLiteral(".zip"));
    struct stat info {};
    // By its bytes: QFileInfo loses a name that is not UTF-8.
    if (::stat(ToolText::encodedName(mainVolume).constData(), &info) != 0)
        throw ArchiveError::compressFailed(QStringLiteral(u"未找到生成的 ZIP 主卷。"));
    return pathsInVolumeOrder(destinationDirectoryURL, names, SplitArchiveFormat::zip, baseName) +
           QStringList{mainVolume};
}

}  // namespace CompressionOutputs
