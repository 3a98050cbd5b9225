#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// The start header a 7Z archive begins with: signature, version, its own CRC, then where the end
// header lies after it (offset, size, CRC). 7-Zip finds an archive's end, and so its length, from it.
namespace SevenZipStartHeader {

constexpr qsizetype kSize = 32;

// The archive's length in bytes as the start header gives it; absent for bytes that are no 7Z start
// header (too short, another signature, a CRC that fails).
std::optional<quint64> archiveBytes(QByteArrayView start);

}  // namespace SevenZipStartHeader
