/*
 * Moves items to the desktop trash and turns the results into short notices. trash() drops each
 * path that lstat cannot find, then asks DesktopTrash for every remaining one and sorts it into
 * trashed or stayed in input order. moveToTrash and trashCompressedSources both build on trash();
 * the latter first holds back any source folder that contains one of the written archives.
 * archiveAndVolumes collects the files an extraction read, and the two notice functions turn such
 * lists into text that names at most kNamedItems of them.
 */
#include "core/engine/extract/SourceTrash.h"

#include "core/base/FileNameHelper.h"
#include "core/split/SplitArchiveError.h"
#include "core/split/SplitArchiveScanner.h"
#include "platform/DesktopTrash.h"
#include "platform/ToolText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include <sys/stat.h>

namespace SourceTrash {

namespace {

// How many names namedItems spells out: with five paths, the first three are named and " 等"
// follows.
constexpr qsizetype kNamedItems = 3;

// By its bytes: QFileInfo loses a name that is not UTF-8.
bool isPresent(const QString& path) {
    // lstat does not follow a symbolic link, so a link whose target is gone still counts as
    // present and the link itself can go to the trash.
    struct stat info {};
    return ::lstat(ToolText::encodedName(path).constData(), &info) == 0;
}

bool holds(const QString& folder, const QString& path) {
    // Both paths are made absolute and cleaned, and the trailing "/" keeps folder "/a/b" from
    // holding "/a/bc/x.zip". A path equal to the folder itself does not count as held.
    const QString prefix = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(prefix);
}

// The first three by name, "、" between them, and " 等" when there are more.
QString namedItems(const QStringList& paths) {
    QStringList names;
    // std::min keeps first() in range when fewer than three paths are given; an empty list yields
    // an empty string.
    for (const QString& path : paths.first(std::min(paths.size(), kNamedItems)))
        names << FileNameHelper::shownName(path);
    return names.join(QStringLiteral(u"、")) +
           (paths.size() > kNamedItems ? QStringLiteral(u" 等") : QString());
}

}  // namespace

Outcome trash(const QStringList& paths) {
    QStringList present = paths;
    // Presence is checked once, before any move; a path that vanishes between this check and its
    // move lands in stayed.
    present.removeIf([](const QString& path) { return !isPresent(path); });
    Outcome outcome;
    for (const QString& path : present)
        (DesktopTrash::moveToTrash(path) ? outcome.trashed : outcome.stayed) << path;
    return outcome;
}

QStringList moveToTrash(const QStringList& paths) { return trash(paths).stayed; }

Outcome trashCompressedSources(const QStringList& sources, const QStringList& archives) {
    QStringList movable;
    QStringList holders;
    for (const QString& source : sources) {
        // Compressing folder /w/docs into /w/docs/out.zip, for example, holds /w/docs back because
        // it contains the archive.
        const bool holdsArchive = std::any_of(archives.begin(), archives.end(),
                                              [&](const QString& archive) { return holds(source, archive); });
        (holdsArchive ? holders : movable) << source;
    }
    Outcome outcome = trash(movable);
    // Held-back sources come first in stayed, ahead of those the trash refused.
    outcome.stayed = holders + outcome.stayed;
    return outcome;
}

QStringList archiveAndVolumes(const QString& archiveURL) {
    // The archive leads the list, so a scan that throws still returns it alone.
    QStringList volumes{archiveURL};
    try {
        const SplitArchiveDescriptor set = SplitArchiveScanner().scan(archiveURL, std::nullopt);
        for (const SplitArchivePart& part : set.parts) {
            // Parts without a url are skipped, and contains() keeps the archive or a repeated
            // volume from appearing twice.
            if (part.url && !volumes.contains(*part.url)) volumes << *part.url;
        }
    } catch (const SplitArchiveError&) {
        // Not a volume of a set: the archive alone.
    }
    return volumes;
}

QString trashedNotice(const QStringList& trashed) {
    // An empty list gives an empty string, so appending the notice then adds nothing.
    if (trashed.isEmpty()) return {};
    // Five trashed paths give the count 5, then the first three names joined by "、" and a trailing
    // " 等".
    return QStringLiteral(u"；%1 个项目已移到回收站：%2").arg(trashed.size()).arg(namedItems(trashed));
}

QString untrashedNotice(const QStringList& untrashed) {
    if (untrashed.isEmpty()) return {};
    return QStringLiteral(u"；%1 个项目无法移到回收站，仍在原处：%2")
        .arg(untrashed.size())
        .arg(namedItems(untrashed));
}

}  // namespace SourceTrash
