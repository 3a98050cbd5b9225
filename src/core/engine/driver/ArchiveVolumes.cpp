#include "core/engine/driver/ArchiveVolumes.h"

#include "core/base/FileNameHelper.h"
#include "core/base/SplitArchiveDetector.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/split/SplitArchiveError.h"
#include "core/split/SplitArchiveScanner.h"

#include <algorithm>

namespace ArchiveVolumes {

namespace {

std::optional<SplitArchiveDescriptor> scannedSet(const QString& filePath) {
    try {
        return SplitArchiveScanner().scan(filePath, std::nullopt);
    } catch (const SplitArchiveError&) {
        return std::nullopt;  // not a volume of a set
    }
}

// The set's base name as fileName, one of its volumes, spells it: the detector lower-cases, and on
// Linux a file of the lower-cased name is another file. Nothing where lower-casing changed the length.
std::optional<QString> spelledBaseName(const QString& fileName) {
    const std::optional<SplitArchiveDetector::Match> match = SplitArchiveDetector::detect(fileName);
    if (!match) return std::nullopt;
    const QString base = fileName.left(match->baseName.size());
    if (base.toLower() != match->baseName) return std::nullopt;
    return base;
}

// name, a volume name of the set filePath belongs to as the detector writes it, in the file's spelling.
QString spelledLike(const QString& name, const QString& filePath) {
    const QString fileName = FileNameHelper::lastPathComponent(filePath);
    const std::optional<QString> base = spelledBaseName(fileName);
    if (!base || !name.startsWith(base->toLower())) return name;
    return *base + name.mid(base->size());
}

std::optional<QString> volumeAfterLast(const SplitArchiveDescriptor& set) {
    if (set.format != SplitArchiveFormat::sevenZip || set.parts.isEmpty() || !set.parts.last().url)
        return std::nullopt;
    const SplitArchivePart& last = set.parts.last();
    const QString lastName = FileNameHelper::lastPathComponent(*last.url);
    const std::optional<SplitArchiveDetector::Match> match = SplitArchiveDetector::detect(lastName);
    const std::optional<QString> base = spelledBaseName(lastName);
    if (!match || !base) return std::nullopt;
    return SplitArchiveDetector::volumeFileName(set.format, *base, last.index + 1, match->width);
}

ArchiveError incomplete(const QString& volumeURL) {
    return ArchiveError::corruptedEntry(QStringLiteral(u"压缩包已损坏：分卷“") +
                                        FileNameHelper::lastPathComponent(volumeURL) +
                                        QStringLiteral(u"”不完整。"));
}

// The longest of the set's volumes before its last; nothing for a set of one.
std::optional<qint64> longestBeforeLast(const SplitArchiveDescriptor& set) {
    if (set.parts.size() < 2) return std::nullopt;
    qint64 longest = 0;
    for (qsizetype index = 0; index + 1 < set.parts.size(); ++index)
        longest = std::max(longest, set.parts[index].byteSize);
    return longest;
}

const SplitArchivePart* partAt(const SplitArchiveDescriptor& set, const QString& volumePath) {
    const QString name = FileNameHelper::lastPathComponent(volumePath);
    for (const SplitArchivePart& part : set.parts) {
        if (part.url && FileNameHelper::lastPathComponent(*part.url) == name) return &part;
    }
    return nullptr;
}

std::optional<ArchiveError> cutShortIn(const SplitArchiveDescriptor& set, const QString& volumePath) {
    const SplitArchivePart* part = partAt(set, volumePath);
    const std::optional<qint64> longest = longestBeforeLast(set);
    if (!part || !longest || part == &set.parts.last() || part->byteSize >= *longest) return std::nullopt;
    return incomplete(volumePath);
}

}  // namespace

QString openingVolume(const QString& filePath) {
    const std::optional<SplitArchiveDescriptor> set = scannedSet(filePath);
    if (!set) return filePath;
    // A missing main volume is among the missing ones, so a set without one names one.
    if (!set->missingPartFileNames.isEmpty())
        throw ArchiveError::missingVolume(spelledLike(set->missingPartFileNames.first(), filePath));
    // Empty volumes make a set of nothing, which 7-Zip would join into an empty file.
    if (!set->estimatedRequiredBytes) throw ArchiveError::noFiles();
    return set->primaryPartURL.value_or(filePath);
}

std::optional<ArchiveError> endedEarly(const QString& filePath) {
    const std::optional<SplitArchiveDescriptor> set = scannedSet(filePath);
    if (!set) return std::nullopt;
    const std::optional<QString> next = volumeAfterLast(*set);
    if (!next) return std::nullopt;
    const QList<SplitArchivePart>& parts = set->parts;
    const auto beforeLast = parts.cbegin() + (parts.size() - 1);
    const auto longest = std::max_element(
        parts.cbegin(), beforeLast, [](const auto& a, const auto& b) { return a.byteSize < b.byteSize; });
    if (longest == beforeLast) return ArchiveError::missingVolume(*next);
    const auto cut = std::find_if(parts.cbegin(), beforeLast, [&](const SplitArchivePart& part) {
        return part.byteSize < longest->byteSize;
    });
    if (cut != beforeLast && cut->url) return incomplete(*cut->url);
    // As long as the others, the last may have had a next one; shorter, it ends a whole set.
    if (parts.last().byteSize == longest->byteSize) return ArchiveError::missingVolume(*next);
    return ArchiveError::corruptedArchive();
}

std::optional<ArchiveError> cutShort(const QString& volumePath) {
    const std::optional<SplitArchiveDescriptor> set = scannedSet(volumePath);
    return set ? cutShortIn(*set, volumePath) : std::nullopt;
}

std::optional<ArchiveError> stoppedBeforeLast(const QString& reachedVolume) {
    const std::optional<SplitArchiveDescriptor> set = scannedSet(reachedVolume);
    if (!set) return std::nullopt;
    const SplitArchivePart* part = partAt(*set, reachedVolume);
    if (!part || part == &set->parts.last()) return std::nullopt;
    return cutShortIn(*set, reachedVolume).value_or(ArchiveError::corruptedArchive());
}

}  // namespace ArchiveVolumes
