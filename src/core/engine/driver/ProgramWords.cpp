/*
 * The defaults of a program's words: both names are "外部工具", each text step hands its line back
 * unchanged, and every failure question answers nothing or false, so only the system's words
 * decide. ProgramText holds the matching helpers the overrides share: whole-word search,
 * whole-line patterns and their first capture.
 */
#include "core/engine/driver/ProgramWords.h"

#include <QStringView>

QString ProgramWords::extractingName() const { return QStringLiteral(u"外部工具"); }

QString ProgramWords::compressingName() const { return QStringLiteral(u"外部工具"); }

QString ProgramWords::ownOutput(const QString& output) const { return output; }

QString ProgramWords::withoutOwnNames(const QString& line) const { return line; }

QString ProgramWords::reason(const QString& line) const { return line; }

// consumed is left as the caller set it.
std::optional<ToolFailureLines::SystemFailure> ProgramWords::failureAt(const ToolFailureLines::Lines&,
                                                                       qsizetype&) const {
    return std::nullopt;
}

std::optional<ProgramWords::UnwrittenEntry> ProgramWords::unwrittenEntry(const QString&) const {
    return std::nullopt;
}

std::optional<ArchiveError> ProgramWords::foremostFailure(const QString&) const { return std::nullopt; }

std::optional<QString> ProgramWords::missingVolume(const QString&) const { return std::nullopt; }

bool ProgramWords::namesFullDisk(const QString&, const QString&) const { return false; }

bool ProgramWords::namesOutOfMemory(const QString&) const { return false; }

bool ProgramWords::namesPasswordProblem(const QString&) const { return false; }

bool ProgramWords::lacksMethod(const QString&) const { return false; }

bool ProgramWords::endsEarly(const QString&) const { return false; }

bool ProgramWords::cannotOpen(const QString&) const { return false; }

bool ProgramWords::namesDamage(const QString&, const QString&) const { return false; }

bool ProgramWords::failsDataCheck(const QString&) const { return false; }

std::optional<ArchiveError> ProgramWords::unwritableEntry(const QString&) const { return std::nullopt; }

bool ProgramWords::namesNothingToWrite(const QString&) const { return false; }

std::optional<QString> ProgramWords::missingInput(const QString&) const { return std::nullopt; }

namespace ProgramText {

// Case-sensitive, so callers pass lowered text; an occurrence counts only when no letter, digit or
// "_" stands on either side: "pass" in "password" fails on the "w".
bool says(const QString& text, QLatin1String words) {
    const auto isWordCharacter = [&text](qsizetype index) {
        return index >= 0 && index < text.size() && (text[index].isLetterOrNumber() || text[index] == u'_');
    };
    // Every occurrence is tried, from one past the last, overlapping ones included.
    for (qsizetype at = text.indexOf(words); at >= 0; at = text.indexOf(words, at + 1)) {
        if (!isWordCharacter(at - 1) && !isWordCharacter(at + words.size())) return true;
    }
    return false;
}

bool hasLine(const QString& text, const QRegularExpression& line) {
    // Each line is trimmed first, so a wholeLines pattern's ^ and $ meet its first and last
    // non-space characters.
    for (const QStringView each : QStringView(text).split(u'\n')) {
        if (line.match(each.trimmed()).hasMatch()) return true;
    }
    return false;
}

// The group keeps an alternation inside the anchors: "a|b" becomes "^(?:a|b)$"; the multiline
// option lets them match at each line of a longer text.
QRegularExpression wholeLines(QLatin1String pattern) {
    return QRegularExpression(QStringLiteral("^(?:") + pattern + QStringLiteral(")$"),
                              QRegularExpression::MultilineOption);
}

std::optional<QString> firstCaptured(const QString& text, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

}  // namespace ProgramText
