#pragma once

#include "core/engine/driver/ArchivePreviewEntry.h"

#include <QList>
#include <QString>
#include <optional>

// The pure rules behind every listing: the kind text of a row and the test for garbled names.
namespace PreviewEntryRules {

// A listed row with its texts filled in: the size text only when the source gives a size.
ArchivePreviewEntry listedEntry(const QString& path, std::optional<qint64> byteSize,
                                const QString& modifiedDescription);

QString kindDescription(const QString& path);

// True when any path holds U+FFFD or "??": a tool decoded the names in the wrong character set.
// Rows with a legacy name (a toolPath) are not counted: the legacy-name rule has decided them, and
// every reader decides them alike.
bool containsMojibakePath(const QList<ArchivePreviewEntry>& entries);

// The rows as the browser shows them, whichever reader listed them: each where extraction writes it, as
// 7-Zip does (and unzip for "."): a "." or ".." piece goes, but a file's own name "." or ".." becomes "_"
// (a TAR's "./a.txt" is "a.txt"). toolPath keeps the name the tools know the entry by; a row left with
// no path (a TAR's "./") goes.
QList<ArchivePreviewEntry> shownRows(QList<ArchivePreviewEntry> entries);

// Where extraction writes an entry listed as path, as 7-Zip does (and unzip for "."): a "." or ".."
// piece and empty ones go, but a file's own name "." or ".." becomes "_". Empty for a folder of such
// pieces alone (a TAR's "./").
QString writtenPath(const QString& path);

}  // namespace PreviewEntryRules
