#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The names and native paths of what velmora's work journal records: which folders are velmora's own
// hidden work folders, and the few file operations the sweep makes on native paths (names need not be
// UTF-8).
namespace WorkJournalPaths {

// The recorded path with "." and ".." taken by name (never through a link) when its own last part is
// the name of a hidden work folder, so that it names that folder in the folder it claims and never the
// folder's parent.
std::optional<QString> hiddenWorkFolder(const QString& recorded);
// The same for native bytes as a run wrote them, which only a clean path survives unchanged.
bool isHiddenWorkFolder(const QByteArray& native);
// An edit's own: no other work folder's file is ever put under an archive's name.
bool isEditWorkFolder(const QByteArray& native);

QByteArray parentOf(const QByteArray& path);
QByteArray nameOf(const QByteArray& path);
bool exists(const QByteArray& path);
// Never over anything: at start-up nobody else should take the name, but a user may have.
bool renameToFreeName(const QByteArray& from, const QByteArray& to);
QList<QByteArray> childrenOf(const QByteArray& folder);

}  // namespace WorkJournalPaths
