#pragma once

#include "core/engine/driver/ProgramWords.h"
#include "core/engine/driver/ToolRun.h"

#include <QString>
#include <QStringList>

#include <optional>

// 7-Zip's words as the failure rules ask them (ProgramWords), and its forms that its driver and its link
// checks read themselves.
class SevenZipFailures final : public ProgramWords {
public:
    static const SevenZipFailures& words();

    QString extractingName() const override;
    QString compressingName() const override;

    // The failure 7-Zip's one line reports: "ERROR: Cannot open output file : errno=20 : Not a directory :
    // <path>", "System ERROR: errno=1 : Operation not permitted" (a hard link names its target after its own
    // path; the system's wording of the number holds no colon).
    static std::optional<ToolFailureLines::SystemFailure> systemFailure(const QString& line);
    // A line of a mode the file system would not take (ToolFailureLines::isUnsetMode).
    static bool isUnsetMode(const QString& line);

    // Its standard output without the comments it prints as the archive stores them, whatever words and
    // lines they hold ("No space left on device", "----------", "Path = a.txt"): the archive's comment
    // block, from its field to the last line "}" (no other value is printed on lines of its own, so a "}"
    // inside the comment ends nothing), and, withoutComments, every one-line comment too.
    static QString withoutCommentBlock(const QString& output);
    static QString withoutComments(const QString& output);

    // True when 7-Zip failed because it could not open the file as an archive at all or does not support
    // an entry's method, as opposed to a wrong password or damaged entries: a 7-Zip without RAR support
    // says so of every RAR.
    static bool cannotHandle(const ToolRun& run, const QStringList& echoedNames);

    // Its refusal of a link, naming it: one that would lead out of its output folder, or one whose target
    // runs through another link or climbs back when its archive was not proved to stay inside
    // (SevenZipLinkChains). It writes an empty file in the link's place and fails.
    static std::optional<ArchiveError> refusedLink(const QString& combinedText);

    // Its question for a password, printed whether or not one was needed, and the names of a line's
    // entries: "ERROR: Data Error : a.txt" reads "ERROR: Data Error", "ERROR:  : Can not open encrypted
    // archive. Wrong password?" (the archive was first) its words, "ERROR: Cannot open output file :
    // errno=28 : No space left on device : out/a.txt" keeps the system's error and words.
    QString ownOutput(const QString& output) const override;
    QString withoutOwnNames(const QString& line) const override;
    QString reason(const QString& line) const override;
    // Its one line; its archive it could not open ("ERROR: a.7z", "Cannot open the file as archive", the
    // error number after a blank line); an archive it may not change ("The file is read-only", its path).
    std::optional<ToolFailureLines::SystemFailure> failureAt(const ToolFailureLines::Lines& lines,
                                                             qsizetype& consumed) const override;
    // "ERROR: Unsupported Method : <name>".
    std::optional<UnwrittenEntry> unwrittenEntry(const QString& line) const override;

    std::optional<ArchiveError> foremostFailure(const QString& text) const override;
    std::optional<QString> missingVolume(const QString& text) const override;
    bool namesFullDisk(const QString& searchable, const QString& text) const override;
    bool namesOutOfMemory(const QString& searchable) const override;
    bool namesPasswordProblem(const QString& searchable) const override;
    bool endsEarly(const QString& searchable) const override;
    bool cannotOpen(const QString& searchable) const override;
    bool namesDamage(const QString& searchable, const QString& text) const override;
    // "Data Error", "CRC Failed", data that ends early or goes on past its declared size.
    bool failsDataCheck(const QString& searchable) const override;
    // An entry under a link or a file, a hard link whose target is missing, or a link (hard or symbolic,
    // as 7-Zip says) that a later entry of its name overwrote, named by its path in the archive.
    std::optional<ArchiveError> unwritableEntry(const QString& text) const override;
    std::optional<QString> missingInput(const QString& text) const override;
};
