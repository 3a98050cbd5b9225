/*
 * Recognises GNU tar's own failure lines and falls back to the 7-Zip rules, since 7-Zip's lines
 * appear in tar's standard error when it decodes a compressed TAR's layer. Each override either
 * answers from TarWords' patterns, delegates to decoder(), or combines both with "or". failureAt
 * tries an entry failure first, then tar's input failure, then 7-Zip's forms. foremostFailure
 * looks for tar's substitution warning and pairs it with a later hard-link line to name the entry.
 */
#include "core/engine/gnutar/TarFailures.h"

#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/gnutar/TarWords.h"
#include "core/engine/sevenzip/SevenZipFailures.h"
#include "platform/ToolText.h"

#include <QHash>
#include <QRegularExpression>

using ProgramText::hasLine;
using ProgramText::saysAny;
using ToolFailureLines::shownPath;
using ToolFailureLines::Step;
using ToolFailureLines::SystemFailure;

namespace {

// The 7-Zip rule set, shared by every method here that defers to it.
const SevenZipFailures& decoder() { return SevenZipFailures::words(); }

// A failure of GNU tar reading a TAR, whose names it prints in C quoting (ArchiveTools::Tar): "tar:
// "d/a:b.txt": Cannot open: Invalid argument". An extraction writes its entries by relative names only
// (tar takes a leading "/" off), so an absolute name it could not open is the archive it reads.
std::optional<SystemFailure> readingFailure(const QString& line) {
    static const QRegularExpression failure(TarWords::kEntryFailureLine);
    const QRegularExpressionMatch match = failure.match(line);
    if (!match.hasMatch()) return std::nullopt;
    // Capture 3 holds the system's reason text. A reason with no error number, or a name whose C
    // quoting cannot be undone, leaves the line to the other rules.
    const std::optional<int> reason = SystemErrorText::errorNumberOf(match.captured(3));
    const std::optional<QByteArray> name = ToolText::cUnquoted(match.captured(1).toUtf8());
    if (!reason || !name) return std::nullopt;
    const QString path = ToolText::decode(*name);
    static const QHash<QString, Step> steps{
        {TarWords::kOpenStep, Step::writeFile},
        {TarWords::kMkdirStep, Step::makeFolder},
        // Only root may make a device node; 7-Zip then writes an empty file in its place.
        {TarWords::kMknodStep, Step::makeDevice},
        {TarWords::kSymlinkStep, Step::makeLink},
        {TarWords::kHardLinkStep, Step::makeHardLink},
    };
    // A name starting with "/" is the archive being read. Otherwise capture 2 picks the step, and
    // a step missing from the table gives a value-initialized Step.
    const Step step = path.startsWith(u'/') ? Step::readInput : steps.value(match.captured(2));
    return SystemFailure{step, *reason, {shownPath(path)}};
}

}  // namespace

const TarFailures& TarFailures::words() {
    // Created on the first call and returned by reference from then on.
    static const TarFailures words;
    return words;
}

QString TarFailures::extractingName() const { return QStringLiteral(u"GNU tar 解压工具"); }

QString TarFailures::compressingName() const { return QStringLiteral(u"GNU tar 压缩工具"); }

QString TarFailures::withoutOwnNames(const QString& line) const {
    static const QRegularExpression tarLine(TarWords::kLineStart);
    static const QRegularExpression quotedName(TarWords::kQuotedName);
    // 7-Zip's names are stripped first. Quoted names are removed only when what remains still
    // reads as a tar line, so a 7-Zip line's quotes are left alone.
    QString own = decoder().withoutOwnNames(line);
    if (tarLine.match(own).hasMatch()) own.remove(quotedName);
    return own;
}

QString TarFailures::reason(const QString& line) const { return decoder().reason(line); }

std::optional<SystemFailure> TarFailures::failureAt(const ToolFailureLines::Lines& lines,
                                                    qsizetype& consumed) const {
    static const QRegularExpression tar(TarWords::kInputFailureLine);
    // Only lines.at(0) is examined by tar's two forms, and neither touches consumed; that is left
    // to 7-Zip's rule.
    if (std::optional<SystemFailure> failure = readingFailure(lines.at(0))) return failure;
    if (const QRegularExpressionMatch match = tar.match(lines.at(0)); match.hasMatch()) {
        // A reason with no known error number lets the line fall through to 7-Zip.
        if (const std::optional<int> reason = SystemErrorText::errorNumberOf(match.captured(2)))
            return SystemFailure{Step::readInput, *reason, {shownPath(match.captured(1))}};
    }
    return decoder().failureAt(lines, consumed);
}

std::optional<ArchiveError> TarFailures::foremostFailure(const QString& text) const {
    static const QRegularExpression substituted(TarWords::kSubstitutedLine,
                                                QRegularExpression::MultilineOption);
    // With MultilineOption, any ^ or $ in the pattern matches at each line of the whole text.
    const QRegularExpressionMatch match = substituted.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // An empty member name is reported before any hard-link line is looked for.
    if (match.captured(1) == TarWords::kEmptyMemberName) return ToolFailureText::entryWithoutName();
    static const QRegularExpression link(QLatin1String("\\n") + TarWords::kHardLinkToLine);
    // The hard-link line is searched for only after the end of the substitution match and must
    // follow a newline, so it lies on a later line.
    const QRegularExpressionMatch named = link.match(text, match.capturedEnd());
    const std::optional<QByteArray> name =
        named.hasMatch() ? ToolText::cUnquoted(named.captured(1).toUtf8()) : std::nullopt;
    // When no such line follows, or its name cannot be unquoted, the error is still a hard link
    // without a target, left unnamed.
    if (!name) return ToolFailureText::hardLinkWithoutTarget(std::nullopt);
    return ToolFailureText::hardLinkWithoutTarget(shownPath(ToolText::decode(*name)));
}

bool TarFailures::namesFullDisk(const QString& searchable, const QString& text) const {
    static const QRegularExpression shortWrite(TarWords::kShortWriteLine);
    // A full disk is named by 7-Zip's words or by tar's own short-write line.
    return decoder().namesFullDisk(searchable, text) || hasLine(text, shortWrite);
}

bool TarFailures::namesOutOfMemory(const QString& searchable) const {
    return decoder().namesOutOfMemory(searchable);
}

bool TarFailures::namesDamage(const QString& searchable, const QString& text) const {
    static const QRegularExpression decoderFailed(TarWords::kChildFailedLine);
    // Any one of three signs counts: 7-Zip's damage words, tar's own damage words in searchable,
    // or a line saying the child decoder failed.
    return decoder().namesDamage(searchable, text) || saysAny(searchable, TarWords::kDamageWords) ||
           hasLine(text, decoderFailed);
}

std::optional<ArchiveError> TarFailures::unwritableEntry(const QString& text) const {
    return decoder().unwritableEntry(text);
}

std::optional<QString> TarFailures::missingInput(const QString& text) const {
    // Only tar's wording is tried here; 7-Zip is not consulted.
    static const QRegularExpression missing = ProgramText::wholeLines(TarWords::kMissingInput);
    return ProgramText::firstCaptured(text, missing);
}
