#pragma once

#include "core/engine/driver/ProgramWords.h"

// GNU tar's words as the failure rules ask them (ProgramWords), with those of its decoder, 7-Zip, whose
// lines stand in tar's standard error when it decodes a compressed TAR's layer.
class TarFailures final : public ProgramWords {
public:
    static const TarFailures& words();

    QString extractingName() const override;
    QString compressingName() const override;

    // Every name C-quoted ("tar: \"a\": Cannot open: …"), and none of its own words; then 7-Zip's.
    QString withoutOwnNames(const QString& line) const override;
    QString reason(const QString& line) const override;
    // Its entry it could not write and, creating, its input it could not read, named as it is: "tar:
    // a/secret.txt: Cannot open: Permission denied"; then 7-Zip's forms.
    std::optional<ToolFailureLines::SystemFailure> failureAt(const ToolFailureLines::Lines& lines,
                                                             qsizetype& consumed) const override;

    // An entry it will not make up, which it reads as "." with a warning and then fails to write: a hard
    // link without a target (named on the next line, "tar: \"a\": Cannot hard link to ‘.’: …") or an entry
    // without a name. Damage of the archive, which no other program should paper over.
    std::optional<ArchiveError> foremostFailure(const QString& text) const override;
    // 7-Zip's, or a write into its destination cut short.
    bool namesFullDisk(const QString& searchable, const QString& text) const override;
    bool namesOutOfMemory(const QString& searchable) const override;
    // Its own, or its decoder's: 7-Zip's words, or a decoder that failed ("tar: Child returned status 2").
    bool namesDamage(const QString& searchable, const QString& text) const override;
    std::optional<ArchiveError> unwritableEntry(const QString& text) const override;
    // "/usr/bin/tar: name: Cannot stat: No such file or directory".
    std::optional<QString> missingInput(const QString& text) const override;
};
