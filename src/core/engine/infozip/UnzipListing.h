#pragma once

#include "core/engine/driver/ArchivePreviewEntry.h"

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <optional>

// unzip's listing ("unzip -l"): length, date, time and name columns; headings and totals are skipped.
// A listing that was not all UTF-8 comes with the bytes as printed (ProcessResult::outputBytes): a row
// whose name holds U+FFFD then keeps its printed name as toolPath, with its path still to decode.
namespace UnzipListing {

// One line of the listing.
std::optional<ArchivePreviewEntry> parseLine(QStringView line);

// The rows of a whole listing.
QList<ArchivePreviewEntry> parse(QStringView output, QByteArrayView printed = {});

}  // namespace UnzipListing
