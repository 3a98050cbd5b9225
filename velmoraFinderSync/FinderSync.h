#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

// What the file managers' menu entries run: turns a selection into one velmora:// action URL and
// asks the desktop to open it. Keeps no state; every member works on what it is given.
class FinderSync {
public:
    // The selection to act on, as absolute paths in the given order: the path arguments (relative
    // ones against workingDirectory); without any, the Nautilus or Caja script variables; without
    // those, the script's current folder when it is a local one, else workingDirectory itself.
    static QStringList currentSelection(const QStringList& pathArguments,
                                        const QProcessEnvironment& environment,
                                        const QString& workingDirectory);

    // True when every name ends in ".<suffix>" of a kind velmora extracts (lower-cased, against the
    // table of kinds; compound ones such as tar.gz included). Names only: a folder called photos.zip
    // counts, x.7z.001 does not.
    static bool namesOnlyArchives(const QStringList& paths);

    // velmora://<action>?path=<p1>&path=<p2>... with every value percent-encoded byte by byte
    // except the unreserved characters, so "%41", "+", "&", "#", "=" and "?" survive the round trip,
    // and so do a name's bytes that are not UTF-8 (kept as ToolText::escapedName keeps them).
    static QString actionUrl(const QString& action, const QStringList& paths);

    // Why the selection is not handed on: nothing selected, or for extract a name that is no archive
    // velmora extracts; nothing when it can be.
    static std::optional<QString> refusal(const QString& action, const QStringList& paths);

    // The desktop entry the desktop names for velmora:// links (xdg-mime); nothing when none is named or
    // it cannot be asked.
    static std::optional<QString> linkHandler();

    // Builds the URL for paths and hands it on as its one argument: to xdg-open when the desktop's
    // program for the links is velmora's own entry (which names the installed velmora), else, and when
    // xdg-open fails, to besideVelmora, the velmora installed with this helper: xdg-open would hand the
    // link to another program, or try web browsers without one. A URL too long for one argument (some
    // thousands of paths) goes as besideVelmora's --service-extract or --service-compress with the
    // paths. The refusal, or why nothing could be started (a selection beyond what a command line
    // holds named as such); nothing when the URL was handed on.
    static std::optional<QString> openVelmora(const QString& action, const QStringList& paths,
                                              const QString& besideVelmora);

    // Says why nothing was opened: on standard error, and as a desktop notification, since the file
    // manager that ran the helper shows neither its output nor its status.
    static void tell(const QString& text);
};
