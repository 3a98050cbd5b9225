#include "core/engine/sevenzip/SevenZipLinkChains.h"

#include "core/engine/driver/ArchiveLinks.h"
#include "core/engine/driver/ToolFailureLines.h"
#include "core/engine/sevenzip/SevenZipFailures.h"
#include "core/engine/sevenzip/SevenZipListing.h"
#include "platform/ToolText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace SevenZipLinkChains {

namespace {

// A link's target is a path: longer data is no link the kernel would make, and is not read.
constexpr qint64 kMaxTargetSize = 4096;

// The entries as the listing's fields go by: each "Path" begins one.
struct EntryFields {
    QList<Entry> entries;

    void store(SevenZipListing::Key key, QStringView rawValue, QStringView, qsizetype) {
        using Key = SevenZipListing::Key;
        const QStringView value = rawValue.trimmed();
        if (key == Key::path) entries.append(Entry{});
        if (entries.isEmpty()) return;
        Entry& entry = entries.last();
        switch (key) {
            case Key::path:
                entry.path = rawValue.toString();
                return;
            case Key::folder:
                entry.isFolder = entry.isFolder || value == u"+";
                return;
            case Key::size:
                entry.size = value.toLongLong();
                return;
            case Key::attributes:
            case Key::mode:
                entry.isLink = entry.isLink || SevenZipListing::unixType(value) == u'l';
                // L is a Windows reparse point.
                entry.isFolder = entry.isFolder || SevenZipListing::isFolderAttributes(value);
                entry.isReparsePoint = SevenZipListing::windowsLetters(value).contains(u'L');
                return;
            case Key::symbolicLink:
                entry.target = value.toString();
                entry.isLink = entry.isLink || !value.isEmpty();
                return;
            case Key::hardLink:
                entry.hardLinkTarget = value.toString();
                return;
            case Key::hostOS:
            case Key::modified:
            case Key::encrypted:
            case Key::method:
                return;
        }
    }

    void finishBlock() {}
};

// A relative path's components without "." and empty ones; nothing when it is absolute or climbs.
std::optional<QStringList> components(const QString& path) {
    if (path.startsWith(u'/')) return std::nullopt;
    QStringList parts;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") return std::nullopt;
        if (part != u".") parts << part;
    }
    return parts;
}

// Fills in the targets the listing does not show (ZIP, 7Z store them as the link's data): one run
// prints them all, in archive order, each as long as its listed size.
bool readTargets(const SevenZipTool& sevenZip, const QString& archive, QList<Entry>& entries,
                 const std::optional<QString>& password, const CancellationToken& token) {
    QStringList paths;
    for (const Entry& entry : entries) {
        if (!entry.isLink || !entry.target.isEmpty()) continue;
        if (entry.size > kMaxTargetSize) return false;
        paths << entry.path;
    }
    if (paths.isEmpty()) return true;
    const ToolRun printed = sevenZip.printEntries(archive, paths, password, token);
    if (!printed.succeeded()) return false;
    const ProcessResult& result = printed.result;
    const QByteArray bytes = result.outputBytes.isEmpty() ? result.output.toUtf8() : result.outputBytes;
    qsizetype offset = 0;
    for (Entry& entry : entries) {
        if (!entry.isLink || !entry.target.isEmpty()) continue;
        if (offset + entry.size > bytes.size()) return false;
        entry.target = ToolText::escapedName(bytes.mid(offset, entry.size));
        offset += entry.size;
    }
    return offset == bytes.size();
}

}  // namespace

QList<Entry> parseListing(QStringView listing) {
    EntryFields fields;
    SevenZipListing::read(listing, fields);
    return std::move(fields.entries);
}

bool staysInside(const QList<Entry>& entries) {
    ArchiveLinks::Links links;
    QSet<QString> paths;
    QSet<QString> nonFolders;  // links, and whatever else 7-Zip might make a link of
    QList<QStringList> all;
    QStringList hardLinkTargets;
    for (const Entry& entry : entries) {
        const std::optional<QStringList> parts = components(entry.path);
        const bool isHardLink = !entry.hardLinkTarget.isEmpty();
        if (!parts || entry.isReparsePoint) return false;
        if (parts->isEmpty() && !entry.isLink && !isHardLink) continue;  // a TAR's "./"
        if (parts->isEmpty()) return false;
        const QString path = parts->join(u'/');
        if (paths.contains(path) && (entry.isLink || isHardLink || links.contains(path))) return false;
        paths.insert(path);
        if (isHardLink) hardLinkTargets << entry.hardLinkTarget;
        if (entry.isLink) links.insert(path, entry.target);
        if (!entry.isFolder || entry.isLink) nonFolders.insert(path);
        all << *parts;
    }
    for (const QStringList& parts : all) {
        for (qsizetype length = 1; length < parts.size(); ++length) {
            if (nonFolders.contains(parts.first(length).join(u'/'))) return false;  // written through
        }
    }
    // A hard link's target is an archive path that the tool links to: it stays inside when it names a
    // file of the archive. Not a symbolic link: its second name would resolve from another folder.
    for (const QString& target : hardLinkTargets) {
        const std::optional<QStringList> parts = components(target);
        const QString path = parts ? parts->join(u'/') : QString();
        if (path.isEmpty() || !nonFolders.contains(path) || links.contains(path)) return false;
    }
    for (auto link = links.constBegin(); link != links.constEnd(); ++link) {
        if (ArchiveLinks::leadsOut(link.key(), link.value(), links)) return false;
    }
    return true;
}

bool refusedLink(const ToolRun& run) {
    return SevenZipFailures::refusedLink(ToolFailureLines::combinedText(run)).has_value();
}

bool provedSafe(const SevenZipTool& sevenZip, const QString& archive, const std::optional<QString>& password,
                const CancellationToken& token) {
    const ToolRun listed = *sevenZip.listTechnical(archive, password, token);
    if (!listed.succeeded()) return false;
    const ProcessResult& listing = listed.result;
    // Names that are not UTF-8 keep their bytes, so two of them never look alike.
    QList<Entry> entries = parseListing(
        listing.outputBytes.isEmpty() ? listing.output : ToolText::escapedName(listing.outputBytes));
    return readTargets(sevenZip, archive, entries, password, token) && staysInside(entries);
}

}  // namespace SevenZipLinkChains
