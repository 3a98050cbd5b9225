#include "core/engine/sevenzip/SevenZipFailures.h"

#include "core/engine/driver/ArchiveLinks.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/sevenzip/SevenZipWords.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>

using ProgramText::says;
using ProgramText::saysAny;
using ToolFailureLines::shownPath;
using ToolFailureLines::Step;
using ToolFailureLines::SystemFailure;

namespace {

// The step 7-Zip names in its words ("Cannot open output file").
Step sevenZipStep(const QString& words) {
    static const QHash<QString, Step> steps{
        {SevenZipWords::kOpenOutputStep, Step::writeFile},
        {SevenZipWords::kCreateFolderStep, Step::makeFolder},
        {SevenZipWords::kCreateOutputDirectoryStep, Step::makeFolder},
        {SevenZipWords::kCreateSymbolicLinkStep, Step::makeLink},
        {SevenZipWords::kCreateHardLinkStep, Step::makeHardLink},
        {SevenZipWords::kOpenInputStep, Step::readInput},
        {SevenZipWords::kSetFileAttribute, Step::setModes},
    };
    return steps.value(words, Step::unnamed);
}

// It could not open the file as an archive: an extraction says "Can't open as archive", a listing and the
// line after "ERROR: <archive>" "Cannot open the file as [zip] archive".
bool saysCannotOpen(const QString& searchable) {
    return saysAny(searchable, SevenZipWords::kCannotOpenWords);
}

}  // namespace

const SevenZipFailures& SevenZipFailures::words() {
    static const SevenZipFailures words;
    return words;
}

QString SevenZipFailures::extractingName() const { return QStringLiteral(u"7-Zip 解压工具"); }

QString SevenZipFailures::compressingName() const { return QStringLiteral(u"7-Zip 压缩工具"); }

std::optional<SystemFailure> SevenZipFailures::systemFailure(const QString& line) {
    static const QRegularExpression failure(
        QStringLiteral("^(.*?(?:ERROR|WARNING): )?(?:(.+?) : )?errno=(\\d+) : [^:]*?(?: : (.+))?$"));
    // A listing names the archive it could not open: "ERROR: a.7z : opening : errno=13 : Permission denied".
    static const QRegularExpression opening(QStringLiteral("^(.+) : opening$"));
    const QRegularExpressionMatch match = failure.match(line.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    const QString words = match.captured(2);
    SystemFailure parsed{sevenZipStep(words), match.captured(3).toInt(), {}};
    if (match.hasCaptured(4)) {
        for (const QString& path : match.captured(4).split(QStringLiteral(" : ")))
            parsed.paths << shownPath(path);
    }
    if (const QRegularExpressionMatch listed = opening.match(words); listed.hasMatch()) {
        parsed = {Step::readInput, parsed.errorNumber, {shownPath(listed.captured(1))}};
    } else if (!match.hasCaptured(1) && parsed.paths.isEmpty() && !words.isEmpty()) {
        // Compression's list of inputs it could not read names the input first: "a/secret.txt : errno=13 :
        // Permission denied".
        QString input = words;
        if (input.endsWith(QLatin1Char('/'))) input.chop(1);  // a folder is printed with its slash
        parsed = {Step::readInput, parsed.errorNumber, {shownPath(input)}};
    }
    return parsed;
}

bool SevenZipFailures::isUnsetMode(const QString& line) {
    const std::optional<SystemFailure> failure = systemFailure(line);
    return failure && ToolFailureLines::isUnsetMode(*failure);
}

QString SevenZipFailures::withoutCommentBlock(const QString& output) {
    qsizetype start = output.indexOf(SevenZipWords::kCommentBlockStart);
    while (start > 0 && output[start - 1] != u'\n')
        start = output.indexOf(SevenZipWords::kCommentBlockStart, start + 1);
    if (start < 0) return output;
    const qsizetype end = output.lastIndexOf(SevenZipWords::kCommentBlockEnd);
    // A run stopped inside the comment printed no end.
    const qsizetype after = end < start ? output.size() : end + SevenZipWords::kCommentBlockEnd.size();
    return output.left(start) + output.mid(after);
}

QString SevenZipFailures::withoutComments(const QString& output) {
    static const QRegularExpression line(SevenZipWords::kCommentLine, QRegularExpression::MultilineOption);
    return withoutCommentBlock(output).remove(line);
}

bool SevenZipFailures::cannotHandle(const ToolRun& run, const QStringList& echoedNames) {
    const QString text = ToolFailure::searchableText(run, echoedNames);
    return saysCannotOpen(text) || says(text, SevenZipWords::kUnsupportedMethodWords);
}

std::optional<ArchiveError> SevenZipFailures::refusedLink(const QString& combinedText) {
    // "ERROR: Dangerous link path was ignored : up : ../../etc/hostname"; "ERROR: Dangerous link via
    // another link was ignored : vialink : dirlink/f.txt", each on a line of its own (an entry's name
    // elsewhere may hold the words). 7-Zip says the first of links that stay inside too ("d/up -> .."):
    // a link whose own target leads out is named first, then one 7-Zip says leads out, as leading out.
    static const QRegularExpression refused(SevenZipWords::kDangerousLinkLine,
                                            QRegularExpression::MultilineOption);
    std::optional<QString> outside;
    std::optional<QString> chain;
    for (QRegularExpressionMatchIterator it = refused.globalMatch(combinedText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString link = match.captured(2);
        if (ArchiveLinks::leadsOut(link, match.captured(3)))
            return ToolFailureText::linkOutsideDestination(link);
        std::optional<QString>& named = match.captured(1) == QLatin1String("path") ? outside : chain;
        if (!named) named = link;
    }
    if (outside) return ToolFailureText::linkOutsideDestination(*outside);
    if (!chain) return std::nullopt;
    return ToolFailureText::linkViaOtherLink(*chain);
}

QString SevenZipFailures::ownOutput(const QString& output) const { return withoutComments(output); }

QString SevenZipFailures::withoutOwnNames(const QString& line) const {
    return QString(line).remove(SevenZipWords::kPasswordPrompt);
}

QString SevenZipFailures::reason(const QString& line) const {
    static const QRegularExpression failure(QStringLiteral("^(\\s*(?:System )?(?:ERROR|WARNING): )(.*)$"));
    const QRegularExpressionMatch match = failure.match(line);
    if (!match.hasMatch()) return line;
    const QStringList fields = match.captured(2).split(QStringLiteral(" : "));
    qsizetype at = 0;
    while (at < fields.size() && fields[at].trimmed().isEmpty()) ++at;
    QString reason = fields.value(at).trimmed();
    for (qsizetype field = at; field < fields.size(); ++field) {
        if (!fields[field].startsWith(QLatin1String("errno="))) continue;
        if (field > at) reason += QStringLiteral(" : ") + fields[field];
        reason += QStringLiteral(" : ") + fields.value(field + 1);
        break;
    }
    return match.captured(1) + reason;
}

std::optional<SystemFailure> SevenZipFailures::failureAt(const ToolFailureLines::Lines& lines,
                                                         qsizetype& consumed) const {
    static const QRegularExpression sevenZipOpen(QStringLiteral("^ERROR: (.+)$"));
    if (std::optional<SystemFailure> failure = systemFailure(lines.at(0))) return failure;
    if (lines.at(0) == SevenZipWords::kFileIsReadOnly && !lines.at(1).isEmpty()) {
        consumed = 2;
        return SystemFailure{Step::writeFile, EACCES, {shownPath(lines.at(1))}};
    }
    if (const QRegularExpressionMatch match = sevenZipOpen.match(lines.at(0));
        match.hasMatch() && lines.at(1) == SevenZipWords::kCannotOpenAsArchiveLine) {
        const qsizetype numbered = lines.at(2).isEmpty() ? 3 : 2;
        const std::optional<SystemFailure> failure = systemFailure(lines.at(numbered));
        if (!failure || failure->step != Step::unnamed) return std::nullopt;
        consumed = numbered + 1;
        return SystemFailure{Step::readInput, failure->errorNumber, {shownPath(match.captured(1))}};
    }
    return std::nullopt;
}

std::optional<ProgramWords::UnwrittenEntry> SevenZipFailures::unwrittenEntry(const QString& line) const {
    static const QRegularExpression method(QStringLiteral("^") + SevenZipWords::kUnsupportedMethodLine +
                                           QLatin1Char('$'));
    const QRegularExpressionMatch match = method.match(line);
    if (!match.hasMatch()) return std::nullopt;
    return UnwrittenEntry{UnwrittenEntry::Reason::unsupportedMethod, match.captured(1)};
}

std::optional<ArchiveError> SevenZipFailures::foremostFailure(const QString& text) const {
    return refusedLink(text);
}

std::optional<QString> SevenZipFailures::missingVolume(const QString& text) const {
    // "Missing volume : a.z01" on a line of its own, or as a listing's "ERROR = Missing volume : a.z01";
    // never inside another line, where an entry's name is echoed.
    static const QRegularExpression missing(
        QStringLiteral("^(?:") + SevenZipWords::kMissingVolume + QStringLiteral(")(.+)$"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = missing.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return QFileInfo(match.captured(1).trimmed()).fileName();
}

bool SevenZipFailures::namesFullDisk(const QString& searchable, const QString&) const {
    return says(searchable, SevenZipWords::kFullDiskWords);
}

bool SevenZipFailures::namesOutOfMemory(const QString& searchable) const {
    return says(searchable, SevenZipWords::kOutOfMemoryWords);
}

bool SevenZipFailures::namesPasswordProblem(const QString& searchable) const {
    return saysAny(searchable, SevenZipWords::kPasswordWords);
}

bool SevenZipFailures::endsEarly(const QString& searchable) const {
    return says(searchable, SevenZipWords::kUnexpectedEndWords);
}

bool SevenZipFailures::cannotOpen(const QString& searchable) const {
    return says(searchable, SevenZipWords::kNotArchiveWords) || saysCannotOpen(searchable);
}

bool SevenZipFailures::namesDamage(const QString& searchable, const QString&) const {
    return saysAny(searchable, SevenZipWords::kDamageWords) ||
           says(searchable, SevenZipWords::kUnexpectedEndWords);
}

bool SevenZipFailures::failsDataCheck(const QString& searchable) const {
    return saysAny(searchable, SevenZipWords::kDataCheckWords);
}

std::optional<ArchiveError> SevenZipFailures::unwritableEntry(const QString& text) const {
    // 7-Zip makes a link last, from a placeholder file that a later entry of its name overwrote; the
    // line after names which kind of link it could not make.
    static const QRegularExpression overwritten(SevenZipWords::kOverwrittenLink);
    if (const QRegularExpressionMatch match = overwritten.match(text); match.hasMatch()) {
        return ToolFailureText::linkOverwritten(match.captured(2) == QLatin1String("hard"),
                                                shownPath(match.captured(1)));
    }
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const std::optional<SystemFailure> failure = systemFailure(line);
        if (!failure || failure->paths.isEmpty()) continue;
        const QString& path = failure->paths.first();
        if (failure->step == Step::makeHardLink && failure->errorNumber == ENOENT &&
            failure->paths.size() == 2)
            return ToolFailureText::hardLinkTargetMissing(path, failure->paths.last());
        // Something on the entry's way is not a folder: a link (7-Zip writes through none) or a file.
        if (failure->errorNumber == ENOTDIR &&
            (failure->step == Step::writeFile || failure->step == Step::makeFolder))
            return ToolFailureText::entryUnderLinkOrFile(path);
    }
    return std::nullopt;
}

std::optional<QString> SevenZipFailures::missingInput(const QString& text) const {
    static const QRegularExpression missing = ProgramText::wholeLines(SevenZipWords::kMissingInput);
    return ProgramText::firstCaptured(text, missing);
}
