#include "core/engine/infozip/InfoZipArguments.h"

#include "core/engine/run/CommandLocator.h"
#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"

#include <QFileInfo>

namespace ArchiveTools {

namespace InfoZip {

bool isReadAsSwitch(const QString& name) { return name.startsWith(QLatin1Char('-')); }

// A pattern character inside brackets stands for itself.
QString literalPattern(const QString& name) {
    QString literal;
    for (const QChar character : name) {
        const bool special =
            character == QLatin1Char('[') || character == QLatin1Char('*') || character == QLatin1Char('?');
        literal += special ? QLatin1Char('[') + character + QLatin1Char(']') : QString(character);
    }
    return literal;
}

QString entryPattern(const QString& name) {
    return literalPattern(name).replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

}  // namespace InfoZip

namespace Unzip {

std::optional<QString> locate() { return CommandLocator::firstExisting({kUnzipPath}); }

QStringList extractArguments(const QString& archive, const QString& destination) {
    return QStringList{QStringLiteral("-o")} << InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())
                                             << QStringLiteral("-d")
                                             << QFileInfo(destination).absoluteFilePath();
}

// unzip also reads the archive's own name as a pattern: a[1].zip could open its neighbour a1.zip.
QStringList listArguments(const QString& archive) {
    return {QStringLiteral("-l"), InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())};
}

QStringList extractEntryArguments(const QString& archive, const QString& entryPath,
                                  const QString& destination) {
    return QStringList{QStringLiteral("-o")} << InfoZip::literalPattern(QFileInfo(archive).absoluteFilePath())
                                             << InfoZip::entryPattern(entryPath) << QStringLiteral("-d")
                                             << destination;
}

}  // namespace Unzip

namespace Zip {

std::optional<QString> locate() { return CommandLocator::firstExisting({kZipPath}); }

QStringList deleteArguments(const QString& archive, const QStringList& entryPaths,
                            const QString& workFolder) {
    QStringList arguments{QStringLiteral("-b"), workFolder, QStringLiteral("-d"), archive};
    // zip matches a folder's name to its own entry ("docs/") only with the "/", and "*" spans "/".
    for (const QString& path : entryPaths) {
        const QString pattern = InfoZip::entryPattern(path);
        arguments << pattern << pattern + QStringLiteral("/*");
    }
    return arguments;
}

QStringList recursiveWithoutExtraAttributes() { return {QStringLiteral("-r"), QStringLiteral("-X")}; }

QStringList storeLinks() { return {QStringLiteral("-y")}; }

QStringList encrypt() { return {QStringLiteral("-e")}; }

QStringList split(const QString& volumeSize) { return {QStringLiteral("-s"), volumeSize}; }

QString volumeSize(qint64 bytes) {
    constexpr qint64 kKiB = Q_INT64_C(1) << 10;
    constexpr qint64 kMiB = Q_INT64_C(1) << 20;
    constexpr qint64 kGiB = Q_INT64_C(1) << 30;
    // zip reads at most seven digits ("10000000k" is a bad split size), so a size beyond that many KiB
    // is given in whole MiB, rounded down as the KiB are: no volume is larger than asked.
    constexpr qint64 kLargestNumber = 9999999;
    if (bytes < SplitCompressionPlanner::kZipSmallestVolume) throw SplitCompressionError::zipVolumeTooSmall();
    if (bytes % kGiB == 0) return QString::number(bytes / kGiB) + QLatin1Char('g');
    if (bytes % kMiB != 0 && bytes / kKiB <= kLargestNumber)
        return QString::number(bytes / kKiB) + QLatin1Char('k');
    return QString::number(bytes / kMiB) + QLatin1Char('m');
}

QStringList hiddenExclusions() {
    return {QStringLiteral("-x"), QStringLiteral("*/.*"), QStringLiteral(".*"),
            QStringLiteral("*/__MACOSX/*"), QStringLiteral("__MACOSX/*")};
}

QStringList endOfSwitches() { return {QStringLiteral("--")}; }

}  // namespace Zip

}  // namespace ArchiveTools
