#include "core/engine/programs/ToolFallback.h"

#include "core/base/ArchiveFormat.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"

namespace ToolFallback {

namespace {

// The program's attempt with its verdict, when the program is installed and has one.
std::optional<ToolRun> attempt(const ArchivePrograms& programs, Program program, const Attempts& attempts) {
    const std::unique_ptr<ArchiveDriver> driver = programs.driver(program);
    if (!driver || !attempts.step) return std::nullopt;
    return attempts.step(*driver);
}

// What a failed run's words say (ToolFailure::namedFailure), least first: nothing known, damage
// (another program may read past it), or a reason every program would meet, entries' data that failed
// the program's own check among them (ToolFailure::failedDataCheck). A program that could not
// read the file (ToolOutcome::unreadable) says nothing of it beside another program's failure: 7-Zip may
// lack the format (Debian's has no RAR), or have read a TAR only in part (a long name it could not read is
// a "Headers Error" to it), where GNU tar said what failed.
enum class Verdict { unknown, damaged, reason };

Verdict verdictOf(const ToolRun& run, const QStringList& echoedNames) {
    // A warning after another program's failure says the archive is not whole, and no more.
    if (run.outcome == ToolOutcome::unreadable || run.outcome == ToolOutcome::warned) return Verdict::unknown;
    const std::optional<ArchiveError> named = ToolFailure::namedFailure(run, echoedNames);
    if (!named) return Verdict::unknown;
    // Damage named in one entry is the archive's, whichever program reads it.
    const bool damaged = named->kind() == ArchiveError::Kind::corruptedArchive && named->payload().isEmpty();
    return damaged && !ToolFailure::failedDataCheck(run, echoedNames) ? Verdict::damaged : Verdict::reason;
}

// The engine's program for the table's; nothing for an unused place.
std::optional<Program> program(ArchiveKindTable::Program tableProgram) {
    switch (tableProgram) {
        case ArchiveKindTable::Program::sevenZip:
            return Program::sevenZip;
        case ArchiveKindTable::Program::zipReader:
            return Program::zipReader;
        case ArchiveKindTable::Program::unrar:
            return Program::unrar;
        case ArchiveKindTable::Program::infoZip:
            return Program::infoZip;
        case ArchiveKindTable::Program::tar:
            return Program::tar;
        case ArchiveKindTable::Program::none:
            break;
    }
    return std::nullopt;
}

// The programs of a kind's row, in its order. A RAR volume opens as RAR; the other numbered pieces only
// 7-Zip joins, and so does a file of no kind.
QList<Program> kindOrder(const ArchiveKindTable::KindRow* row, bool numberedPiece, bool hasPassword) {
    if (!row || (numberedPiece && row->kind != ArchiveFormat::Kind::rar)) return {Program::sevenZip};
    QList<Program> programs;
    for (const ArchiveKindTable::ProgramStep& step : row->programs) {
        if (step.onlyWithPassword && !hasPassword) continue;
        if (const std::optional<Program> known = program(step.program)) programs.append(*known);
    }
    return programs;
}

}  // namespace

QList<Program> order(const QString& filePath, bool hasPassword) {
    const std::optional<ArchiveFormat::Kind> kind = ArchiveFormat::readKind(filePath);
    return kindOrder(kind ? &ArchiveKindTable::row(*kind) : nullptr, !ArchiveFormat::kind(filePath),
                     hasPassword);
}

QList<Program> order(const ArchiveRef& archive, bool hasPassword) {
    return kindOrder(&archive.row(), archive.isNumberedPiece(), hasPassword);
}

std::optional<ToolRun> runInOrder(const ArchivePrograms& programs, const QList<Program>& order,
                                  const Attempts& attempts, const QStringList& echoedNames,
                                  const CancellationToken& token) {
    // The last run decides when it succeeded; when it failed, of the failures that all hand over the
    // first that says most stands, also over a success between them that was no use (a ZIP reader that
    // found no rows).
    std::optional<ToolRun> failure;
    std::optional<ToolRun> success;
    Verdict failureVerdict = Verdict::unknown;
    for (const Program program : order) {
        token.throwIfCancelled();
        // What a failed run wrote is not the next one's.
        if ((failure || success) && !attempts.outputFolder.isEmpty())
            ExtractionSteps::emptyFolder(attempts.outputFolder);
        std::optional<ToolRun> run = attempt(programs, program, attempts);
        if (!run) continue;
        // A warning is a success only where no program failed before: beside another's failure it says
        // the archive is not whole.
        if (run->outcome == ToolOutcome::success || (run->outcome == ToolOutcome::warned && !failure)) {
            success = std::move(run);
            if (!attempts.unusable || !attempts.unusable(program)) return success;
            continue;
        }
        const Verdict verdict = verdictOf(*run, echoedNames);
        success.reset();
        if (!failure || verdict > failureVerdict) {
            failure = std::move(run);
            failureVerdict = verdict;
        }
        if (verdict == Verdict::reason) break;
    }
    return success ? success : failure;
}

std::optional<ArchiveError> rarProgramMissing(const ArchivePrograms& programs,
                                              const std::optional<ToolRun>& run) {
    if (programs.unrarTool()) return std::nullopt;
    if (run && (run->program != Program::sevenZip || run->outcome != ToolOutcome::unreadable))
        return std::nullopt;
    return ArchiveError::dependencyMissing(
        ArchiveError::withReinstallAdvice(QStringLiteral(u"RAR 解压工具不可用")));
}

std::optional<ToolRun> extractWhole(const ArchivePrograms& programs, const QString& archive,
                                    const QString& destination, int threadCount,
                                    const std::optional<QString>& password, const CancellationToken& token) {
    Attempts attempts;
    attempts.outputFolder = destination;
    attempts.step = [&](const ArchiveDriver& driver) {
        return driver.extract(archive, destination, threadCount, password, token);
    };
    return runInOrder(programs, order(archive, ArchiveTools::givenPassword(password).has_value()), attempts,
                      {archive, destination}, token);
}

}  // namespace ToolFallback
