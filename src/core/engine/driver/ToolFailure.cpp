#include "core/engine/driver/ToolFailure.h"

#include "core/engine/driver/ArchiveVolumes.h"
#include "core/engine/driver/ProgramWords.h"
#include "core/engine/driver/ToolFailureLines.h"
#include "core/engine/driver/ToolFailureText.h"

#include <cerrno>

namespace ToolFailure {

namespace {

using ProgramText::says;
using ToolFailureLines::combinedText;
using ToolFailureLines::SystemFailure;
using ToolFailureText::LineReport;

// The words of the run's program, the only ones read in it; in a run of the ZIP reader, which is no
// program's, only the system's.
const ProgramWords& wordsOf(const ToolRun& run) {
    static const ProgramWords systemOnly;
    return run.words ? *run.words : systemOnly;
}

// A refusal of an item the user may not read or write, named: EACCES, or EPERM for a read (a write the
// file system does not permit, a link on FAT, a name it cannot hold, a mode, is no matter of permission).
std::optional<ArchiveError> refusal(const SystemFailure& failure) {
    const SystemErrorText::Access access = ToolFailureLines::accessOf(failure);
    const bool refused = failure.errorNumber == EACCES ||
                         (failure.errorNumber == EPERM && access == SystemErrorText::Access::read);
    if (!refused || failure.paths.isEmpty()) return std::nullopt;
    return ArchiveError::permissionDenied(failure.paths.first(), access);
}

// The line without the name where the tools print it: as the whole line ("ERROR: a.7z" is followed by
// "a.7z"), or as its last field, after " : ", ": " or " = " ("ERROR: Wrong password : a", "Path = a",
// "Testing archive: /x/a.7z"). A path holds a "/", which none of the tools' words do, so a path goes
// wherever it stands ("warning [/x/a.zip]:", "inflating: /out/a.txt"). Nowhere else: an entry named "a"
// leaves "Wrong password" whole, one named "Wrong password" leaves the words before its field.
QString withoutEchoedName(const QString& line, const QString& name) {
    if (name.contains(u'/')) return QString(line).remove(name);
    if (line.trimmed() == name) return {};
    if (!line.endsWith(name)) return line;
    const QStringView before = QStringView(line).chopped(name.size());
    for (const QLatin1String separator : {QLatin1String(" : "), QLatin1String(": "), QLatin1String(" = ")}) {
        if (before.endsWith(separator)) return before.toString();
    }
    return line;
}

// Whether the tool's words refuse a permission outside the failed system calls it reported with an item
// and a reason: those are judged as what they are (a mode or a name the file system would not take, an
// item's refusal).
bool mentionsPermission(const ToolRun& run, const QStringList& echoedNames) {
    const QStringList lines = combinedText(run).split(QLatin1Char('\n'));
    for (qsizetype index = 0, consumed = 1; index < lines.size(); index += consumed) {
        const std::optional<SystemFailure> failure =
            ToolFailureLines::failureAt(lines, index, consumed, run.words);
        if (failure && failure->errorNumber != 0 && !failure->paths.isEmpty()) continue;
        QString line;
        for (qsizetype part = index; part < index + consumed; ++part) line += lines[part] + QLatin1Char(' ');
        for (const QString& name : echoedNames) {
            if (!name.isEmpty()) line = withoutEchoedName(line, name);
        }
        line = line.toLower();
        if (says(line, QLatin1String("permission denied")) ||
            says(line, QLatin1String("operation not permitted")))
            return true;
    }
    return false;
}

}  // namespace

QString searchableText(const ToolRun& run, const QStringList& echoedNames) {
    const ProgramWords& words = wordsOf(run);
    QStringList lines = combinedText(run).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        line = words.withoutOwnNames(line);
        for (const QString& name : echoedNames) {
            if (!name.isEmpty()) line = withoutEchoedName(line, name);
        }
        line = words.reason(line);
    }
    return lines.join(QLatin1Char('\n')).toLower();
}

bool namesPasswordProblem(const ToolRun& run, const QString& searchable) {
    const bool judged = run.judgedFailure && run.judgedFailure->kind() == ArchiveError::Kind::wrongPassword;
    return judged || wordsOf(run).namesPasswordProblem(searchable);
}

bool namesFullDisk(const ToolRun& run, const QString& searchable) {
    return says(searchable, QLatin1String("no space left on device")) ||
           wordsOf(run).namesFullDisk(searchable, combinedText(run));
}

std::optional<QString> missingVolume(const ToolRun& run) {
    return wordsOf(run).missingVolume(combinedText(run));
}

std::optional<QString> missingInput(const ToolRun& run) {
    return wordsOf(run).missingInput(combinedText(run));
}

std::optional<ArchiveError> namedFailure(const ToolRun& run, const QStringList& echoedNames) {
    const ProgramWords& words = wordsOf(run);
    const QString text = combinedText(run);
    if (std::optional<ArchiveError> foremost = words.foremostFailure(text)) return foremost;
    // What the run's driver read where the words leave the password or damage open, or say nothing:
    // what the program said after damage it misread (a volume after the last) comes after it.
    if (run.judgedFailure) return run.judgedFailure;
    if (const std::optional<QString> volume = words.missingVolume(text))
        return ArchiveError::missingVolume(*volume);
    const QString lowered = searchableText(run, echoedNames);
    // A full disk or a read-only folder fails an encrypted archive too: they come before the password.
    if (namesFullDisk(run, lowered)) return ArchiveError::diskFull();
    if (says(lowered, QLatin1String("read-only file system"))) return ArchiveError::readOnlyFileSystem();
    if (words.namesOutOfMemory(lowered)) return ArchiveError::outOfMemory();
    if (namesPasswordProblem(run, lowered)) return ArchiveError::wrongPassword();
    // A method the tool lacks explains whatever else it said of the entry: its one line names it.
    if (words.lacksMethod(text)) return std::nullopt;
    // A set of numbered pieces that ends early lacks the piece after its last one, or is damaged.
    if (words.endsEarly(lowered)) {
        if (std::optional<ArchiveError> early = ArchiveVolumes::endedEarly(echoedNames.value(0)))
            return early;
    }
    // An item the tool was refused is named with what it could not do; other words of a refusal only say so.
    // An archive the user may not read cannot be opened either ("Cannot open the file as archive", then
    // "errno=13"), but 7-Zip follows "Is not archive" with the "errno=1" its open left behind: that one is
    // no permission problem.
    const QList<LineReport> reports = ToolFailureText::lineReports(run);
    for (const LineReport& report : reports) {
        if (!report.failure || report.failure->errorNumber != EACCES) continue;
        if (std::optional<ArchiveError> refused = refusal(*report.failure)) return refused;
    }
    if (words.cannotOpen(lowered)) return ArchiveError::corruptedArchive();
    for (const LineReport& report : reports) {
        if (!report.failure) continue;
        if (std::optional<ArchiveError> refused = refusal(*report.failure)) return refused;
    }
    if (mentionsPermission(run, echoedNames)) return ArchiveError::permissionDenied();
    if (run.cutShort || words.namesDamage(lowered, text)) return ArchiveError::corruptedArchive();
    if (std::optional<ArchiveError> entry = words.unwritableEntry(text)) return entry;
    // Nothing written, and no other line says why.
    if (reports.isEmpty() && words.namesNothingToWrite(text)) return ArchiveError::noFiles();
    return std::nullopt;
}

bool failedDataCheck(const ToolRun& run, const QStringList& echoedNames) {
    return wordsOf(run).failsDataCheck(searchableText(run, echoedNames));
}

ArchiveError mapExternalError(const ToolRun& run, const QString& sentence, const QStringList& echoedNames) {
    if (std::optional<ArchiveError> named = namedFailure(run, echoedNames)) return *named;
    return ArchiveError::extractFailed(ToolFailureText::withErrorLine(sentence, run));
}

}  // namespace ToolFailure
