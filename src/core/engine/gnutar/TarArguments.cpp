/*
 * Builds GNU tar's argument lists: gzip creation, listing, extraction, and an optional switch that
 * hands the decoding of a compression layer to 7-Zip. listArguments and extractArguments share
 * readingSwitches, so both read the archive the same way and quote names alike. Both take
 * decompressor()'s result as a list, and that list is empty when tar should decode the layer
 * itself.
 */
#include "core/engine/gnutar/TarArguments.h"

#include "core/base/ArchiveFormat.h"
#include "core/engine/run/CommandLocator.h"

#include <QRegularExpression>

namespace ArchiveTools {

namespace Tar {

std::optional<QString> locate() { return CommandLocator::firstExisting({kTarPath}); }

QStringList createGzip(const QString& archive) { return {QStringLiteral("-czf"), archive}; }

// Two patterns per kind: one for such items at the top level, one for them at any depth below.
QStringList hiddenExclusions() {
    return {QStringLiteral("--exclude=*/.*"), QStringLiteral("--exclude=.*"),
            QStringLiteral("--exclude=*/__MACOSX"), QStringLiteral("--exclude=__MACOSX")};
}

QStringList endOfSwitches() { return {QStringLiteral("--")}; }

namespace {

// Names in C quoting, in a listing and in the failures alike (ExtractionSteps reads them so).
QStringList readingSwitches(const QString& archive) {
    return {QStringLiteral("--quoting-style=c"), QStringLiteral("--force-local"),
            QStringLiteral("--file=") + archive};
}

}  // namespace

QStringList listArguments(const QString& archive, const QStringList& decompression) {
    return QStringList{QStringLiteral("--list"), QStringLiteral("--verbose"), QStringLiteral("--full-time"),
                       QStringLiteral("--numeric-owner")} +
           readingSwitches(archive) + decompression;
}

QStringList extractArguments(const QString& archive, const QString& destination,
                             const QStringList& entryPaths, const QStringList& decompression) {
    // Every switch, decompression included, comes before "--", and the entry paths come after it,
    // so an entry named like "-x" is taken as a name.
    return QStringList{QStringLiteral("--extract")} + readingSwitches(archive) + decompression +
           QStringList{QStringLiteral("--directory=") + destination, QStringLiteral("--no-same-owner"),
                       QStringLiteral("--no-same-permissions"), QStringLiteral("--no-wildcards"),
                       QStringLiteral("--no-unquote")} +
           endOfSwitches() + entryPaths;
}

QStringList decompressor(const QString& archive, const QString& sevenZip) {
    // The 7-Zip path may hold only letters, digits and / . _ + @ -, because tar splits the command
    // into words itself; a path such as "/opt/7 zip/7zz" gives an empty list, and tar then decodes
    // the layer on its own.
    static const QRegularExpression plainPath(QStringLiteral("^[A-Za-z0-9/._+@-]+$"));
    // The layer the bytes show, whatever the name says: a plain TAR may keep its .tar.gz name.
    const ArchiveFormat::Signature layer =
        ArchiveFormat::fileSignature(archive).value_or(ArchiveFormat::Signature::none);
    // Any other signature, or no readable one, maps to nullptr and so to tar's own handling.
    const char* type = layer == ArchiveFormat::Signature::gzip    ? "gzip"
                       : layer == ArchiveFormat::Signature::bzip2 ? "bzip2"
                       : layer == ArchiveFormat::Signature::xz    ? "xz"
                       : layer == ArchiveFormat::Signature::zstd  ? "zstd"
                                                                  : nullptr;
    if (!type || !plainPath.match(sevenZip).hasMatch()) return {};
    // "e" with -si and -so makes 7-Zip a filter from standard input to standard output, -t%2 fixes
    // the format to the layer found, and -bd turns off its progress indicator.
    return {QStringLiteral("--use-compress-program=%1 e -si -so -t%2 -bd -- *")
                .arg(sevenZip, QLatin1String(type))};
}

}  // namespace Tar

}  // namespace ArchiveTools
