// The input is a tool's output, decoded as the process runner decodes it, and goes to every listing
// parser; the rows then pass through the rules that follow a listing: 7-Zip's line feeds given back
// (its other listings taken to be the same), its links' check.

#include "core/content/PreviewToolRuns.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "core/engine/gnutar/TarListing.h"
#include "core/engine/infozip/UnzipListing.h"
#include "core/engine/sevenzip/SevenZipLineFeeds.h"
#include "core/engine/sevenzip/SevenZipLinkChains.h"
#include "core/engine/sevenzip/SevenZipListingReader.h"
#include "core/engine/unrar/UnrarListing.h"
#include "platform/ToolText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void useRows(const QList<ArchivePreviewEntry>& entries) {
    PreviewEntryRules::containsMojibakePath(entries);
    for (const ArchivePreviewEntry& entry : entries) {
        try {
            PreviewToolRuns::safeRelativePath(entry.path);
        } catch (const ArchiveError&) {
        }
    }
}

// The 7-Zip listing read in three pieces, cut anywhere, gives the rows of the whole.
void readInPieces(QStringView output, QByteArrayView printed, const PreviewListing& whole) {
    SevenZipListingReader reader;
    const qsizetype first = output.size() / 3;
    const qsizetype second = output.size() - first;
    reader.read(output.first(first));
    reader.read(output.sliced(first, second - first));
    reader.read(output.sliced(second));
    if (reader.finish(output, printed).entries != whole.entries) __builtin_trap();
}

// A row given its line feeds back differs from the printed one only where it printed "_".
void requireOnlyLineFeedsRestored(const QList<ArchivePreviewEntry>& printed,
                                  const QList<ArchivePreviewEntry>& restored) {
    if (restored.size() != printed.size()) __builtin_trap();
    for (qsizetype index = 0; index < restored.size(); ++index) {
        const QString& path = restored[index].path;
        if (path != printed[index].path &&
            QString(path).replace(QLatin1Char('\n'), QLatin1Char('_')) != printed[index].path)
            __builtin_trap();
    }
}

// The listing taken for every listing of the entries with line feeds and of each form, and its paths
// for a ZIP directory's names.
void restoreLineFeeds(const QList<ArchivePreviewEntry>& printed, const PreviewListing& withLineFeeds) {
    if (!SevenZipLineFeeds::mayHoldLineFeeds(printed)) return;
    QHash<QString, int> paths;
    QStringList names;
    for (const ArchivePreviewEntry& row : withLineFeeds.entries) {
        ++paths[row.path];
        names << row.path;
    }
    QList<ArchivePreviewEntry> restored = printed;
    SevenZipLineFeeds::restore(restored, paths, [&](const QString&) { return withLineFeeds.entries; });
    requireOnlyLineFeedsRestored(printed, restored);
    restored = printed;
    SevenZipLineFeeds::restoreFromDirectory(restored, names);
    requireOnlyLineFeedsRestored(printed, restored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString output = QString::fromUtf8(bytes);
    // The runner hands the printed bytes along only when they were not all UTF-8.
    const QByteArrayView printed = ToolText::isValidUtf8(bytes) ? QByteArrayView() : bytes;
    const PreviewListing sevenZipListing = SevenZipListingReader::parse(output, printed);
    readInPieces(output, printed, sevenZipListing);
    useRows(sevenZipListing.entries);
    restoreLineFeeds(sevenZipListing.entries, sevenZipListing);
    SevenZipLinkChains::staysInside(SevenZipLinkChains::parseListing(output));
    useRows(SevenZipPlainListing::parse(output, printed));
    useRows(UnzipListing::parse(output, printed));
    useRows(UnrarListing::rows(output));
    useRows(TarListing::parse(output));
    return 0;
}
