#pragma once

#include "core/engine/driver/ArchiveDriver.h"

// velmora's own reader of a ZIP's central directory, a program that only lists: always at hand, it runs
// no process and has no other run. Its listing is the directory's rows; a file it cannot read is a
// FileSystemError.
class ZipReader : public ArchiveDriver {
public:
    ToolProgram program() const override { return ToolProgram::zipReader; }
    // It prints nothing: only the system's words are read of it.
    const ProgramWords& words() const override;

    // Its reading either gives rows or throws: nothing to judge.
    ToolOutcome classify(const ToolRun& run, const QStringList& echoedNames) const override;

    // The directory's rows (none where it is not whole); an encrypted entry needs a password first, and
    // without one the listing is a wrong password.
    Listing readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                        const CancellationToken& token) const override;
};
