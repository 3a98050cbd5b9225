/*
 * Prepares the inputs of an outside extraction or compression. Items are checked one by one,
 * duplicates dropped, volumes of a split set collapsed to one entry, and a destination folder
 * chosen from the settings or the inputs.
 */
#include "app/OutsideOperationPlan.h"

#include "core/base/FileNameHelper.h"
#include "core/base/SplitArchiveDetector.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ExtractionSteps.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace OutsideOperationPlan {

namespace {

// Volumes of one set share folder, scheme and stem.
QString setKey(const QString& path, const SplitArchiveDetector::Match& match) {
    return QFileInfo(path).absolutePath() + QLatin1Char('/') +
           QString::number(static_cast<int>(match.format)) + QLatin1Char(':') + match.baseName;
}

}  // namespace

CheckedInputs checkedInputs(const QStringList& inputs) {
    CheckedInputs checked;
    for (const QString& input : inputs) {
        try {
            ExtractionSteps::requireItem(input);
            checked.usable.append(input);
        } catch (const ArchiveError&) {
            checked.refused.append({input, std::current_exception()});
        }
    }
    // When every input fails the check, all of them come back as usable and none as refused. For
    // example, two refused inputs give usable = both and refused = empty.
    if (checked.usable.isEmpty()) return {.usable = inputs, .refused = {}};
    return checked;
}

QStringList uniqueInOrder(const QStringList& inputs) {
    QStringList unique;
    QSet<QString> seen;
    for (const QString& input : inputs) {
        if (seen.contains(input)) continue;
        seen.insert(input);
        unique.append(input);
    }
    return unique;
}

// Each split set keeps the slot of its first volume seen. For example, [x.part2.rar, y.zip,
// x.part1.rar] gives [x.part1.rar, y.zip] when part1 is the primary volume.
QStringList archivesForEngine(const QStringList& archives) {
    QStringList result;
    QHash<QString, qsizetype> slotOfSet;
    for (const QString& archive : archives) {
        const auto match = SplitArchiveDetector::detect(FileNameHelper::lastPathComponent(archive));
        if (!match) {
            result.append(archive);
            continue;
        }
        const QString key = setKey(archive, *match);
        const auto slot = slotOfSet.constFind(key);
        if (slot == slotOfSet.cend()) {
            slotOfSet.insert(key, result.size());
            result.append(archive);
        } else if (match->isPrimary) {
            result[*slot] = archive;
        }
    }
    return result;
}

// The settings path wins, then the first input's folder, then the home folder.
QString destinationRoot(const QStringList& inputs, const AppSettings& settings) {
    if (!settings.defaultExtractLocationPath.isEmpty()) return settings.defaultExtractLocationPath;
    if (!inputs.isEmpty()) return QFileInfo(inputs.first()).absolutePath();
    return QDir::homePath();
}

}  // namespace OutsideOperationPlan
