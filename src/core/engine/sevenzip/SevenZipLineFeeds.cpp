#include "core/engine/sevenzip/SevenZipLineFeeds.h"

#include "core/engine/driver/PreviewEntryRules.h"

#include <QMap>

#include <algorithm>

namespace SevenZipLineFeeds {

namespace {

const QChar kUnderscore = QLatin1Char('_');
const QChar kLineFeed = QLatin1Char('\n');

// Legacy rows keep the bytes 7-Zip printed, which its own later runs take as they are.
bool isCandidate(const ArchivePreviewEntry& entry) {
    return entry.toolPath.isEmpty() && entry.path.contains(kUnderscore);
}

QString printed(QString name) { return name.replace(kLineFeed, kUnderscore); }

void rename(ArchivePreviewEntry& entry, const QString& path) {
    entry.path = path;
    entry.kindDescription = PreviewEntryRules::kindDescription(path);
}

void markUnknown(QList<ArchivePreviewEntry>& entries, const QList<qsizetype>& rows) {
    for (const qsizetype row : rows) entries[row].unknownName = true;
}

// The candidate rows of each printed path, in listing order; the paths in a fixed order, so that the
// tries a listing may make go to the same rows each time.
QMap<QString, QList<qsizetype>> printedGroups(const QList<ArchivePreviewEntry>& entries) {
    QMap<QString, QList<qsizetype>> groups;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (isCandidate(entries[index])) groups[entries[index].path].append(index);
    }
    return groups;
}

// Lists each form of the printed path with a line feed, until the rows with line feeds are found, and
// gives each found row its form: a row listed for a form is the one of the group with the same fields
// (rows alike in every field are alike whichever name each takes). open keeps the rows left without a
// form; returns whether every row with a line feed was found.
bool tryForms(QList<ArchivePreviewEntry>& entries, QList<qsizetype>& open, const QString& path, int lineFeeds,
              const ListedAs& listedAs, int& tries) {
    QList<qsizetype> underscores;
    for (qsizetype index = 0; index < path.size(); ++index) {
        if (path[index] == kUnderscore) underscores.append(index);
    }
    if ((qint64(1) << std::min<qsizetype>(underscores.size(), 32)) - 1 > kMaximumTries - tries) return false;
    const bool folder = path.endsWith(QLatin1Char('/'));
    int found = 0;
    for (int form = 1; form < (1 << underscores.size()) && found < lineFeeds; ++form) {
        QString name = path;
        for (qsizetype bit = 0; bit < underscores.size(); ++bit) {
            if (form & (1 << bit)) name[underscores[bit]] = kLineFeed;
        }
        ++tries;
        const std::optional<QList<ArchivePreviewEntry>> listed = listedAs(folder ? name.chopped(1) : name);
        if (!listed) return false;
        for (const ArchivePreviewEntry& row : *listed) {
            if (row.path != path) continue;  // one below a folder of that name
            const auto same = std::find_if(open.begin(), open.end(),
                                           [&](qsizetype index) { return entries[index] == row; });
            if (same == open.end()) return false;
            rename(entries[*same], name);
            open.erase(same);
            ++found;
        }
    }
    return found == lineFeeds;
}

}  // namespace

bool mayHoldLineFeeds(const QList<ArchivePreviewEntry>& entries) {
    return std::any_of(entries.begin(), entries.end(), isCandidate);
}

void restoreFromDirectory(QList<ArchivePreviewEntry>& entries, const QStringList& storedNames) {
    QHash<QString, QStringList> stored;
    for (const QString& name : storedNames) {
        if (name.contains(kUnderscore) || name.contains(kLineFeed)) stored[printed(name)].append(name);
    }
    const QMap<QString, QList<qsizetype>> groups = printedGroups(entries);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QStringList names = stored.value(group.key());
        if (std::none_of(names.begin(), names.end(),
                         [](const QString& name) { return name.contains(kLineFeed); }))
            continue;
        // 7-Zip lists a ZIP's entries in the directory's order; rows it read elsewhere cannot be paired.
        if (names.size() != group->size()) {
            markUnknown(entries, *group);
            continue;
        }
        for (qsizetype index = 0; index < names.size(); ++index)
            rename(entries[group->at(index)], names[index]);
    }
}

void restore(QList<ArchivePreviewEntry>& entries, const QHash<QString, int>& withLineFeeds,
             const ListedAs& listedAs) {
    if (withLineFeeds.isEmpty()) return;
    int tries = 0;
    const QMap<QString, QList<qsizetype>> groups = printedGroups(entries);
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        const QString& path = group.key();
        const int lineFeeds = withLineFeeds.value(path);
        if (lineFeeds == 0) continue;
        if (path.count(kUnderscore) == 1 && lineFeeds == group->size()) {
            for (const qsizetype row : *group)
                rename(entries[row], QString(path).replace(kUnderscore, kLineFeed));
            continue;
        }
        QList<qsizetype> open = *group;
        if (!tryForms(entries, open, path, lineFeeds, listedAs, tries)) markUnknown(entries, open);
    }
}

}  // namespace SevenZipLineFeeds
