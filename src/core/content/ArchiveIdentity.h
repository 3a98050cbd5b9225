#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The file an archive path named when the archive browser listed it. An edit goes ahead only on that
// same file, or on what velmora's own edits made of it (another window's, queued before): one renamed,
// replaced or removed since is another archive, or none, which the window did not show.
struct ArchiveIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const ArchiveIdentity&, const ArchiveIdentity&) = default;
    friend auto operator<=>(const ArchiveIdentity&, const ArchiveIdentity&) = default;

    // Of the file the path names, through links; nothing when there is none.
    static std::optional<ArchiveIdentity> of(const QString& path);

    // An edit of velmora's made the archive before into after, for as long as velmora runs.
    static void recordEdit(const ArchiveIdentity& before, const ArchiveIdentity& after);
    // Whether now is the listed file, or what velmora's edits made of it.
    static bool isStill(const ArchiveIdentity& listed, const std::optional<ArchiveIdentity>& now);
};
