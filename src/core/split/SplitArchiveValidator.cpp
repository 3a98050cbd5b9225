/*
 * Works out which volumes a split archive should have and what is wrong with them. validate groups
 * the matched files by volume index and takes the expected indexes from the names and, for RAR and
 * 7Z, from the volumes' own headers. It then builds one part per expected index, marked missing,
 * duplicate, unreadable or found. It sums the found sizes against the free space at the
 * destination, asked through the injected FreeSpaceQuery, and checks that the destination can be
 * written. verdict then picks the first problem in a fixed order as the descriptor's state and
 * message.
 */
#include "core/split/SplitArchiveValidator.h"

#include "core/base/FileNameHelper.h"
#include "platform/ToolText.h"
#include "core/base/UnicodeText.h"
#include "core/split/SplitArchiveError.h"
#include "core/split/SplitArchiveExtractionCoordinator.h"
#include "core/split/SplitVolumeHeaders.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStorageInfo>
#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using Match = SplitArchiveDetector::Match;
using State = SplitArchiveValidationState;

namespace {

// Free space must exceed the total with a tenth to spare: 1000 bytes of volumes need more than
// 1100 free.
constexpr double kSpaceMargin = 1.1;
// Past any volume number a name can carry.
constexpr quint64 kLargestIndex = quint64(1) << 40;

// readable comes from access(R_OK) and byteSize from stat; a file stat cannot reach has size 0 and
// so adds nothing to the space total.
struct FileFacts {
    bool readable = false;
    qint64 byteSize = 0;
};

FileFacts fileFacts(const QString& path) {
    const QByteArray native = ToolText::encodedName(path);
    struct stat info {};
    const qint64 size = ::stat(native.constData(), &info) == 0 ? static_cast<qint64>(info.st_size) : 0;
    return {.readable = ::access(native.constData(), R_OK) == 0, .byteSize = size};
}

// Stands in for a destination that does not exist yet, for both the free-space and the write
// checks.
QString parentFolder(const QString& path) { return QFileInfo(path).absolutePath(); }

// The indexes 1...upper: every found one, and the missing ones while the budget lasts.
void appendRange(QList<qint64>& indexes, qint64 upper, const QList<qint64>& found, qsizetype& missingBudget) {
    // found must be ascending (QMap keys); entries below next or past upper, such as 0, are
    // skipped. Found [1,2,5], upper 5, budget 2: pushes 1, 2, then fills 3 and 4, spending the
    // budget, then pushes 5. With budget 1 the result is 1, 2, 3, 5.
    qint64 next = 1;
    for (qint64 index : found) {
        if (index < next || index > upper) continue;
        for (; next < index && missingBudget > 0; ++next, --missingBudget) indexes << next;
        indexes << index;
        // Reaching upper ends the walk, so the tail loop adds nothing past it.
        if (index == upper) return;
        next = index + 1;
    }
    // Missing indexes after the last found one: found [1], upper 3 and budget 5 give 1, 2, 3.
    for (; next <= upper && missingBudget > 0; ++next, --missingBudget) indexes << next;
}

// Of several files for one volume, the first in file-manager order.
SplitArchiveValidator::MatchedPart chosenFile(QList<SplitArchiveValidator::MatchedPart> group) {
    // The stable sort keeps the matched order among names that compare equal; the group is a copy,
    // so the caller's list is untouched.
    std::stable_sort(group.begin(), group.end(), [](const auto& a, const auto& b) {
        return UnicodeText::localizedStandardCompare(FileNameHelper::lastPathComponent(a.url),
                                                     FileNameHelper::lastPathComponent(b.url)) < 0;
    });
    return group.first();
}

// The last volume as the set's own headers tell it, as the archive programs find it: the last RAR
// volume found says whether another follows it, and a 7Z set's first volume how long the joined
// archive is, which volumes as long as the first (all but the last are) reach at the one holding its
// last byte.
qint64 lastIndexByHeaders(SplitArchiveFormat format,
                          const QMap<qint64, QList<SplitArchiveValidator::MatchedPart>>& groups,
                          qint64 maxIndex) {
    // With no files there is no header to read, so the highest found index stands.
    if (groups.isEmpty()) return maxIndex;
    switch (format) {
        case SplitArchiveFormat::rarNew:
        case SplitArchiveFormat::rarOld: {
            const std::optional<bool> next =
                SplitVolumeHeaders::rarHasNextVolume(chosenFile(groups.last()).url);
            // An unreadable header (nullopt) counts as having no next volume. Parts 1 to 3 found,
            // with part 3 saying another follows, give 4, so volume 4 shows as missing.
            return next.value_or(false) ? maxIndex + 1 : maxIndex;
        }
        case SplitArchiveFormat::sevenZip: {
            const auto first = groups.constFind(1);
            // Only the first volume's header holds the joined length, so without volume 1 the
            // names decide.
            if (first == groups.cend()) return maxIndex;
            const QString url = chosenFile(*first).url;
            const std::optional<quint64> length = SplitVolumeHeaders::sevenZipArchiveBytes(url);
            const auto volume = quint64(fileFacts(url).byteSize);
            // A zero-size first volume would divide by zero.
            if (!length || volume == 0) return maxIndex;
            // Ceiling division: 250 MB joined over 100 MB volumes gives 2 remainder 50, so 3. The
            // result is capped at kLargestIndex and never falls below the highest found index.
            const quint64 count = *length / volume + (*length % volume != 0 ? 1 : 0);
            return std::max(maxIndex, qint64(std::min<quint64>(count, kLargestIndex)));
        }
        case SplitArchiveFormat::zip:
        case SplitArchiveFormat::unsupported:
            break;
    }
    return maxIndex;
}

struct Verdict {
    State state;
    std::optional<QString> message;
};

// Only the first problem is reported, in this order: naming, unsupported format, missing primary,
// duplicates, missing, unreadable, unwritable output, space. Each message names the first file of
// its list.
Verdict verdict(const SplitArchiveDescriptor& descriptor, const Match& selectedMatch, bool writable,
                bool spaceSufficient, const QString& destination) {
    using Kind = SplitArchiveError::Kind;
    const auto message = [](Kind kind, const QString& payload = {}) {
        return SplitArchiveError(kind, payload).message();
    };
    if (!descriptor.namingIssueMessages.isEmpty())
        return {State::namingMismatch, descriptor.namingIssueMessages.first()};
    // This message is built from the format's text and not from a SplitArchiveError kind.
    if (selectedMatch.format == SplitArchiveFormat::unsupported) {
        return {State::unsupported,
                QStringLiteral(u"已识别为 ") +
                    SplitArchiveExtractionCoordinator::archiveFormatText(SplitArchiveFormat::unsupported) +
                    QStringLiteral(u"，但当前解压引擎不支持该格式或版本。")};
    }
    if (!descriptor.primaryPartURL) {
        return {State::missingPrimary, message(Kind::missingPrimary, selectedMatch.expectedPrimaryFileName)};
    }
    if (!descriptor.duplicatePartFileNames.isEmpty()) {
        return {State::duplicateParts,
                message(Kind::duplicatePart, descriptor.duplicatePartFileNames.first())};
    }
    if (!descriptor.missingPartFileNames.isEmpty()) {
        return {State::missingParts, message(Kind::missingPart, descriptor.missingPartFileNames.first())};
    }
    if (!descriptor.unreadablePartFileNames.isEmpty()) {
        return {State::unreadableParts,
                message(Kind::unreadablePart, descriptor.unreadablePartFileNames.first())};
    }
    if (!writable) return {State::outputNotWritable, message(Kind::outputNotWritable, destination)};
    if (!spaceSufficient) return {State::insufficientDiskSpace, message(Kind::insufficientDiskSpace)};
    return {State::complete, std::nullopt};
}

}  // namespace

SplitArchiveValidator::SplitArchiveValidator(FreeSpaceQuery freeSpace) : m_freeSpace(std::move(freeSpace)) {}

SplitArchiveDescriptor SplitArchiveValidator::validate(
    const Match& selectedMatch, const QString& selectedURL, const QString& directoryURL,
    const QList<MatchedPart>& matchedParts, const QStringList& namingIssueMessages,
    const std::optional<QString>& destinationRootURL) const {
    // Keyed by index so that keys() is ascending, as appendRange and the bounds below need.
    QMap<qint64, QList<MatchedPart>> groups;
    for (const MatchedPart& part : matchedParts) groups[part.match.index] << part;
    const QList<qint64> sortedIndexes = groups.keys();
    // With no matched files, the selected file's index stands for both bounds.
    const qint64 minIndex = sortedIndexes.isEmpty() ? selectedMatch.index : sortedIndexes.first();
    const qint64 maxIndex = sortedIndexes.isEmpty() ? selectedMatch.index : sortedIndexes.last();
    const bool isZip = selectedMatch.format == SplitArchiveFormat::zip;
    // A ZIP's primary is its main file at kZipPrimaryIndex; the other formats' primary is volume
    // 1.
    const qint64 mainIndex = isZip ? SplitArchiveDetector::kZipPrimaryIndex : 1;

    SplitArchiveDescriptor descriptor{.originalURL = selectedURL,
                                      .directoryURL = directoryURL,
                                      .archiveName = selectedMatch.displayName,
                                      .format = selectedMatch.format,
                                      .namingIssueMessages = namingIssueMessages};
    const qint64 lastIndex = lastIndexByHeaders(selectedMatch.format, groups, maxIndex);
    for (qint64 index : expectedIndexes(selectedMatch.format, sortedIndexes, minIndex, lastIndex)) {
        const bool isZipMain = isZip && index == SplitArchiveDetector::kZipPrimaryIndex;
        const QString expectedName =
            isZipMain ? selectedMatch.expectedPrimaryFileName : selectedMatch.expectedFileName(index);
        SplitArchivePart part{.index = index,
                              .displayNumber = isZipMain ? QStringLiteral(u"主卷") : QString::number(index),
                              .expectedFileName = expectedName,
                              .isPrimary = index == mainIndex};
        // A missing volume has no URL, so its id is built from its index and expected name to stay
        // distinct.
        const auto group = groups.constFind(index);
        if (group == groups.cend()) {
            descriptor.missingPartFileNames << expectedName;
            part.id = QStringLiteral("missing-") + QString::number(index) + QLatin1Char('-') + expectedName;
            part.status = SplitArchivePartStatus::missing(expectedName);
            descriptor.parts << part;
            continue;
        }
        // Of duplicates one file is chosen for the part, and the expected name is still flagged.
        // Unreadable files are listed by the chosen file's own name.
        const bool duplicated = group->size() > 1;
        if (duplicated) descriptor.duplicatePartFileNames << expectedName;
        const MatchedPart chosen = chosenFile(*group);
        const FileFacts facts = fileFacts(chosen.url);
        if (!facts.readable)
            descriptor.unreadablePartFileNames << FileNameHelper::lastPathComponent(chosen.url);
        part.id = chosen.url;
        part.url = chosen.url;
        part.byteSize = facts.byteSize;
        if (duplicated) {
            part.status = SplitArchivePartStatus::duplicate(QStringLiteral(u"检测到重复分卷「") +
                                                            expectedName + QStringLiteral(u"」"));
        } else {
            part.status = facts.readable ? SplitArchivePartStatus::found()
                                         : SplitArchivePartStatus::warning(QStringLiteral(u"文件不可读取"));
        }
        descriptor.parts << part;
    }
    // Orders the parts by index whatever order expectedIndexes gave, which for ZIP appends the
    // main file last.
    std::stable_sort(descriptor.parts.begin(), descriptor.parts.end(),
                     [](const SplitArchivePart& a, const SplitArchivePart& b) { return a.index < b.index; });
    // Set only when a file was matched at the main index; without it verdict reports
    // missingPrimary.
    if (groups.contains(mainIndex)) descriptor.primaryPartURL = groups.value(mainIndex).first().url;

    const QString destination = destinationRootURL.value_or(directoryURL);
    descriptor.freeBytesAvailable = freeBytesAvailable(destination);
    qint64 total = 0;
    for (const SplitArchivePart& part : descriptor.parts) total += part.byteSize;
    bool spaceSufficient = true;
    // With no bytes counted, there is no estimate and space counts as sufficient; unknown free
    // space also counts as sufficient.
    if (total >= 1) {
        descriptor.estimatedRequiredBytes = total;
        const std::optional<qint64>& free = descriptor.freeBytesAvailable;
        spaceSufficient = !free || *free > static_cast<qint64>(static_cast<double>(total) * kSpaceMargin);
    }

    const Verdict result = verdict(descriptor, selectedMatch, outputDirectoryIsWritable(destination),
                                   spaceSufficient, destination);
    descriptor.validationState = result.state;
    descriptor.validationMessage = result.message;
    return descriptor;
}

// An invalid volume or a negative byte count gives nullopt, which validate treats as enough space.
std::optional<qint64> SplitArchiveValidator::systemFreeBytesAvailable(const QString& path) {
    const QStorageInfo storage(path);
    if (!storage.isValid() || storage.bytesAvailable() < 0) return std::nullopt;
    return storage.bytesAvailable();
}

QList<qint64> SplitArchiveValidator::expectedIndexes(SplitArchiveFormat format,
                                                     const QList<qint64>& sortedIndexes, qint64 minIndex,
                                                     qint64 lastIndex) {
    QList<qint64> indexes;
    // The budget caps how many missing indexes are listed, so a header-derived last index of up to
    // 2^40 gives a short list.
    qsizetype missingBudget = kMissingPartLimit;
    switch (format) {
        case SplitArchiveFormat::sevenZip:
        case SplitArchiveFormat::rarNew:
        case SplitArchiveFormat::rarOld:
            // The upper bound is at least 1, so volume 1 is always expected.
            appendRange(indexes, std::max<qint64>(lastIndex, 1), sortedIndexes, missingBudget);
            break;
        case SplitArchiveFormat::zip: {
            const qint64 main = SplitArchiveDetector::kZipPrimaryIndex;
            QList<qint64> numbered = sortedIndexes;
            numbered.removeAll(main);
            // The main file is always listed, so it takes one place of the budget when it is missing.
            if (!sortedIndexes.contains(main)) --missingBudget;
            // A set whose only numbered volume is name.z00 expects the main file alone.
            qint64 upper = 1;
            if (!numbered.isEmpty()) {
                upper = numbered.last();
            } else if (minIndex >= 1 && minIndex != main) {
                upper = minIndex;
            }
            if (upper >= 1) appendRange(indexes, upper, numbered, missingBudget);
            indexes << main;
            break;
        }
        case SplitArchiveFormat::unsupported:
            break;
    }
    return indexes;
}

std::optional<qint64> SplitArchiveValidator::freeBytesAvailable(const QString& destination) const {
    // A destination that does not exist yet is asked about through its parent folder.
    return m_freeSpace(QFileInfo::exists(destination) ? destination : parentFolder(destination));
}

bool SplitArchiveValidator::outputDirectoryIsWritable(const QString& destination) {
    const QFileInfo info(destination);
    // Anything but an existing directory is tested through its parent folder, with access(W_OK) on
    // the encoded path.
    const QString tested = info.exists() && info.isDir() ? destination : parentFolder(destination);
    return ::access(ToolText::encodedName(tested).constData(), W_OK) == 0;
}
