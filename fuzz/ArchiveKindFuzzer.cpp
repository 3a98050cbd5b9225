// The kind check over any bytes: the signature at their start and behind other bytes, the kind each
// gives under every name, and the kind a ".rar" holding them is read as, from a file as on disk.

#include "core/base/ArchiveFormat.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using ArchiveFormat::Kind;
using ArchiveFormat::Signature;

// A new file for every input: the kinds of files already read are remembered by their identity.
struct MemoryFile {
    MemoryFile() : fd(memfd_create("kind", 0)) {
        if (fd < 0) std::abort();
    }
    ~MemoryFile() { ::close(fd); }
    QString path() const { return QStringLiteral("/proc/self/fd/") + QString::number(fd); }
    const int fd;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Signature atStart = ArchiveFormat::signature(bytes);
    const Signature behind = ArchiveFormat::embeddedSignature(bytes);
    // What begins with an archive's own signature holds it behind nothing as well.
    if ((atStart == Signature::rar || atStart == Signature::sevenZip) && behind == Signature::none)
        std::abort();
    for (const ArchiveKindTable::KindRow& row : ArchiveKindTable::kKinds) {
        ArchiveFormat::kindOf(atStart, row.kind);
        ArchiveFormat::kindOf(behind, row.kind);
    }
    ArchiveFormat::kindOf(atStart, std::nullopt);

    const MemoryFile file;
    if (pwrite(file.fd, data, size, 0) != ssize_t(size)) std::abort();
    const std::optional<Kind> read = ArchiveFormat::readKind(file.path(), Kind::rar);
    // A ".rar" with nothing known at its start is what the tools find behind it, nothing where they find
    // nothing, within the first MiBs searched.
    constexpr size_t kSearched = size_t(1) << 20;
    if (atStart == Signature::none && size <= kSearched && read != ArchiveFormat::kindOf(behind, Kind::rar))
        std::abort();
    return 0;
}
