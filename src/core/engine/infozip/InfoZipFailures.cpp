/*
 * Answers ProgramWords' failure questions for Info-ZIP's output. Lines are matched with regular
 * expressions built once as function-local statics from InfoZipWords. Whole lines are sought in
 * the raw text, and phrases in the lower-cased searchable text. One shared instance comes from
 * words(), and no member keeps state between calls.
 */
#include "core/engine/infozip/InfoZipFailures.h"

#include "core/engine/infozip/InfoZipWords.h"

#include <QRegularExpression>

using ProgramText::hasLine;
using ProgramText::says;
using ProgramText::saysAny;
using ToolFailureLines::shownPath;
using ToolFailureLines::Step;
using ToolFailureLines::SystemFailure;

const InfoZipFailures& InfoZipFailures::words() {
    // Built on the first call and shared after that; C++ runs this construction once, even across
    // threads.
    static const InfoZipFailures words;
    return words;
}

QString InfoZipFailures::extractingName() const { return QStringLiteral(u"unzip 解压工具"); }

QString InfoZipFailures::compressingName() const { return QStringLiteral(u"系统 ZIP 工具"); }

bool InfoZipFailures::foundNoEntries(const QString& text) {
    static const QRegularExpression empty(InfoZipWords::kEmptyZipfileLine);
    return hasLine(text, empty);
}

QString InfoZipFailures::reason(const QString& line) const {
    // Everything after "filename not matched:" is the name, and its text could read like a reason,
    // so the line is cut just past those words.
    if (const qsizetype at = line.indexOf(InfoZipWords::kFilenameNotMatched); at >= 0)
        return line.left(at + InfoZipWords::kFilenameNotMatched.size());
    // The path is matched lazily and ends at the first run of two or more spaces: "  inflating:
    // out/a.txt   bad CRC" keeps "  inflating:" and "   bad CRC". With no such padding the second
    // group is empty, and only the verb remains.
    static const QRegularExpression entry(
        QStringLiteral("^(\\s*(?:inflating|extracting|creating|linking|skipping|testing|exploding):)\\s+\\S.*"
                       "?(\\s{2,}.*)?$"));
    const QRegularExpressionMatch match = entry.match(line);
    if (!match.hasMatch()) return line;
    return match.captured(1) + match.captured(2);
}

std::optional<SystemFailure> InfoZipFailures::failureAt(const ToolFailureLines::Lines& lines,
                                                        qsizetype& consumed) const {
    static const QRegularExpression unzip(InfoZipWords::kCannotOpenZipfileLine);
    static const QRegularExpression zip(InfoZipWords::kCouldNotOpenLine);
    static const QRegularExpression zipWarning(InfoZipWords::kWarningLine);
    if (const QRegularExpressionMatch match = unzip.match(lines.at(0)); match.hasMatch()) {
        // When the next line gives the system's words, both lines are consumed; otherwise only one
        // is, and the error number is 0.
        const std::optional<int> reason = lines.reasonAt(1);
        consumed = reason ? 2 : 1;
        return SystemFailure{Step::readInput, reason.value_or(0), {shownPath(match.captured(1))}};
    }
    if (const QRegularExpressionMatch match = zip.match(lines.at(0)); match.hasMatch()) {
        SystemFailure failure{Step::readInput, 0, {shownPath(match.captured(1))}};
        // Every line is scanned, including those before the match, so a later warning that names a
        // system error replaces an earlier one.
        for (const QString& other : lines.lines) {
            const QRegularExpressionMatch warning = zipWarning.match(other.trimmed());
            const std::optional<int> reason =
                warning.hasMatch() ? SystemErrorText::errorNumberOf(warning.captured(1)) : std::nullopt;
            if (reason) failure.errorNumber = *reason;
        }
        return failure;
    }
    return std::nullopt;
}

std::optional<ProgramWords::UnwrittenEntry> InfoZipFailures::unwrittenEntry(const QString& line) const {
    static const QRegularExpression mapname(InfoZipWords::kMapnameLine);
    static const QRegularExpression method(QStringLiteral("^") + InfoZipWords::kMethodNotSupported +
                                           QLatin1Char('$'));
    // The mapname form is tried first; the method pattern is anchored at both ends, so it only
    // takes a whole line.
    if (const QRegularExpressionMatch match = mapname.match(line); match.hasMatch())
        return UnwrittenEntry{UnwrittenEntry::Reason::unmappableName, match.captured(1)};
    if (const QRegularExpressionMatch match = method.match(line); match.hasMatch())
        return UnwrittenEntry{UnwrittenEntry::Reason::unsupportedMethod, match.captured(1)};
    return std::nullopt;
}

bool InfoZipFailures::namesFullDisk(const QString& searchable, const QString&) const {
    return says(searchable, InfoZipWords::kFullDiskWords);
}

bool InfoZipFailures::namesPasswordProblem(const QString& searchable) const {
    return saysAny(searchable, InfoZipWords::kPasswordWords);
}

bool InfoZipFailures::namesDamage(const QString& searchable, const QString& text) const {
    static const QRegularExpression corrupt(InfoZipWords::kCorruptDirectoryLine);
    // The empty-zipfile and corrupt-directory tests read the raw text line by line; the damage
    // phrases are sought in the lower-cased text.
    return foundNoEntries(text) || hasLine(text, corrupt) || saysAny(searchable, InfoZipWords::kDamageWords);
}

std::optional<QString> InfoZipFailures::missingInput(const QString& text) const {
    static const QRegularExpression missing = ProgramText::wholeLines(InfoZipWords::kNameNotMatched);
    return ProgramText::firstCaptured(text, missing);
}
