/*
 * Turns the compression form's text and choices into numbers and file names: it parses the volume
 * size text into bytes, estimates volume counts and disk space, builds the names each format's
 * volumes take, and lists existing files the output would collide with. The functions keep no
 * state beyond function-local statics (two regexes, a C locale, the formats list) built once on
 * first use. Parsing throws SplitCompressionError; file system checks report failure as nullopt,
 * false or an empty list instead of throwing.
 */
#include "core/split/SplitCompressionPlanner.h"

#include "core/base/FileNameHelper.h"
#include "core/base/FileSystemError.h"
#include "core/base/FileTree.h"
#include "core/base/SplitArchiveDetector.h"
#include "core/split/SplitCompressionError.h"
#include "platform/ToolText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include <sys/statvfs.h>

namespace SplitCompressionPlanner {

namespace {
constexpr qint64 kMiB = Q_INT64_C(1) << 20;
// Decimal terabyte; bytes() checks it before rounding, so llround never sees a value too large for
// qint64.
constexpr double kLargestVolume = 1e12;
// Floor for the spare that estimatedRequiredSpaceBytes adds, so even small jobs ask for 256 MiB
// above their size.
constexpr qint64 kMinimumSpareSpace = 256 * kMiB;
// What 7-Zip and zip add to data that does not compress, with room to spare: measured 0.007 % (7z) and
// 0.016 % (zip) on random data, plus headers and names.
constexpr qint64 kArchiveOverheadShare = 1024;
// Fixed allowance added to the 1/1024 share, so tiny inputs still get room for headers and names.
constexpr qint64 kArchiveOverheadBytes = 64 * 1024;
constexpr double kSpareSpaceShare = 0.18;
// 7-Zip numbers volumes x.7z.001; zip numbers x.z01 and goes on past .z99 with .z100.
constexpr int kSevenZipVolumeDigits = 3;
constexpr int kZipVolumeDigits = 2;

// strtod in the C locale: the application's locale must not change what a decimal point is.
std::optional<double> parseDouble(const QString& text) {
    // newlocale runs once per process; the handle lives for the whole process and is shared by
    // every call.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const QByteArray bytes = text.toUtf8();
    // Without this, strtod on empty input would consume nothing, end would equal the start, and
    // the text would pass as 0.
    if (bytes.isEmpty()) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // Any character strtod does not consume rejects the whole text: in "12abc" end stops at 'a',
    // short of the byte count.
    if (end != bytes.constData() + bytes.size()) return std::nullopt;
    return value;
}

QString fileWithExtension(const QString& baseName, CompressionFormat format) {
    return baseName + QLatin1Char('.') + CompressionFormats::fileExtension(format);
}

// Formed from "<base>.7z" with three-digit padding, so volume 1 of base "a" is built from "a.7z".
QString sevenZipVolumeName(const QString& baseName, int number) {
    return SplitArchiveDetector::volumeFileName(SplitArchiveFormat::sevenZip,
                                                fileWithExtension(baseName, CompressionFormat::sevenZip),
                                                number, kSevenZipVolumeDigits);
}

// lstat does not follow links, so a dangling symbolic link at the output path still counts as
// taken.
bool existsWithoutFollowingLinks(const QString& path) {
    struct stat info {};
    return ::lstat(ToolText::encodedName(path).constData(), &info) == 0;
}

// For zip, the plain .zip and any numbered volume of that base match; for 7z any name that begins
// with the base plus ".7z." matches whatever follows, while a plain "a.7z" does not. Formats that
// never split report no conflicts here.
bool isSplitOutputName(CompressionFormat format, const QString& baseName, const QString& name) {
    switch (format) {
        case CompressionFormat::zip:
            return name == baseName + QStringLiteral(".zip") || isZipNumberedVolume(name, baseName);
        case CompressionFormat::sevenZip:
            return name.startsWith(baseName + QStringLiteral(".7z."));
        case CompressionFormat::rar:
        case CompressionFormat::tarGzip:
            return false;
    }
    // Reached only for a format value outside the enumerators.
    return false;
}
}  // namespace

const std::vector<CompressionFormat>& supportedCreationFormats() {
    // sevenZip comes first, so it is the form's first offer.
    static const std::vector<CompressionFormat> formats{CompressionFormat::sevenZip, CompressionFormat::zip};
    return formats;
}

qint64 bytes(const QString& text, SplitCompressionUnit unit) {
    // A comma goes only when exactly three digits follow it and no fourth: in "1,000" it is
    // removed, while in "1,5" and "1,0000" it stays and later becomes a decimal point.
    static const QRegularExpression thousands(QStringLiteral(",(?=[0-9]{3}(?![0-9]))"));
    // The same rule applies to one space between digits: "1 000" becomes "1000".
    static const QRegularExpression spacedThousands(QStringLiteral("(?<=[0-9]) (?=[0-9]{3}(?![0-9]))"));
    // A Chinese input method types full-width digits and signs, which compatibility folding makes
    // ASCII (and its space, like the no-break ones, a space), and "。" for the point.
    QString normalized = text.normalized(QString::NormalizationForm_KC).trimmed();
    // NFKC leaves the ideographic full stop unchanged, so it is mapped to '.' here by hand.
    normalized.replace(QChar(u'。'), QLatin1Char('.'));
    // Blank or whitespace-only text means no size was given, which is a different error from text
    // that cannot be read.
    if (normalized.isEmpty()) throw SplitCompressionError::invalidVolumeSize();
    // Spaces are removed before commas, so "1 000,5" becomes "1000,5" and then "1000.5".
    normalized.remove(spacedThousands);
    // No number begins with a thousands group of 0: "0,125" is an eighth.
    if (!normalized.startsWith(QLatin1String("0,"))) normalized.remove(thousands);
    // Any comma still left is a decimal point. With two left, "1,5,5" becomes "1.5.5", which
    // strtod stops short of, so the text is unreadable.
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> number = parseDouble(normalized);
    // Rejects "inf" and "nan", which strtod accepts as numbers.
    if (!number || !std::isfinite(*number)) throw SplitCompressionError::unreadableVolumeSize();
    // Catches zero and negatives such as "0" or "-1".
    if (!(*number > 0)) throw SplitCompressionError::invalidVolumeSize();
    const double product = *number * double(SplitCompressionUnits::factor(unit));
    // The value is checked again after it is scaled by the unit factor.
    if (!(product > 0)) throw SplitCompressionError::invalidVolumeSize();
    if (product > kLargestVolume) throw SplitCompressionError::volumeTooLarge();
    // Rounds to the nearest byte. A product of 0.4 rounds to 0 and is refused on the next line.
    const qint64 rounded = std::llround(product);
    if (rounded < 1) throw SplitCompressionError::invalidVolumeSize();
    return rounded;
}

qint64 volumeBytes(const QString& text, SplitCompressionUnit unit, CompressionFormat format) {
    // Only the zip floor depends on the format; 7z accepts any size that bytes() accepts, down to
    // one byte.
    const qint64 volume = bytes(text, unit);
    if (format == CompressionFormat::zip && volume < kZipSmallestVolume)
        throw SplitCompressionError::zipVolumeTooSmall();
    return volume;
}

int estimatedPartCount(qint64 originalBytes, std::optional<qint64> volumeSizeBytes, bool splitEnabled) {
    // When splitting is off or there is no usable volume size, any non-empty source is one part
    // and an empty one is zero.
    if (!splitEnabled || !volumeSizeBytes || *volumeSizeBytes < 1) return originalBytes > 0 ? 1 : 0;
    if (originalBytes < 1) return 0;
    // Ceiling division: 10 bytes in 3-byte volumes give 3 + 1 = 4 parts.
    const qint64 parts = originalBytes / *volumeSizeBytes + (originalBytes % *volumeSizeBytes != 0 ? 1 : 0);
    // Clamped to int, so a huge source in tiny volumes gives INT_MAX rather than overflowing.
    return static_cast<int>(std::clamp<qint64>(parts, 1, std::numeric_limits<int>::max()));
}

qint64 largestArchiveBytes(qint64 originalBytes) {
    if (originalBytes < 1) return originalBytes;
    // For example, 1,048,576 bytes give 1,048,576 + 1,024 + 65,536 = 1,115,136. Negative sizes
    // come back unchanged.
    return originalBytes + originalBytes / kArchiveOverheadShare + kArchiveOverheadBytes;
}

QString sanitizedBaseName(const QString& baseName) {
    QString name = baseName.trimmed();
    // Only '/' and ':' are replaced, so "a/b:c" becomes "a-b-c"; every other character passes
    // through.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name.isEmpty() ? QStringLiteral(u"压缩文件") : name;
}

QString primaryOutputFileName(CompressionFormat format, const QString& baseName, bool splitEnabled) {
    const QString name = sanitizedBaseName(baseName);
    // A split 7z set opens with volume 1. Split zip gets the plain .zip name, which
    // expectedPartFileNames lists last.
    if (splitEnabled && format == CompressionFormat::sevenZip) return sevenZipVolumeName(name, 1);
    return fileWithExtension(name, format);
}

QStringList expectedPartFileNames(CompressionFormat format, const QString& baseName, int partCount,
                                  bool splitEnabled) {
    const QString name = sanitizedBaseName(baseName);
    if (!splitEnabled) return {fileWithExtension(name, format)};
    QStringList names;
    switch (format) {
        case CompressionFormat::zip:
            // Zip gets numbered volumes 1 to partCount-1 and then the main .zip, so 3 parts give
            // two numbered names plus the .zip; with 1 part, only the .zip.
            for (int part = 1; part < partCount; ++part)
                names << SplitArchiveDetector::volumeFileName(SplitArchiveFormat::zip, name, part,
                                                              kZipVolumeDigits);
            names << fileWithExtension(name, format);
            break;
        case CompressionFormat::sevenZip:
            // A 7z set always lists at least volume 1, even when partCount is 0 or negative.
            for (int part = 1; part <= std::max(partCount, 1); ++part)
                names << sevenZipVolumeName(name, part);
            break;
        case CompressionFormat::rar:
        case CompressionFormat::tarGzip:
            names << fileWithExtension(name, format);
            break;
    }
    return names;
}

QString namingRuleDescription(CompressionFormat format, const QString& baseName, int estimatedPartCount,
                              bool splitEnabled) {
    // An estimate of 0 still yields one name to show.
    const QStringList names =
        expectedPartFileNames(format, baseName, std::max(estimatedPartCount, 1), splitEnabled);
    // A split set with a single part has one name, so no range is shown.
    if (splitEnabled && names.size() >= 2) return names.first() + QStringLiteral(" ~ ") + names.last();
    return names.first();
}

std::optional<qint64> availableCapacityBytes(const QString& directoryURL) {
    struct statvfs info {};
    if (::statvfs(ToolText::encodedName(directoryURL).constData(), &info) != 0) return std::nullopt;
    // f_bavail counts the blocks free to unprivileged users and is multiplied by the fragment
    // size. A failed statvfs, such as on a missing folder, gives nullopt rather than 0.
    return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

qint64 estimatedRequiredSpaceBytes(qint64 originalBytes, std::optional<qint64> estimatedCompressedBytes) {
    // A missing estimate counts as the source size.
    const qint64 largest = std::max(originalBytes, estimatedCompressedBytes.value_or(originalBytes));
    // For example, a 100 MiB source gets 18 MiB, raised to the 256 MiB floor, for 356 MiB in all;
    // a 10 GiB source gets about 1.8 GiB.
    const qint64 spare =
        std::max<qint64>(std::llround(double(largest) * kSpareSpaceShare), kMinimumSpareSpace);
    return largest + spare;
}

QString defaultBaseName(const QStringList& urls) {
    // No sources, or more than one, give the fallback name.
    if (urls.size() != 1) return QStringLiteral(u"压缩文件");
    const QString name = FileNameHelper::lastPathComponent(urls.first());
    // A folder keeps its whole name, so "photos.v2" stays as it is; a file loses its extension.
    if (QFileInfo(urls.first()).isDir()) return name;
    return FileNameHelper::deletingPathExtension(name);
}

std::pair<QString, SplitCompressionUnit> presetValue(qint64 bytes) {
    // Prefers the largest unit that divides exactly; otherwise falls back to whole KB, rounded
    // down but never below 1.
    for (const SplitCompressionUnit unit : {SplitCompressionUnit::gb, SplitCompressionUnit::mb}) {
        const qint64 factor = SplitCompressionUnits::factor(unit);
        if (bytes % factor == 0) return {QString::number(bytes / factor), unit};
    }
    const qint64 kilobyte = SplitCompressionUnits::factor(SplitCompressionUnit::kb);
    return {QString::number(std::max<qint64>(bytes / kilobyte, 1)), SplitCompressionUnit::kb};
}

QStringList outputConflictURLs(CompressionFormat format, const QString& baseName,
                               const QString& destinationDirectoryURL, bool splitEnabled) {
    const QString name = sanitizedBaseName(baseName);
    // Unsplit output checks only its one path. Split output scans the folder, so a stray volume
    // numbered beyond the planned count still conflicts.
    if (!splitEnabled) {
        const QString path = destinationDirectoryURL + QLatin1Char('/') + fileWithExtension(name, format);
        return existsWithoutFollowingLinks(path) ? QStringList{path} : QStringList{};
    }
    QStringList names;
    try {
        names = FileTree::childNames(destinationDirectoryURL);
    } catch (const FileSystemError&) {
        return {};
    }
    QStringList conflicts;
    for (const QString& entry : names) {
        if (isSplitOutputName(format, name, entry))
            conflicts << destinationDirectoryURL + QLatin1Char('/') + entry;
    }
    return conflicts;
}

bool isZipNumberedVolume(const QString& name, const QString& baseName) {
    // Asks volumeIndex with zip's two-digit width; any index it returns means the name is a
    // numbered volume.
    return SplitArchiveDetector::volumeIndex(SplitArchiveFormat::zip, baseName, name, kZipVolumeDigits)
        .has_value();
}

}  // namespace SplitCompressionPlanner
