#pragma once

#include "core/engine/driver/ProgramWords.h"

// unrar's words as the failure rules ask them (ProgramWords).
class UnrarFailures final : public ProgramWords {
public:
    static const UnrarFailures& words();

    QString extractingName() const override;

    // Its question for a password, printed whether or not one was needed, and an entry's name on a line:
    // "Extracting <path>   100%" reads "Extracting", "<name> - checksum error" reads "- checksum error"
    // (its words follow the last " - "), "Incorrect password for <name>" reads "Incorrect password for".
    QString withoutOwnNames(const QString& line) const override;
    QString reason(const QString& line) const override;
    // "Cannot open a.rar" and "Cannot create <path>", the system's words on the next line.
    std::optional<ToolFailureLines::SystemFailure> failureAt(const ToolFailureLines::Lines& lines,
                                                             qsizetype& consumed) const override;
    // "Unknown method in <name>".
    std::optional<UnwrittenEntry> unwrittenEntry(const QString& line) const override;

    std::optional<QString> missingVolume(const QString& text) const override;
    bool namesFullDisk(const QString& searchable, const QString& text) const override;
    bool namesPasswordProblem(const QString& searchable) const override;
    bool lacksMethod(const QString& text) const override;
    bool namesDamage(const QString& searchable, const QString& text) const override;
    bool namesNothingToWrite(const QString& text) const override;
};
