#include "core/base/ArchiveFormat.h"

#include "core/base/FileNameHelper.h"
#include "core/base/SplitArchiveDetector.h"
#include "platform/ToolText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QHash>
#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>

namespace ArchiveFormat {

namespace {

QLatin1String latin1(std::string_view text) { return QLatin1String(text.data(), qsizetype(text.size())); }

bool endsWithSuffix(const QString& name, std::string_view suffix) {
    return !suffix.empty() && name.endsWith(latin1(suffix)) && name.size() > qsizetype(suffix.size()) &&
           name.at(name.size() - qsizetype(suffix.size()) - 1) == QLatin1Char('.');
}

// Read where it starts; every signature lies within the first 262 bytes.
constexpr qsizetype kHeadSize = 262;
// How far an archive behind a program is looked for: past the largest self-extractor modules.
constexpr qsizetype kEmbeddedSearchSize = qsizetype(4) << 20;

bool startsWith(QByteArrayView head, std::string_view prefix) {
    return head.startsWith(QByteArrayView(prefix.data(), qsizetype(prefix.size())));
}

bool isTarFamily(std::optional<Kind> kind) {
    return kind == Kind::tar || kind == Kind::tarGz || kind == Kind::tarBz2 || kind == Kind::tarXz;
}

// A compression layer: its TAR kind where the name says TAR, else the single compressed file's.
Kind layerKind(std::optional<Kind> named, Kind compoundTar, Kind single) {
    return isTarFamily(named) ? compoundTar : single;
}

// The signatures of files already read, each with the file's identity when read: one operation asks
// for its archive's kind at every step (extractor, programs, decoder), and reading the archive once
// each time was more opens than the tools' own. Any change to the file (a write moves its ctime) or
// another file under the name reads it again.
class RememberedSignatures {
public:
    static RememberedSignatures& atStart() {
        static RememberedSignatures signatures;
        return signatures;
    }
    static RememberedSignatures& embedded() {
        static RememberedSignatures signatures;
        return signatures;
    }

    std::optional<Signature> find(const QByteArray& path, const struct stat& info) {
        const std::lock_guard lock(m_mutex);
        const auto known = m_signatures.constFind(path);
        if (known == m_signatures.cend() || known->identity != identity(info)) return std::nullopt;
        return known->signature;
    }

    void remember(const QByteArray& path, const struct stat& info, Signature signature) {
        const std::lock_guard lock(m_mutex);
        if (m_signatures.size() >= kLimit) m_signatures.clear();
        m_signatures.insert(path, {identity(info), signature});
    }

private:
    static constexpr qsizetype kLimit = 256;
    using Identity = std::array<qint64, 7>;
    struct Entry {
        Identity identity;
        Signature signature;
    };

    static Identity identity(const struct stat& info) {
        return {qint64(info.st_dev),         qint64(info.st_ino),          qint64(info.st_size),
                qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
                qint64(info.st_ctim.tv_nsec)};
    }

    std::mutex m_mutex;
    QHash<QByteArray, Entry> m_signatures;
};

}  // namespace

Signature signature(QByteArrayView head) {
    using namespace std::string_view_literals;
    // The long signatures first: a short one (gzip's two bytes) may begin a TAR's first name.
    if (startsWith(head, "7z\xBC\xAF\x27\x1C"sv)) return Signature::sevenZip;
    if (startsWith(head, "Rar!\x1A\x07\x00"sv) || startsWith(head, "Rar!\x1A\x07\x01\x00"sv))
        return Signature::rar;
    if (startsWith(head, "\xFD\x37\x7A\x58\x5A\x00"sv)) return Signature::xz;
    if (startsWith(head, "\x28\xB5\x2F\xFD"sv)) return Signature::zstd;
    // An empty or spanned ZIP begins with its end record or its split marker.
    if (startsWith(head, "PK\x03\x04"sv) || startsWith(head, "PK\x05\x06"sv) ||
        startsWith(head, "PK\x07\x08"sv))
        return Signature::zip;
    if (head.size() >= 262 && head.sliced(257, 5) == QByteArrayView("ustar")) return Signature::tar;
    if (startsWith(head, "\x1F\x8B"sv)) return Signature::gzip;
    if (head.size() >= 4 && startsWith(head, "BZh"sv) && head.at(3) >= '1' && head.at(3) <= '9')
        return Signature::bzip2;
    return Signature::none;
}

namespace {

// What read says of the file's first length bytes, remembered in memory; nothing for a file that is not
// a regular one or cannot be read.
std::optional<Signature> readSignature(const QString& filePath, qsizetype length,
                                       RememberedSignatures& memory, Signature (*read)(QByteArrayView)) {
    const QByteArray path = ToolText::encodedName(filePath);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (const std::optional<Signature> known = memory.find(path, info)) return known;
    // Not blocking: a named pipe put in the file's place since must not stop the caller.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    QByteArray head(std::min<qsizetype>(length, qsizetype(info.st_size)), Qt::Uninitialized);
    qsizetype got = 0;
    bool readable = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
    while (readable && got < head.size()) {
        const ssize_t count = ::read(descriptor, head.data() + got, size_t(head.size() - got));
        if (count < 0 && errno == EINTR) continue;
        readable = count >= 0;
        if (count <= 0) break;
        got += count;
    }
    ::close(descriptor);
    if (!readable) return std::nullopt;
    const Signature found = read(QByteArrayView(head.constData(), got));
    memory.remember(path, info, found);
    return found;
}

}  // namespace

std::optional<Signature> fileSignature(const QString& filePath) {
    return readSignature(filePath, kHeadSize, RememberedSignatures::atStart(), signature);
}

Signature embeddedSignature(QByteArrayView data) {
    using namespace std::string_view_literals;
    for (const auto& [marker, found] :
         {std::pair{"Rar!\x1A\x07"sv, Signature::rar}, std::pair{"7z\xBC\xAF\x27\x1C"sv, Signature::sevenZip},
          std::pair{"PK\x03\x04"sv, Signature::zip}}) {
        const QByteArrayView wanted(marker.data(), qsizetype(marker.size()));
        // Where the marker stands, it must begin the archive's own signature (RAR 4 or 5).
        for (qsizetype at = data.indexOf(wanted); at >= 0; at = data.indexOf(wanted, at + 1)) {
            if (signature(data.sliced(at)) == found) return found;
        }
    }
    return Signature::none;
}

std::optional<Kind> kindOf(Signature found, std::optional<Kind> named) {
    if (named == Kind::dmg || named == Kind::iso) return named;
    switch (found) {
        case Signature::zip:
            return named == Kind::zipx ? Kind::zipx : Kind::zip;
        case Signature::sevenZip:
            return Kind::sevenZip;
        case Signature::rar:
            return Kind::rar;
        case Signature::tar:
            return Kind::tar;
        case Signature::gzip:
            return layerKind(named, Kind::tarGz, Kind::gz);
        case Signature::bzip2:
            return layerKind(named, Kind::tarBz2, Kind::bz2);
        case Signature::xz:
            return layerKind(named, Kind::tarXz, Kind::xz);
        case Signature::zstd:
            // No kind of its own: a compressed name's way reads it, its decoder chosen by the bytes.
            if (isTarFamily(named) || named == Kind::gz || named == Kind::bz2 || named == Kind::xz)
                return named;
            return std::nullopt;
        case Signature::none:
            break;
    }
    if (named == Kind::rar) return std::nullopt;
    return isTarFamily(named) ? Kind::tar : named;
}

std::optional<Kind> readKind(const QString& filePath) { return readKind(filePath, kind(filePath)); }

std::optional<Kind> readKind(const QString& filePath, std::optional<Kind> named) {
    if (!named) return volumeSetKind(filePath);
    const std::optional<Signature> found = fileSignature(filePath);
    if (!found) return named;
    if (*found == Signature::none && named == Kind::rar) {
        const std::optional<Signature> behind =
            readSignature(filePath, kEmbeddedSearchSize, RememberedSignatures::embedded(), embeddedSignature);
        return kindOf(behind.value_or(Signature::none), named);
    }
    return kindOf(*found, named);
}

std::optional<Kind> kind(const QString& filePath) {
    const QString name = FileNameHelper::lastPathComponent(filePath).toLower();
    for (const bool compoundTar : {true, false}) {
        for (const ArchiveKindTable::KindRow& row : ArchiveKindTable::kKinds) {
            if (row.compoundTar != compoundTar) continue;
            for (const std::string_view suffix : row.suffixes) {
                if (endsWithSuffix(name, suffix)) return row.kind;
            }
        }
    }
    return std::nullopt;
}

std::optional<Kind> kindOrSetKind(const QString& filePath) {
    if (const std::optional<Kind> own = kind(filePath)) return own;
    return volumeSetKind(filePath);
}

std::optional<Kind> volumeSetKind(const QString& filePath) {
    const std::optional<SplitArchiveDetector::Match> volume =
        SplitArchiveDetector::detect(FileNameHelper::lastPathComponent(filePath));
    if (!volume) return std::nullopt;
    switch (volume->format) {
        case SplitArchiveFormat::sevenZip:
            // The base name keeps the kind: name.7z or name.zip.
            return kind(volume->baseName);
        case SplitArchiveFormat::rarNew:
        case SplitArchiveFormat::rarOld:
            return Kind::rar;
        case SplitArchiveFormat::zip:
            return Kind::zip;
        case SplitArchiveFormat::unsupported:
            break;
    }
    return std::nullopt;
}

bool isArchive(const QString& filePath) { return kindOrSetKind(filePath).has_value(); }

std::optional<Family> family(const QString& filePath) {
    const std::optional<Kind> opensAs = readKind(filePath);
    if (!opensAs) return std::nullopt;
    return ArchiveKindTable::row(*opensAs).family;
}

bool isEditable(const QString& filePath) {
    const std::optional<Kind> own = kind(filePath);
    return own && ArchiveKindTable::row(*own).editable;
}

QString displayName(Kind kind) { return latin1(ArchiveKindTable::row(kind).displayName); }

}  // namespace ArchiveFormat
