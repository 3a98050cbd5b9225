#pragma once

#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/run/ProcessResult.h"

#include <optional>

class ProgramWords;

// One run of an archive program as its driver hands it back: what the runner saw, the program that
// ran, whose words alone are read in it, and that program's verdict (ArchiveDriver::classify).
struct ToolRun {
    ProcessResult result;
    ToolProgram program = ToolProgram::zipReader;
    ToolOutcome outcome = ToolOutcome::failed;
    // Set by the driver where its program's words leave the reason open, or say nothing of a failure,
    // and what the driver reads besides decides (UnrarTool: its listing, another entry's test, the
    // volumes the run reached): the run's failure.
    std::optional<ArchiveError> judgedFailure = std::nullopt;
    // Set by the driver where the archive its program read without a word ends inside a record (GNU tar
    // takes a header cut short for the archive's end): damage.
    bool cutShort = false;
    // unzip prints its words on standard error alone, and on standard output only what the archive
    // holds (its comment, entry names, listing rows), which the failure rules never read. zip, the same
    // program to velmora, prints its words on standard output: so this is the run's, not the program's.
    bool wordsOnStandardErrorOnly = false;
    // The words of the program that ran, set by its driver: the only ones the failure rules read in the
    // run. None for the ZIP reader's, in which only the system's words are read.
    const ProgramWords* words = nullptr;

    // The program did its work, with or without a warning. ToolFallback takes a warning only where no
    // program failed before it, and never returns one it did not take.
    bool succeeded() const { return outcome == ToolOutcome::success || outcome == ToolOutcome::warned; }
};
