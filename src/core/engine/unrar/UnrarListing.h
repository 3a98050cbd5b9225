#pragma once

#include "core/engine/driver/ArchivePreviewEntry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// unrar's technical listing ("lt"), the one reader of it that the browser's listing, the link check
// and the password probe share: one block of "key: value" lines per entry, beginning with "Name"
// (keys are printed right-aligned; a value is the rest of its line). An entry continued across
// volumes is listed once per volume.
namespace UnrarListing {

// The fields of one block as printed; a null view for a key the block does not hold.
struct Entry {
    QStringView name;
    QStringView type;  // "File", "Directory", "Unix symbolic link", "Windows symbolic link", "Junction"
    QStringView size;
    QStringView mtime;
    QStringView target;  // a link's
    QStringView flags;   // "encrypted", …
};

struct Listing {
    QList<Entry> entries;  // views into the text read, in listing order
    // Whether an entry's flags or the archive's details ("RAR 5, encrypted headers") say "encrypted".
    bool showsEncryption = false;
    // Whether the archive's details say its headers are ("RAR 4, encrypted headers").
    bool headersEncrypted = false;
    // Whether the details say RAR 5, whose passwords unrar checks before it decrypts ("Incorrect
    // password for …"); RAR 4 holds no such check.
    bool checksPassword = false;
};

Listing read(QStringView output);

// Whether an entry is encrypted: its flags begin with the word.
bool isEncrypted(const Entry& entry);

// rar stores the bytes of a name that are no UTF-8 as U+E000 + byte, behind a mark (U+FFFE) put before
// the first of each piece of the path, and unrar prints them so, writes them as those bytes and finds them so
// in a list of names. storedBytes: the bytes of a name so printed; nothing for a name without the mark.
// printedName: a name with such bytes escaped (ToolText::escapedName) as unrar prints it.
std::optional<QByteArray> storedBytes(QStringView name);
QString printedName(QString name);

// The browser's rows of the listing: an entry continued across volumes is kept once; a name of bytes
// that are no UTF-8 carries them, escaped, as its toolPath, as a legacy name.
QList<ArchivePreviewEntry> rows(QStringView output);

}  // namespace UnrarListing
