/*
 * Gives rows whose names are stored in a legacy encoding their shown paths, and maps those names
 * back for extraction. decode builds one LegacyNames over every row's tool bytes, so all rows
 * share one decision. It sets each row's path, its undecodedName flag and its kind description.
 * separateFolders then turns "\" into "/" in paths. After a selection is extracted,
 * componentDecodings maps each non-UTF-8 byte component to the text shown for it.
 */
#include "core/content/LegacyNameRows.h"

#include "core/engine/driver/PreviewEntryRules.h"
#include "platform/ToolText.h"

#include <QRegularExpression>
#include <QStringList>

namespace LegacyNameRows {

namespace {

// The shown components that stand for each printed one, where the printed "\" became "/": empty when
// the counts do not agree (a byte 0x5C inside a two-byte character).
QStringList rejoined(const QList<QByteArray>& printed, const QStringList& shown) {
    // Example: printed {"a\b", "c"} takes 2 then 1 pieces, so shown {"a", "b", "c"} gives {"a\b",
    // "c"}.
    QStringList joined;
    qsizetype next = 0;
    for (const QByteArray& component : printed) {
        const qsizetype pieces = component.count('\\') + 1;
        // A printed component needing more pieces than remain means the counts disagree.
        if (next + pieces > shown.size()) return {};
        joined.append(shown.mid(next, pieces).join(QLatin1Char('\\')));
        next += pieces;
    }
    // Shown pieces left over also mean a mismatch.
    return next == shown.size() ? joined : QStringList();
}

}  // namespace

void decode(QList<ArchivePreviewEntry>& entries, LegacyNames::Source source) {
    QList<QByteArray> names;
    for (const ArchivePreviewEntry& entry : entries) {
        if (!entry.toolPath.isEmpty()) names.append(ToolText::encodedName(entry.toolPath));
    }
    // With no legacy rows, LegacyNames is never built.
    if (names.isEmpty()) return;
    const LegacyNames legacy(names, source);
    qsizetype next = 0;
    for (ArchivePreviewEntry& entry : entries) {
        if (entry.toolPath.isEmpty()) continue;
        // names was filled with the same skip test in the same order, so next stays in step with
        // the rows.
        const QByteArray& name = names[next++];
        const std::optional<QString> decoded = legacy.decoded(name);
        entry.undecodedName = !decoded;
        entry.path = decoded ? *decoded : legacy.shown(name);
        entry.kindDescription = PreviewEntryRules::kindDescription(entry.path);
    }
}

void separateFolders(QList<ArchivePreviewEntry>& entries) {
    for (ArchivePreviewEntry& entry : entries) {
        if (!entry.path.contains(QLatin1Char('\\'))) continue;
        // A row that decode already gave a toolPath keeps it; any other row's printed path becomes
        // its toolPath here.
        if (entry.toolPath.isEmpty()) entry.toolPath = entry.path;
        // A folder entry "a\" is listed as "a\/".
        const bool folder = entry.path.endsWith(QLatin1Char('/')) || entry.path.endsWith(QLatin1Char('\\'));
        static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
        // SkipEmptyParts collapses "a\/" and doubled separators: "a\b\" becomes "a/b", and the
        // folder test puts the "/" back.
        entry.path = entry.path.split(separator, Qt::SkipEmptyParts).join(QLatin1Char('/'));
        if (folder) entry.path += QLatin1Char('/');
        entry.kindDescription = PreviewEntryRules::kindDescription(entry.path);
    }
}

QHash<QByteArray, QString> componentDecodings(const QList<ArchivePreviewEntry>& entries,
                                              Undecodable undecodable) {
    const bool keepToolName = undecodable == Undecodable::keepToolName;
    QHash<QByteArray, QString> decodings;
    for (const ArchivePreviewEntry& entry : entries) {
        if (entry.toolPath.isEmpty()) continue;
        const QList<QByteArray> printed = ToolText::encodedName(entry.toolPath).split('/');
        QStringList shown = entry.path.split(QLatin1Char('/'));
        // A component that separateFolders split into pieces is joined again before the counts are
        // compared.
        if (printed.size() != shown.size()) shown = rejoined(printed, shown);
        if (printed.size() != shown.size()) continue;
        // With keepToolName, a row whose name did not decode adds nothing, so its items keep the
        // tool's bytes.
        if (entry.undecodedName && keepToolName) continue;
        for (qsizetype index = 0; index < printed.size(); ++index) {
            // Only non-UTF-8 components enter the map. When the same bytes recur, a later row's
            // text replaces the earlier one.
            if (!ToolText::isValidUtf8(printed[index])) decodings.insert(printed[index], shown[index]);
        }
    }
    return decodings;
}

}  // namespace LegacyNameRows
