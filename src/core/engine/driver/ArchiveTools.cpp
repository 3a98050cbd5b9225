/*
 * Turns an optional password into the line a tool run reads, so an empty password counts as none.
 */
#include "core/engine/driver/ArchiveTools.h"

namespace ArchiveTools {

std::optional<QString> givenPassword(const std::optional<QString>& password) {
    if (!password || password->isEmpty()) return std::nullopt;
    return password;
}

}  // namespace ArchiveTools
