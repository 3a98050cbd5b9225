#pragma once

#include "core/engine/driver/ArchivePreviewEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// 7-Zip prints a line feed in a name as "_", and takes the name only as stored. The rows printed with a
// "_" get their line feeds back from what tells them: a ZIP's own directory, which holds every name's
// bytes in the order 7-Zip lists them, else 7-Zip's listing of the entries with a line feed
// (ArchiveTools::SevenZip::lineFeedListArguments) and, where that leaves several forms possible, its
// listings of each form. A row whose name none of them tells is marked (ArchivePreviewEntry::unknownName)
// rather than shown under a name that may be another entry's.
namespace SevenZipLineFeeds {

// Whether any row could stand for a name with a line feed, so that the second listing is worth its run.
bool mayHoldLineFeeds(const QList<ArchivePreviewEntry>& entries);

// storedNames: a ZIP directory's Unicode names, in its order.
void restoreFromDirectory(QList<ArchivePreviewEntry>& entries, const QStringList& storedNames);

// The rows 7-Zip lists for one exact name, nothing where it could not list them.
using ListedAs = std::function<std::optional<QList<ArchivePreviewEntry>>(const QString& name)>;

// How many forms of the printed names one listing may try: each is a run of 7-Zip.
inline constexpr int kMaximumTries = 16;

// withLineFeeds: the paths of the second listing's rows, each with the number of its rows.
void restore(QList<ArchivePreviewEntry>& entries, const QHash<QString, int>& withLineFeeds,
             const ListedAs& listedAs);

}  // namespace SevenZipLineFeeds
