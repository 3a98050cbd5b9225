/*
 * Turns unzip's listing text into preview entries. parse walks the output line by line and keeps
 * each row parseLine accepts. PrintedNames notes the rows that may need their printed names, and
 * applies them from the printed bytes once all rows are read.
 */
#include "core/engine/infozip/UnzipListing.h"

#include "core/engine/driver/ListingFields.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "core/engine/driver/PrintedNames.h"

#include <algorithm>
#include <utility>

namespace UnzipListing {

std::optional<ArchivePreviewEntry> parseLine(QStringView line) {
    using ListingFields::pastRun;
    // Length, date and time, then the name after unzip's three blanks, as printed: a name may hold runs
    // of blanks, or begin or end with them.
    QStringView columns[3];
    qsizetype end = 0;
    for (QStringView& column : columns) {
        const qsizetype start = pastRun(line, end, true);
        end = pastRun(line, start, false);
        column = line.sliced(start, end - start);
    }
    const std::optional<qint64> length = ListingFields::decimal(columns[0]);
    // A row must open with a decimal length, so dash lines and other headings stop here.
    if (!length) return std::nullopt;
    // The name starts after the blanks that follow the time, but never more than three characters
    // past it. If the time ends at 20 and blanks run to 25, the name starts at 23 and keeps two
    // leading blanks.
    const qsizetype nameStart = std::min(pastRun(line, end, true), end + 3);
    const QStringView name = line.sliced(nameStart);
    // The totals line "12345   2 files" passes the length test but has no text left for a name, so
    // it is dropped here.
    if (name.isEmpty() || name == u"Name") return std::nullopt;
    return PreviewEntryRules::listedEntry(name.toString(), length,
                                          columns[1].toString() + QLatin1Char(' ') + columns[2].toString());
}

QList<ArchivePreviewEntry> parse(QStringView output, QByteArrayView printedBytes) {
    QList<ArchivePreviewEntry> entries;
    PrintedNames printed;
    ListingFields::forEachLine(output, [&](QStringView line, qsizetype lineIndex) {
        std::optional<ArchivePreviewEntry> entry = parseLine(line);
        if (!entry) return;
        printed.noteIfLegacy(entries.size(), lineIndex, line, line.last(entry->path.size()));
        entries.append(*std::move(entry));
    });
    printed.apply(entries, printedBytes);
    return entries;
}

}  // namespace UnzipListing
