/*
 * Parses unrar's technical listing into views over the given text, and converts names between
 * their stored bytes and the form unrar prints for bytes that are no UTF-8. read walks the lines
 * once, gathering each Name block's fields through store along with the archive-wide flags. rows
 * turns those blocks into the browser's entries, decoding marked names through storedBytes.
 * printedName gives the form RarNameList writes for unrar to match. Entries are views, so the text
 * passed to read must outlive them.
 */
#include "core/engine/unrar/UnrarListing.h"

#include "core/engine/driver/ListingFields.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "platform/ToolText.h"

#include <QSet>

#include <optional>

namespace UnrarListing {

namespace {

const QLatin1String kEncrypted("encrypted");

// Keys other than these five are ignored.
void store(Entry& entry, QStringView key, QStringView value) {
    if (key == u"Type")
        entry.type = value;
    else if (key == u"Size")
        entry.size = value;
    else if (key == u"mtime")
        entry.mtime = value;
    else if (key == u"Target")
        entry.target = value;
    else if (key == u"Flags")
        entry.flags = value;
}

}  // namespace

Listing read(QStringView output) {
    Listing listing;
    // unrar prints a line feed in a name as it is: the name goes on up to the next field, whose key is
    // printed right-aligned after blanks.
    bool inName = false;
    for (QStringView line : output.split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype separator = line.indexOf(u": ");
        const QStringView key = separator < 0 ? QStringView() : line.first(separator).trimmed();
        // A line continues the name unless it is a field: a "key: value" line that begins with a
        // blank. For the name "a\nb", the line "b" has no separator and joins the name, and so
        // would an unindented "b: c".
        if (inName && !(separator >= 0 && line.startsWith(u' '))) {
            QStringView& name = listing.entries.last().name;
            // The view is stretched from the name's start to this line's end, taking in the line
            // feed between them; this works because every line is a view into the same output.
            name = QStringView(name.data(), line.data() + line.size());
            continue;
        }
        inName = false;
        // Lines without ": " are skipped. Fields before the first Name are not stored, yet they
        // still set the three archive flags above.
        if (separator < 0) continue;
        const QStringView value = line.sliced(separator + 2);
        if ((key == u"Flags" || key == u"Details") && value.contains(kEncrypted))
            listing.showsEncryption = true;
        if (key == u"Details" && value.contains(u"encrypted headers")) listing.headersEncrypted = true;
        if (key == u"Details" && value.startsWith(u"RAR 5")) listing.checksPassword = true;
        if (key == u"Name") {
            listing.entries.append(Entry());
            listing.entries.last().name = value;
            inName = true;
        } else if (!listing.entries.isEmpty()) {
            store(listing.entries.last(), key, value);
        }
    }
    return listing;
}

constexpr char16_t kMark = 0xFFFE;
constexpr char16_t kByteBase = 0xE000;

std::optional<QByteArray> storedBytes(QStringView name) {
    if (!name.contains(QChar(kMark))) return std::nullopt;
    QByteArray bytes;
    bool marked = false;  // in the piece of the path since the last "/"
    for (const QChar character : name) {
        const char16_t unit = character.unicode();
        if (unit == kMark) {
            marked = true;
            continue;
        }
        if (unit == u'/') marked = false;
        // Only units from U+E080 to U+E0FF that follow a mark in the same piece become raw bytes:
        // a mark then U+E0E9 gives the byte 0xE9. The mark itself is dropped, and every other
        // character is written as UTF-8.
        if (marked && unit >= kByteBase + 0x80 && unit <= kByteBase + 0xFF)
            bytes += char(unit - kByteBase);
        else
            bytes += QStringView(&character, 1).toUtf8();
    }
    return bytes;
}

QString printedName(QString name) {
    bool marked = false;
    for (qsizetype index = 0; index < name.size(); ++index) {
        if (name[index] == u'/') marked = false;
        if (!ToolText::isEscapedByte(name, index)) continue;
        name[index] =
            QChar(char16_t(kByteBase + quint8(ToolText::encodedName(name.sliced(index, 1)).front())));
        // Only the first escaped byte of each piece gets the mark; index steps over the inserted
        // mark, so the loop resumes after the replaced character.
        if (!marked) name.insert(index++, QChar(kMark));
        marked = true;
    }
    return name;
}

bool isEncrypted(const Entry& entry) { return entry.flags.startsWith(kEncrypted); }

QList<ArchivePreviewEntry> rows(QStringView output) {
    QList<ArchivePreviewEntry> entries;
    QSet<QString> seen;
    for (const Entry& entry : read(output).entries) {
        if (entry.name.isEmpty()) continue;
        const bool isFolder = entry.type == u"Directory";
        const auto asListed = [isFolder](const QString& name) {
            return isFolder ? ListingFields::asFolderPath(name) : name;
        };
        const std::optional<QByteArray> stored = storedBytes(entry.name);
        // A name of bytes that are no UTF-8 is a legacy name, as on disk: decoded with the others.
        const QString path = asListed(stored ? ToolText::decode(*stored) : entry.name.toString());
        // Deduplicated on the decoded path, so an entry continued across volumes yields one row,
        // taken from its first block.
        if (seen.contains(path)) continue;
        seen.insert(path);
        const QString modified =
            entry.mtime.isNull() ? QString() : ListingFields::toSeconds(entry.mtime).toString();
        entries.append(PreviewEntryRules::listedEntry(
            path, entry.size.isNull() ? std::nullopt : ListingFields::decimal(entry.size), modified));
        // toolPath keeps the stored bytes themselves, escaped, beside the decoded path.
        if (stored) entries.last().toolPath = asListed(ToolText::escapedName(*stored));
    }
    return entries;
}

}  // namespace UnrarListing
