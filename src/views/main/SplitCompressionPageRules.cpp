/*
 * Text and enable rules for the split-compress page, as pure functions of their inputs.
 * volumeSizeWarning() runs the planner's own volume-size check and turns the error it throws into
 * the warning text. isPresetHighlighted() decides between the custom preset and the sized presets
 * from the selected title and the current size. previewTexts() builds every text of the preview
 * card from one SplitCompressionPreview, leaning on SplitCompressionPlanner for file names and the
 * naming rule.
 */
#include "views/main/SplitCompressionPageRules.h"

#include "core/split/SplitCompressionError.h"
#include "core/split/SplitCompressionPlanner.h"
#include "views/kit/WorkbenchTexts.h"

#include <algorithm>
#include <cmath>

namespace SplitCompressionPageRules {

// The count is widened to qint64 so QString::arg gets an integer overload it has.
QString itemCountText(qsizetype count) { return QStringLiteral(u"总计 %1 个项目").arg(qint64(count)); }

std::optional<QString> volumeSizeWarning(const QString& value, SplitCompressionUnit unit,
                                         CompressionFormat format) {
    try {
        // The computed size is thrown away: only whether SplitCompressionError is thrown matters,
        // and any other exception passes on to the caller.
        SplitCompressionPlanner::volumeBytes(value, unit, format);
        return std::nullopt;
    } catch (const SplitCompressionError& error) {
        return error.message();
    }
}

bool isPresetHighlighted(const SplitCompressionPreset& preset, const QString& selectedPresetTitle,
                         std::optional<qint64> volumeSizeBytes) {
    const std::vector<SplitCompressionPreset>& presets = SplitCompressionPreset::all();
    // Custom counts as selected when the selected title names a preset that has no byte size.
    const bool customSelected = std::any_of(presets.begin(), presets.end(), [&](const auto& candidate) {
        return !candidate.bytes && candidate.title == selectedPresetTitle;
    });
    // The preset without bytes lights exactly when it is the one selected.
    if (!preset.bytes) return customSelected;
    // Compares optionals, so with no valid volume size no sized preset lights; a size that matches
    // several presets would light each of them.
    return !customSelected && volumeSizeBytes && preset.bytes == volumeSizeBytes;
}

QString conflictStrategyLabel(SplitCompressionConflictStrategy strategy) {
    switch (strategy) {
        case SplitCompressionConflictStrategy::autoRename:
            return QStringLiteral(u"自动重命名");
        case SplitCompressionConflictStrategy::overwrite:
            return QStringLiteral(u"覆盖");
        case SplitCompressionConflictStrategy::cancel:
            return QStringLiteral(u"取消");
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

QString compressionMethodText(CompressionFormat format) {
    switch (format) {
        case CompressionFormat::sevenZip:
            return QStringLiteral("LZMA2");
        case CompressionFormat::zip:
            return QStringLiteral(u"Deflate / Store（系统 ZIP）");
        case CompressionFormat::rar:
        case CompressionFormat::tarGzip:
            break;
    }
    // RAR and tar.gz fall out of the switch to this text.
    return QStringLiteral(u"当前格式不支持分卷创建");
}

QString dictionarySizeText(CompressionFormat format) {
    switch (format) {
        case CompressionFormat::sevenZip:
            return QStringLiteral(u"由 7-Zip 自动优化");
        case CompressionFormat::zip:
            return QStringLiteral(u"ZIP 格式不使用字典大小设置");
        case CompressionFormat::rar:
        case CompressionFormat::tarGzip:
            break;
    }
    return QStringLiteral("-");
}

bool zipSplitLocksPassword(bool splitEnabled, CompressionFormat format) {
    return splitEnabled && format == CompressionFormat::zip;
}

bool startButtonEnabled(bool isWorking, bool isCalculatingItems) { return !isWorking && !isCalculatingItems; }

QString splitCompressionSavingDescription(const SplitCompressionPreview& preview) {
    // An original size below 1 byte would divide by zero, and a missing estimate has no ratio, so
    // both wait for the result.
    if (preview.originalBytes < 1 || !preview.estimatedCompressedBytes) return QStringLiteral(u"压缩后确定");
    // For example, 1000 bytes estimated at 380 gives a ratio of 0.62, shown as "约 62%".
    const double ratio = 1.0 - double(*preview.estimatedCompressedBytes) / double(preview.originalBytes);
    // An estimate at or above the original gives no saving to show.
    if (ratio <= 0) return QStringLiteral(u"预计无明显节省");
    // std::lround rounds halves away from zero.
    return QStringLiteral(u"约 %1%").arg(std::lround(ratio * 100));
}

namespace {

QString compressedSizeText(const std::optional<qint64>& estimate) {
    // Without an estimate the size is only known once the task ends.
    if (!estimate) return QStringLiteral(u"压缩后大小将在任务完成后确定");
    return QStringLiteral(u"约 ") + WorkbenchTexts::sizeText(*estimate);
}

QString outputSummary(const SplitCompressionPreview& preview) {
    // With splitting off, a single archive is described whatever the part count says.
    if (!preview.splitEnabled) return QStringLiteral(u"生成单个压缩包");
    // Nothing to compress yet makes no volume, as the part count beside it says.
    return QStringLiteral(u"预计生成 %1 个分卷文件").arg(std::max(preview.estimatedPartCount, 0));
}

QStringList namingRange(const SplitCompressionPreview& preview) {
    // At least one part is asked for, so a preview with a count of 0 still gets a first name.
    const QStringList names = SplitCompressionPlanner::expectedPartFileNames(
        preview.format, preview.baseName, std::max(preview.estimatedPartCount, 1), preview.splitEnabled);
    // Two names only for a split set of at least two; otherwise just the first.
    if (preview.splitEnabled && names.size() >= 2) return {names.first(), names.last()};
    return {names.first()};
}

}  // namespace

// Designated initializers must follow the declaration order of PreviewTexts.
PreviewTexts previewTexts(const SplitCompressionPreview& preview) {
    // An unknown volume size becomes 0 and shows as "-", a negative part count shows as 0, and the
    // naming rule gets the raw count.
    return {
        .primaryFileName = SplitCompressionPlanner::primaryOutputFileName(preview.format, preview.baseName,
                                                                          preview.splitEnabled),
        .outputSummary = outputSummary(preview),
        .originalSize = WorkbenchTexts::sizeText(preview.originalBytes),
        .compressedSize = compressedSizeText(preview.estimatedCompressedBytes),
        .saving = splitCompressionSavingDescription(preview),
        .volumeSize = WorkbenchTexts::sizeText(preview.volumeSizeBytes.value_or(0)),
        .partCount = QStringLiteral(u"%1 个").arg(std::max(preview.estimatedPartCount, 0)),
        .namingRule = SplitCompressionPlanner::namingRuleDescription(
            preview.format, preview.baseName, preview.estimatedPartCount, preview.splitEnabled),
        .namingRange = namingRange(preview),
    };
}

}  // namespace SplitCompressionPageRules
