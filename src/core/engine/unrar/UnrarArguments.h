#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// unrar's command lines: where it is found and the switches the engine passes it. Argument strings are
// written here once and nowhere else.
namespace ArchiveTools {

namespace Rar {
QStringList toolNames();
QStringList systemPaths();
std::optional<QString> locate();

// unrar reads its archive argument as a wildcard mask even after "--", in the folders as well as the
// name: true when the path holds "*" or "?" ("[" is taken literally). Such a path must reach unrar
// through a RarArchiveAlias.
bool isReadAsWildcard(const QString& archive);

// "-p-" (never ask) when there is no password or it is empty; otherwise "-p": unrar then reads the
// password from standard input once, before the run, and uses it for every entry.
QStringList passwordSwitches(const std::optional<QString>& password);

// Every run that reads an archive (x, t, lt) leaves its comment out ("-c-"): unrar prints it as stored,
// ahead of its own lines, and it may hold any of unrar's words and a listing's fields ("Name: a").
// x: extracts archive with its folders into destination, overwriting existing files.
QStringList extractArguments(const QString& archive, const QString& destination,
                             const std::optional<QString>& password);
// t: tests the entries named in listFile (RarNameList), every entry of every volume of a set without one,
// writing nothing.
QStringList testArguments(const QString& archive, const std::optional<QString>& password,
                          const std::optional<QString>& listFile = std::nullopt);
// lt -v: the technical listing of every volume, one block of "key: value" lines per entry.
QStringList technicalListArguments(const QString& archive, const std::optional<QString>& password);
// x: extracts the entries named in listFile (RarNameList) with their paths into destination,
// overwriting existing files.
QStringList extractEntryArguments(const QString& archive, const QString& listFile, const QString& destination,
                                  const std::optional<QString>& password);
}  // namespace Rar

}  // namespace ArchiveTools
