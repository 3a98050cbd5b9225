#pragma once

#include "core/engine/driver/ProgramWords.h"

#include <QString>

// Info-ZIP's words (unzip's and zip's) as the failure rules ask them (ProgramWords).
class InfoZipFailures final : public ProgramWords {
public:
    static const InfoZipFailures& words();

    QString extractingName() const override;
    QString compressingName() const override;

    // True when unzip said the archive holds no entries ("warning [a.zip]:  zipfile is empty").
    static bool foundNoEntries(const QString& text);

    // unzip's line for an entry with the entry's path taken off: "  inflating: out/a.txt   bad CRC …" reads
    // "inflating:   bad CRC …"; the path ends where unzip pads it before its words. A name it found no entry
    // of ends its line: "caution: filename not matched:  disk full" reads "caution: filename not matched:".
    QString reason(const QString& line) const override;
    // unzip's "error:  cannot open zipfile [ a.zip ]", the system's words on the next line; zip's input it
    // could not read, the system's words as a warning of their own ("zip warning: Permission denied").
    std::optional<ToolFailureLines::SystemFailure> failureAt(const ToolFailureLines::Lines& lines,
                                                             qsizetype& consumed) const override;
    // unzip's name it could not turn into a file name ("mapname:  conversion of <name> failed") and method
    // it lacks ("skipping: <name>  `tokenize' method not supported").
    std::optional<UnwrittenEntry> unwrittenEntry(const QString& line) const override;

    bool namesFullDisk(const QString& searchable, const QString& text) const override;
    bool namesPasswordProblem(const QString& searchable) const override;
    // No entries, a central directory that is not where or what its end record says, damaged records.
    bool namesDamage(const QString& searchable, const QString& text) const override;
    // zip's "zip warning: name not matched: name".
    std::optional<QString> missingInput(const QString& text) const override;
};
