#include "core/engine/sevenzip/SevenZipListingReader.h"

#include "core/engine/driver/ListingFields.h"
#include "core/engine/driver/PreviewEntryRules.h"

#include <algorithm>
#include <utility>

PreviewListing SevenZipListingReader::parse(QStringView output, QByteArrayView printed) {
    SevenZipListingReader reader;
    reader.read(output);
    return reader.finish(output, printed);
}

PreviewListing SevenZipListingReader::finish(QStringView output, QByteArrayView printed) {
    if (m_reader.readLength() != output.size()) {
        SevenZipListingReader whole;
        whole.read(output);
        return whole.finish(output, printed);
    }
    return finishRead(printed);
}

PreviewListing SevenZipListingReader::finishRead(QByteArrayView printed) {
    m_reader.finish();
    return m_rows.finish(printed);
}

PreviewListing SevenZipListingReader::Rows::finish(QByteArrayView printed) {
    m_printedNames.apply(m_listing.entries, printed);
    for (const auto& [row, source] : m_hostSources) {
        if (!m_listing.entries[row].toolPath.isEmpty())
            m_listing.zipLegacySource = LegacyNames::combined(m_listing.zipLegacySource, source);
    }
    return std::move(m_listing);
}

void SevenZipListingReader::Rows::store(SevenZipListing::Key key, QStringView value, QStringView rawLine,
                                        qsizetype lineIndex) {
    using Key = SevenZipListing::Key;
    switch (key) {
        case Key::path:
            m_block.path = value.toString();
            m_block.pathPlace = PrintedNames::placeOf(lineIndex, rawLine, value);
            return;
        case Key::size:
            m_block.size = ListingFields::decimal(value).value_or(0);
            return;
        case Key::folder:
            m_block.folderFlag = SevenZipListing::isPlus(value);
            return;
        case Key::hostOS:
            // 7-Zip names the system of ZIP entries only; it matters for legacy names alone.
            if (m_block.pathPlace) m_block.hostSource = LegacyNames::zipHostSource(value);
            return;
        case Key::modified: {
            // Rows printed together mostly share their time: one text for all of them.
            const QStringView seconds = ListingFields::toSeconds(value);
            if (seconds != m_previousModified) m_previousModified = seconds.toString();
            m_block.modified = m_previousModified;
            return;
        }
        case Key::encrypted:
            m_block.encrypted = SevenZipListing::isPlus(value);
            return;
        case Key::attributes:
            m_block.folderAttribute = SevenZipListing::isFolderAttributes(value);
            return;
        case Key::method:
        case Key::mode:
        case Key::symbolicLink:
        case Key::hardLink:
            return;  // the link checks' and the editing's fields
    }
}

void SevenZipListingReader::Rows::finishBlock() {
    Block block = std::exchange(m_block, {});
    if (block.path.isEmpty()) return;
    if (block.encrypted) m_listing.isEncrypted = true;
    if ((block.folderFlag || block.folderAttribute) && !block.path.endsWith(QLatin1Char('/')))
        block.path += QLatin1Char('/');
    const qsizetype row = m_listing.entries.size();
    m_listing.entries.append(PreviewEntryRules::listedEntry(block.path, block.size, block.modified));
    if (!block.pathPlace) return;
    m_printedNames.note(row, *block.pathPlace);
    if (block.hostSource) m_hostSources.append({row, *block.hostSource});
}

namespace SevenZipPlainListing {

namespace {

const QChar kHyphen = QLatin1Char('-');
const QChar kBlank = QLatin1Char(' ');

// Where the columns of 7-Zip's plain listing start and end, from its dashed line.
struct Column {
    qsizetype start = 0;
    qsizetype end = 0;

    QStringView in(QStringView row) const {
        if (start >= row.size()) return {};
        return row.sliced(start, std::min(end, row.size()) - start);
    }
};

// The plain listing's five columns: date and time, attributes, size, packed size, name.
constexpr qsizetype kPlainListingColumns = 5;

// The dashes under the column heading, and the same line again after the last row. The "--" above
// the archive's own properties has a single run and is not one of them.
QList<Column> columnRule(QStringView line) {
    QList<Column> columns;
    for (qsizetype index = 0; index < line.size(); ++index) {
        if (line[index] == kBlank) continue;
        if (line[index] != kHyphen) return {};
        if (index == 0 || line[index - 1] != kHyphen) columns.append({index, index});
        columns.last().end = index + 1;
    }
    if (columns.size() != kPlainListingColumns || columns.first().start != 0) return {};
    return columns;
}

ArchivePreviewEntry plainListingRow(QStringView row, const QList<Column>& columns) {
    const QStringView name = row.sliced(std::min(columns.last().start, row.size()));
    const bool isFolder = columns[1].in(row).trimmed().startsWith(QLatin1Char('D'));
    return PreviewEntryRules::listedEntry(isFolder ? ListingFields::asFolderPath(name) : name.toString(),
                                          ListingFields::decimal(columns[2].in(row).trimmed()),
                                          columns[0].in(row).trimmed().toString());
}

}  // namespace

QList<ArchivePreviewEntry> parse(QStringView output, QByteArrayView printedBytes) {
    QList<ArchivePreviewEntry> entries;
    PrintedNames printed;
    QList<Column> columns;
    bool finished = false;
    ListingFields::forEachLine(output, [&](QStringView rawLine, qsizetype lineIndex) {
        const QStringView line = rawLine.endsWith(QLatin1Char('\r')) ? rawLine.chopped(1) : rawLine;
        // The archive's comment, printed before the rows, may hold rules and rows of its own: the rows
        // are looked for again after its end.
        if (SevenZipListing::isCommentEnd(line.trimmed())) {
            entries.clear();
            printed = PrintedNames();
            columns.clear();
            finished = false;
            return;
        }
        if (finished) return;
        if (QList<Column> rule = columnRule(line); !rule.isEmpty()) {
            finished = !columns.isEmpty();
            columns = std::move(rule);
            return;
        }
        if (columns.isEmpty() || line.trimmed().isEmpty()) return;
        ArchivePreviewEntry row = plainListingRow(line, columns);
        if (row.path.isEmpty()) return;
        printed.noteIfLegacy(entries.size(), lineIndex, rawLine,
                             line.sliced(std::min(columns.last().start, line.size())));
        entries.append(std::move(row));
    });
    printed.apply(entries, printedBytes);
    return entries;
}

}  // namespace SevenZipPlainListing
