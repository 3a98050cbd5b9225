#pragma once

#include "platform/ArchiveKindTable.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// The archive kinds velmora opens, recognised by the one table of kinds, and the rules of that table's
// row. Choosing, labelling and accepting files goes by the name alone (kind, kindOrSetKind); listing and
// extraction read the file as its first bytes say (readKind).
// Numbered volumes (a.7z.001, a.z01, a.r00) are not kinds; SplitArchiveDetector recognises those.
namespace ArchiveFormat {

using Kind = ArchiveKindTable::Kind;
using Family = ArchiveKindTable::Family;

// Looks only at the last path component; reads nothing.
std::optional<Kind> kind(const QString& filePath);

// The kind a file opens as: its own, or for a numbered volume the kind of its set (a.7z.001 7Z;
// a.zip.001 and a.z01 ZIP; a.r00 RAR). The one rule that picks an extractor and labels a volume.
std::optional<Kind> kindOrSetKind(const QString& filePath);

// The kind of the set a numbered volume without a kind of its own belongs to (kindOrSetKind's second
// half); nothing for any other name.
std::optional<Kind> volumeSetKind(const QString& filePath);

// Whether velmora opens the file as an archive: a kind of its own or a set's (kindOrSetKind). Every
// list of archives (dropped, handed over, opened from outside) is chosen by this one rule.
bool isArchive(const QString& filePath);

// What a file's first bytes say it is; none where they say nothing known (too few of them too).
enum class Signature { none, gzip, bzip2, xz, zstd, tar, zip, sevenZip, rar };

// The signature at the start of head: its first 262 bytes hold every one (TAR's "ustar" at 257).
Signature signature(QByteArrayView head);

// The signature of the file's first bytes; nothing for a file that is not a regular one or cannot be read
// (gone, or not the user's to read), which its tool then names.
std::optional<Signature> fileSignature(const QString& filePath);

// The signature of an archive behind other bytes (a self-extractor's program, a stub), as the tools
// search for one: the first RAR marker in data, else 7Z's, else a ZIP's first local header; none where
// none is.
Signature embeddedSignature(QByteArrayView data);

// The kind a file whose name says named and whose first bytes say found is read as. The bytes decide:
// a plain TAR kept its .tar.gz name when a browser unpacked the gzip layer, a ZIP may be called .rar.
// The name counts where they say nothing: disk images (whose own marks lie deeper, and whose blocks may
// begin with bzip2's), a TAR from before "ustar", a ZIP behind a stub. A RAR always begins with its
// signature: a ".rar" without one (empty, junk) is no archive.
std::optional<Kind> kindOf(Signature found, std::optional<Kind> named);

// The one kind listing and extraction both read a file as: kindOf its first bytes and its name, the name
// alone where the file cannot be read. A ".rar" whose first bytes are no signature is read by the
// embeddedSignature of its first MiBs, since unrar opens a RAR behind a program. A numbered volume without
// a kind of its own (a.7z.002: only the first holds a signature) is its set's (kindOrSetKind).
std::optional<Kind> readKind(const QString& filePath);
// readKind of a file whose name's kind (kind) is known already, so the table is not searched again.
std::optional<Kind> readKind(const QString& filePath, std::optional<Kind> named);

// The family of readKind: which extractor opens the file.
std::optional<Family> family(const QString& filePath);

// Whether velmora adds to and deletes from the archive in place (its kind's own; a volume never).
bool isEditable(const QString& filePath);

// "ZIP", "TAR.GZ", ...
QString displayName(Kind kind);

}  // namespace ArchiveFormat
