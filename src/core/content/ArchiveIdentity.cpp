#include "core/content/ArchiveIdentity.h"

#include "platform/ToolText.h"

#include <QMutex>

#include <map>

#include <sys/stat.h>

namespace {

QMutex gEditsMutex;
// Each edited archive's file, by the file it was before.
std::map<ArchiveIdentity, ArchiveIdentity> gEdits;

}  // namespace

std::optional<ArchiveIdentity> ArchiveIdentity::of(const QString& path) {
    struct stat status {};
    if (::stat(ToolText::encodedName(path).constData(), &status) != 0) return std::nullopt;
    constexpr qint64 kNanosecondsPerSecond = 1000000000;
    return ArchiveIdentity{.device = quint64(status.st_dev),
                           .inode = quint64(status.st_ino),
                           .size = qint64(status.st_size),
                           .modifiedNanoseconds = qint64(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
                                                  status.st_mtim.tv_nsec};
}

void ArchiveIdentity::recordEdit(const ArchiveIdentity& before, const ArchiveIdentity& after) {
    const QMutexLocker lock(&gEditsMutex);
    if (before != after) gEdits[before] = after;
}

bool ArchiveIdentity::isStill(const ArchiveIdentity& listed, const std::optional<ArchiveIdentity>& now) {
    if (!now) return false;
    const QMutexLocker lock(&gEditsMutex);
    ArchiveIdentity step = listed;
    // A file number a removed archive left may come back in a later edit: the walk ends all the same.
    for (std::size_t steps = 0; step != *now && steps <= gEdits.size(); ++steps) {
        const auto edited = gEdits.find(step);
        if (edited == gEdits.end()) return false;
        step = edited->second;
    }
    return step == *now;
}
