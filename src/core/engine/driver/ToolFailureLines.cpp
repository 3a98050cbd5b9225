/*
 * Reads a failed tool's text into one form. combinedText chooses which streams count, and
 * failureAt hands the lines to the running program's ProgramWords, which reads a SystemFailure
 * starting at a line and reports how many lines it used. Lines gives that parser trimmed
 * look-ahead and errno lookup, the predicates sort a SystemFailure by step and error number, and
 * shownPath turns printed paths into the paths the user knows.
 */
#include "core/engine/driver/ToolFailureLines.h"

#include "core/engine/driver/ProgramWords.h"

#include <QRegularExpression>

#include <cerrno>

namespace ToolFailureLines {

namespace {

// A long entry path keeps its start and its end.
QString elided(const QString& path) {
    // Example: a 100-character path keeps its first 40 characters, an ellipsis and its last 39,
    // which is 80 in all.
    constexpr qsizetype kMaxLength = 80;
    constexpr qsizetype kHead = kMaxLength / 2;
    if (path.size() <= kMaxLength) return path;
    return path.left(kHead) + u'…' + path.right(kMaxLength - kHead - 1);
}

}  // namespace

QString combinedText(const ToolRun& run) {
    // Standard output is dropped whole here, so archive content it prints cannot be read as a
    // failure.
    if (run.wordsOnStandardErrorOnly) return run.result.error;
    // Without words (the ZIP reader), all of standard output is kept.
    return run.result.error + QLatin1Char('\n') +
           (run.words ? run.words->ownOutput(run.result.output) : run.result.output);
}

QString shownPath(const QString& printed) {
    // Up to the innermost work folder: a preview's private folder lies inside its preview folder.
    static const QRegularExpression workFolder(QStringLiteral(
        "^(?:.*/)?(?:\\.velmora(?:Extraction|Compression|Edit)-|velmoraCompoundTar-|velmora(?:Compression|"
        "Previews|RarAlias)/)[^/]*(?:/|$)"));
    QString path = printed.trimmed();
    // The pattern is anchored and its greedy leading part lets the match end at the last
    // work-folder component; a path outside every work folder stays as printed.
    path.remove(workFolder);
    // A tool run inside the work folder may print "./a.txt".
    if (path.startsWith(QLatin1String("./"))) path.remove(0, 2);
    return elided(path);
}

QString Lines::at(qsizetype offset) const {
    // Past the end this gives an empty string, so parsers can look ahead without bounds checks.
    return index + offset < lines.size() ? lines[index + offset].trimmed() : QString();
}

std::optional<int> Lines::reasonAt(qsizetype offset) const {
    return SystemErrorText::errorNumberOf(at(offset));
}

std::optional<SystemFailure> failureAt(const QStringList& lines, qsizetype index, qsizetype& consumed,
                                       const ProgramWords* words) {
    // Set before anything else, so the caller's loop always moves forward, even with no words or
    // no match.
    consumed = 1;
    if (!words) return std::nullopt;
    return words->failureAt(Lines{lines, index}, consumed);
}

bool isUnsetMode(const SystemFailure& failure) {
    // These three numbers count only for setModes; for another step EPERM stays an ordinary
    // failure.
    return failure.step == Step::setModes &&
           (failure.errorNumber == ENOSYS || failure.errorNumber == EOPNOTSUPP ||
            failure.errorNumber == EPERM);
}

SystemErrorText::Access accessOf(const SystemFailure& failure) {
    // Every other step, unnamed included, counts as a write.
    return failure.step == Step::readInput ? SystemErrorText::Access::read : SystemErrorText::Access::write;
}

bool isUnholdableName(const SystemFailure& failure) {
    const int number = failure.errorNumber;
    // Only steps that create a name count; links and devices are left to their own reasons.
    const bool makesName = failure.step == Step::writeFile || failure.step == Step::makeFolder;
    return makesName && (number == EPERM || number == EINVAL || number == EILSEQ);
}

}  // namespace ToolFailureLines
