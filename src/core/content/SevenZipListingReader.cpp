/*
 * Builds a PreviewListing from 7-Zip's listing, read as blocks of keyed fields. store fills the
 * current block field by field, and finishBlock turns each block with a path into one row, noting
 * where its name was printed and which system made it. Rows::finish then replaces noted names with
 * their printed bytes and folds the host systems of the rows that got a toolPath into
 * zipLegacySource. finish rereads the output from scratch when the incremental reader did not read
 * exactly that output.
 */
#include "core/content/SevenZipListingReader.h"

#include "core/engine/driver/ListingFields.h"
#include "core/engine/driver/PreviewEntryRules.h"

#include <utility>

PreviewListing SevenZipListingReader::finish(QStringView output, QByteArrayView printed) {
    // A reader that read less or more than output is not trusted; a fresh one reads the whole text
    // and finishes in its place.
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
    // Only rows whose printed bytes gave them a toolPath add their host's source, combined across
    // rows.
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
            // A missing or unreadable size becomes 0.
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
            // A new string is made only when the seconds change from the previous row's.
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
    // Taking the block resets it, so no field carries into the next block.
    Block block = std::exchange(m_block, {});
    if (block.path.isEmpty()) return;
    // One encrypted row marks the whole listing encrypted.
    if (block.encrypted) m_listing.isEncrypted = true;
    // Either folder sign makes the row a folder: "docs" becomes "docs/".
    if ((block.folderFlag || block.folderAttribute) && !block.path.endsWith(QLatin1Char('/')))
        block.path += QLatin1Char('/');
    const qsizetype row = m_listing.entries.size();
    m_listing.entries.append(PreviewEntryRules::listedEntry(block.path, block.size, block.modified));
    // A row whose name has no printed place keeps its listed name and adds no host source.
    if (!block.pathPlace) return;
    m_printedNames.note(row, *block.pathPlace);
    if (block.hostSource) m_hostSources.append({row, *block.hostSource});
}
