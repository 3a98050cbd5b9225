#include "core/engine/unrar/UnrarFailures.h"

#include "core/engine/unrar/UnrarWords.h"

#include <QFileInfo>
#include <QRegularExpression>

using ProgramText::hasLine;
using ProgramText::says;
using ProgramText::saysAny;
using ToolFailureLines::shownPath;
using ToolFailureLines::Step;
using ToolFailureLines::SystemFailure;

const UnrarFailures& UnrarFailures::words() {
    static const UnrarFailures words;
    return words;
}

QString UnrarFailures::extractingName() const { return QStringLiteral(u"unrar 解压工具"); }

QString UnrarFailures::withoutOwnNames(const QString& line) const {
    return QString(line).remove(UnrarWords::kPasswordPrompt);
}

QString UnrarFailures::reason(const QString& line) const {
    static const QRegularExpression leading(QStringLiteral(
        "^(\\s*(?:Extracting from|Extracting|Creating|Skipping|Incorrect password for))\\s.*$"));
    if (const QRegularExpressionMatch match = leading.match(line); match.hasMatch()) return match.captured(1);
    const qsizetype words = line.lastIndexOf(QLatin1String(" - "));
    return words > 0 ? line.mid(words + 1) : line;
}

std::optional<SystemFailure> UnrarFailures::failureAt(const ToolFailureLines::Lines& lines,
                                                      qsizetype& consumed) const {
    static const QRegularExpression unrar(UnrarWords::kCannotOpenOrCreateLine);
    const QRegularExpressionMatch match = unrar.match(lines.at(0));
    if (!match.hasMatch()) return std::nullopt;
    const bool creating = match.captured(1) == QLatin1String("create");
    const std::optional<int> reason = lines.reasonAt(1);
    // "Cannot open" begins its other sentences too; only with the system's words is it a failed call.
    if (!reason && !creating) return std::nullopt;
    consumed = reason ? 2 : 1;
    return SystemFailure{
        creating ? Step::writeFile : Step::readInput, reason.value_or(0), {shownPath(match.captured(2))}};
}

std::optional<ProgramWords::UnwrittenEntry> UnrarFailures::unwrittenEntry(const QString& line) const {
    static const QRegularExpression method(QStringLiteral("^") + UnrarWords::kUnknownMethod +
                                           QStringLiteral("(.+)$"));
    const QRegularExpressionMatch match = method.match(line);
    if (!match.hasMatch()) return std::nullopt;
    return UnwrittenEntry{UnwrittenEntry::Reason::unsupportedMethod, match.captured(1)};
}

std::optional<QString> UnrarFailures::missingVolume(const QString& text) const {
    // "Cannot find volume /folder/a.part2.rar" on a line of its own, never inside another line, where an
    // entry's name is echoed ("Incorrect password for Cannot find volume x.txt").
    static const QRegularExpression missing(
        QStringLiteral("^(?:") + UnrarWords::kMissingVolume + QStringLiteral(")(.+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = missing.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return QFileInfo(match.captured(1).trimmed()).fileName();
}

bool UnrarFailures::namesFullDisk(const QString& searchable, const QString&) const {
    return says(searchable, UnrarWords::kFullDiskWords);
}

bool UnrarFailures::namesPasswordProblem(const QString& searchable) const {
    return saysAny(searchable, UnrarWords::kPasswordWords);
}

bool UnrarFailures::lacksMethod(const QString& text) const {
    // "Unknown method in <entry>", "You may need a newer version of RAR.": the entry is named as 7-Zip's
    // and unzip's are (its unwrittenEntry), never as damage.
    static const QRegularExpression unknown(QLatin1Char('^') + UnrarWords::kUnknownMethod +
                                            QLatin1String(".+$"));
    return hasLine(text, unknown);
}

bool UnrarFailures::namesDamage(const QString& searchable, const QString& text) const {
    // "Corrupt header is found", "Main archive header is corrupt", "<entry> - the file header is corrupt".
    static const QRegularExpression corrupt(UnrarWords::kCorruptHeaderLine);
    return hasLine(text, corrupt) || saysAny(searchable, UnrarWords::kDamageWords);
}

bool UnrarFailures::namesNothingToWrite(const QString& text) const {
    static const QRegularExpression noFiles(UnrarWords::kNoFilesLine);
    return hasLine(text, noFiles);
}
