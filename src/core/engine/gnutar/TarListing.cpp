#include "core/engine/gnutar/TarListing.h"

#include "core/engine/driver/ListingFields.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "platform/ToolText.h"

#include <optional>

namespace TarListing {

namespace {

const QChar kNewline = QLatin1Char('\n');
using ListingFields::pastRun;

// The name C-quoted at quote. Without a backslash it is the text up to the next quote: tar prints every
// byte that is not UTF-8 as an escape, so such a name is no legacy one. A name with escapes is read as
// bytes.
std::optional<QByteArray> quotedName(QStringView line, qsizetype quote, QString& plain) {
    const qsizetype close = line.indexOf(u'"', quote + 1);
    const QStringView inside = close < 0 ? QStringView() : line.sliced(quote + 1, close - quote - 1);
    if (close >= 0 && !inside.contains(u'\\')) {
        plain = inside.toString();
        return std::nullopt;
    }
    return ToolText::cUnquoted(line.sliced(quote).toUtf8());
}

// One row of tar's verbose listing: type and mode, owner, size, then date and time up to the name's
// opening quote. Nothing for lines that are no entry (a volume label, the continuation of a
// multi-volume entry). Read by hand: a listing holds a line per entry.
std::optional<ArchivePreviewEntry> tarListingRow(QStringView line) {
    if (line.isEmpty() || !QStringView(u"-dlhcbpsDC").contains(line[0])) return std::nullopt;
    qsizetype fields[6] = {pastRun(line, 1, false)};  // the ends of mode, blanks, owner, blanks, size, blanks
    for (int field = 1; field < 6; ++field) {
        fields[field] = pastRun(line, fields[field - 1], field % 2 == 1);
        if (fields[field] == fields[field - 1]) return std::nullopt;
    }
    const qsizetype quote = line.indexOf(u" \"", fields[5] + 1) + 1;
    if (quote <= 0) return std::nullopt;
    QString plain;
    const std::optional<QByteArray> bytes = quotedName(line, quote, plain);
    const bool legacy = bytes && !ToolText::isValidUtf8(*bytes);
    if (bytes) plain = legacy ? ToolText::decode(*bytes) : ToolText::escapedName(*bytes);
    if (plain.isEmpty()) return std::nullopt;
    const bool isFolder = line[0] == u'd' || line[0] == u'D';
    const auto asListed = [isFolder](const QString& path) {
        return isFolder ? ListingFields::asFolderPath(path) : path;
    };
    ArchivePreviewEntry entry = PreviewEntryRules::listedEntry(
        asListed(plain), ListingFields::decimal(line.sliced(fields[3], fields[4] - fields[3])),
        ListingFields::toSeconds(line.sliced(fields[5], quote - 1 - fields[5])).toString());
    if (legacy) entry.toolPath = asListed(ToolText::escapedName(*bytes));
    return entry;
}

}  // namespace

QList<ArchivePreviewEntry> parse(QStringView output) {
    Reader reader;
    reader.read(output);
    return reader.finish(output);
}

void Reader::read(QStringView piece) {
    m_readLength += piece.size();
    for (qsizetype end = piece.indexOf(kNewline); end >= 0; end = piece.indexOf(kNewline)) {
        if (m_partialLine.isEmpty()) {
            readLine(piece.first(end));
        } else {
            m_partialLine += piece.first(end);
            readLine(m_partialLine);
            m_partialLine.clear();
        }
        piece = piece.sliced(end + 1);
    }
    m_partialLine += piece;
}

QList<ArchivePreviewEntry> Reader::finish(QStringView output) {
    if (m_readLength != output.size()) return parse(output);
    return finishRead();
}

QList<ArchivePreviewEntry> Reader::finishRead() {
    readLine(m_partialLine);  // the last line, which no line feed ends
    return std::move(m_entries);
}

void Reader::readLine(QStringView line) {
    std::optional<ArchivePreviewEntry> entry = tarListingRow(line);
    if (!entry) return;
    if (const auto stored = m_rowOfPath.constFind(entry->path); stored != m_rowOfPath.cend()) {
        m_entries[*stored] = *std::move(entry);
        return;
    }
    m_rowOfPath.insert(entry->path, m_entries.size());
    m_entries.append(*std::move(entry));
}

}  // namespace TarListing
