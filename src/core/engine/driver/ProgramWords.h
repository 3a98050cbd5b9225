#pragma once

#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ToolFailureLines.h"

#include <QLatin1String>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

// What the shared failure rules (ToolFailure, ToolFailureText) ask of the program that ran: its lines with
// the names it prints taken off, its forms of a failed system call and of an entry it could not write, and
// what its own words say. Each program's room holds one, stateless and living as long as velmora; a run
// reaches its program's through ToolRun::words. Every answer defaults to "the program says nothing of it":
// the words of a run without a program's (the ZIP reader's), where only the system's words are read.
class ProgramWords {
public:
    // An entry the program says it did not write, and why; the rules word it.
    struct UnwrittenEntry {
        enum class Reason { unmappableName, unsupportedMethod };
        Reason reason;
        QString name;  // as printed
    };

    ProgramWords() = default;
    ProgramWords(const ProgramWords&) = delete;
    ProgramWords& operator=(const ProgramWords&) = delete;
    virtual ~ProgramWords() = default;

    // Its name in the sentences of a failure that names no known reason, as a program that reads
    // archives and as one that writes them: "7-Zip 解压工具", "系统 ZIP 工具" (ToolFailureText).
    virtual QString extractingName() const;
    virtual QString compressingName() const;

    // Its standard output with its own lines alone: without the archive's text it prints as stored (7-Zip's
    // comments), which may hold any of its words.
    virtual QString ownOutput(const QString& output) const;
    // A line before the names it echoes are taken out, without the names it prints in its own quoting.
    virtual QString withoutOwnNames(const QString& line) const;
    // A line, the echoed names already out, without the fields where it prints an entry's name.
    virtual QString reason(const QString& line) const;
    // The failed system call it reported from the line at lines.index on, consumed set to the lines it
    // takes when more than one.
    virtual std::optional<ToolFailureLines::SystemFailure> failureAt(const ToolFailureLines::Lines& lines,
                                                                     qsizetype& consumed) const;
    // The entry a line (trimmed) says it did not write.
    virtual std::optional<UnwrittenEntry> unwrittenEntry(const QString& line) const;

    // Over the combined text (text) or the searchable one (searchable, ToolFailure::searchableText), in
    // the order the rules ask them: a failure its lines name outright before any other, the volume it
    // could not find, a full disk, memory it could not get, a wrong or missing password, a method it
    // lacks (its one line then names the entry), a set that ends early, a file it cannot open as an
    // archive, damage, an entry it could not write, nothing to write, the input it found missing while
    // creating.
    virtual std::optional<ArchiveError> foremostFailure(const QString& text) const;
    virtual std::optional<QString> missingVolume(const QString& text) const;
    virtual bool namesFullDisk(const QString& searchable, const QString& text) const;
    virtual bool namesOutOfMemory(const QString& searchable) const;
    virtual bool namesPasswordProblem(const QString& searchable) const;
    virtual bool lacksMethod(const QString& text) const;
    virtual bool endsEarly(const QString& searchable) const;
    virtual bool cannotOpen(const QString& searchable) const;
    virtual bool namesDamage(const QString& searchable, const QString& text) const;
    // Of the damage, whether its own check of the data failed (a checksum, a stream that does not decode
    // to its declared size): no other program is asked to read past it.
    virtual bool failsDataCheck(const QString& searchable) const;
    virtual std::optional<ArchiveError> unwritableEntry(const QString& text) const;
    virtual bool namesNothingToWrite(const QString& text) const;
    virtual std::optional<QString> missingInput(const QString& text) const;
};

// The programs' words are matched as whole words: an entry called "a" or "pass" is in "password", not a
// word of it.
namespace ProgramText {

bool says(const QString& text, QLatin1String words);

template <std::size_t N>
bool saysAny(const QString& text, const QLatin1String (&words)[N]) {
    for (const QLatin1String each : words) {
        if (says(text, each)) return true;
    }
    return false;
}

// Whether one of the lines is one of the program's whole lines (compared without the white space around it).
bool hasLine(const QString& text, const QRegularExpression& line);

// A pattern of whole lines (pattern one alternative of it), and the first group of its first match in text.
QRegularExpression wholeLines(QLatin1String pattern);
std::optional<QString> firstCaptured(const QString& text, const QRegularExpression& pattern);

}  // namespace ProgramText
