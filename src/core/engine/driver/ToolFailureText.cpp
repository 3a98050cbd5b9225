/*
 * Words tool failures in Chinese. lineReports walks the combined output once, reading at each line
 * either a failed system call (over as many lines as the program's words use) or an entry that
 * could not be written, and errorLine keeps the first report. withErrorLine and endedSentence
 * attach that line or the fact of a signal to a fixed sentence, whose tool name comes from
 * extractingToolFailed or compressingToolFailed. The ArchiveError factories at the end are fixed
 * sentences for link and entry problems that callers find themselves, not in tool output.
 */
#include "core/engine/driver/ToolFailureText.h"

#include "core/engine/driver/ProgramWords.h"

namespace ToolFailureText {

namespace {

using ToolFailureLines::shownPath;
using ToolFailureLines::SystemFailure;

// What the tool tried, in words; empty for a step it did not name.
QString stepWords(ToolFailureLines::Step step) {
    using ToolFailureLines::Step;
    // Unnamed gives no words, so a failure text may begin with the path or the reason alone.
    switch (step) {
        case Step::writeFile:
            return QStringLiteral(u"无法写入");
        case Step::makeFolder:
            return QStringLiteral(u"无法创建文件夹");
        case Step::makeLink:
            return QStringLiteral(u"无法创建链接");
        case Step::makeHardLink:
            return QStringLiteral(u"无法创建硬链接");
        case Step::makeDevice:
            return QStringLiteral(u"无法创建设备文件");
        case Step::readInput:
            return QStringLiteral(u"无法读取");
        case Step::setModes:
            return QStringLiteral(u"无法设置文件属性");
        case Step::unnamed:
            break;
    }
    return {};
}

// "无法写入“a/b.txt”：文件名太长": what failed on which entry, and why, in Chinese.
QString systemFailureText(const SystemFailure& failure) {
    QString subject = stepWords(failure.step);
    // Example: writeFile with paths {"a.txt"} gives 无法写入“a.txt”; an empty first path adds no
    // quotes.
    if (!failure.paths.isEmpty() && !failure.paths.first().isEmpty())
        subject += QStringLiteral(u"“") + failure.paths.first() + QStringLiteral(u"”");
    QString reason;
    // This test comes first: EINVAL on writeFile gets the fixed name sentence, not the system's
    // reason.
    if (ToolFailureLines::isUnholdableName(failure))
        reason = QStringLiteral(u"目标位置不能使用这个名称");
    else if (failure.errorNumber != 0)
        reason = SystemErrorText::reason(failure.errorNumber, ToolFailureLines::accessOf(failure));
    // With no step words, no path and no reason, the text is empty.
    if (reason.isEmpty()) return subject;
    // Subject and reason are joined by a full-width colon.
    return subject.isEmpty() ? reason : subject + QStringLiteral(u"：") + reason;
}

// A line that names an entry and what kept it from being written, in the forms of the program that ran
// (ProgramWords::unwrittenEntry; none for the ZIP reader): a name it could not turn into a file name, a
// method it lacks.
std::optional<QString> entryFailureText(const QString& line, const ProgramWords* words) {
    const std::optional<ProgramWords::UnwrittenEntry> entry =
        words ? words->unwrittenEntry(line) : std::nullopt;
    if (!entry) return std::nullopt;
    // Tested before trimming; shownPath trims the name itself.
    if (entry->reason == ProgramWords::UnwrittenEntry::Reason::unsupportedMethod)
        return QStringLiteral(u"无法解压“") + shownPath(entry->name) +
               QStringLiteral(u"”：不支持它的压缩方法");
    const QString name = entry->name.trimmed();
    // An entry with no name has no path to quote, so it gets a sentence of its own.
    if (name.isEmpty()) return QStringLiteral(u"压缩包中有名称为空的条目，无法写入");
    return QStringLiteral(u"无法写入“") + shownPath(name) + QStringLiteral(u"”：这个名称不能用作文件名");
}

// How the sentences of a tool's failure end.
const QString kToolFailed = QStringLiteral(u"返回错误。");

// sentence with detail set before its full stop.
QString withDetail(const QString& sentence, const QString& detail) {
    // Example: "A。" with detail "x" gives "A（x）。"; a sentence without 。 gains one.
    const QString opening = sentence.endsWith(u'。') ? sentence.chopped(1) : sentence;
    return opening + QStringLiteral(u"（") + detail + QStringLiteral(u"）。");
}

// kind is "链接" or "硬链接".
ArchiveError unwrittenLink(const QString& kind, const QString& linkPath, const QString& reason) {
    return ArchiveError::extractFailed(QStringLiteral(u"压缩包中的") + kind + QStringLiteral(u"“") +
                                       linkPath + QStringLiteral(u"”") + reason +
                                       QStringLiteral(u"，已停止解压。"));
}

}  // namespace

QString withErrorLine(const QString& sentence, const ToolRun& run) {
    // A run ended by a signal never shows an error line, even if its output held one.
    const std::optional<QString> line = run.result.signal ? std::nullopt : errorLine(run);
    // With no line, the sentence is unchanged unless a signal ended the run.
    if (!line) return endedSentence(sentence, run.result);
    return withDetail(sentence, *line);
}

QString endedSentence(const QString& sentence, const ProcessResult& result) {
    if (!result.signal) return sentence;
    // Only a sentence ending in kToolFailed has its ending swapped; any other keeps its wording
    // and gains the termination as detail.
    if (sentence.endsWith(kToolFailed))
        return sentence.chopped(kToolFailed.size()) + QStringLiteral(u"意外终止。");
    return withDetail(sentence, QStringLiteral(u"外部工具意外终止"));
}

QString extractingToolFailed(const ToolRun& run) {
    // A default ProgramWords supplies the name when the run carries no words.
    return (run.words ? run.words->extractingName() : ProgramWords().extractingName()) + kToolFailed;
}

QString compressingToolFailed(const ToolRun& run) {
    return (run.words ? run.words->compressingName() : ProgramWords().compressingName()) + kToolFailed;
}

std::optional<QString> errorLine(const ToolRun& run) {
    const QList<LineReport> reports = lineReports(run);
    if (reports.isEmpty()) return std::nullopt;
    // System failures and entry failures compete equally: the first one printed wins.
    return reports.first().text;
}

QList<LineReport> lineReports(const ToolRun& run) {
    QList<LineReport> reports;
    const QStringList lines = ToolFailureLines::combinedText(run).split(QLatin1Char('\n'));
    // index moves by consumed, which failureAt sets to 1 and the program's words may raise to skip
    // a report's continuation lines.
    for (qsizetype index = 0, consumed = 1; index < lines.size(); index += consumed) {
        if (const std::optional<SystemFailure> failure =
                ToolFailureLines::failureAt(lines, index, consumed, run.words)) {
            // An unset mode still uses its lines but is never reported, so it cannot become the
            // error line.
            if (!ToolFailureLines::isUnsetMode(*failure))
                reports.append({failure, systemFailureText(*failure)});
        } else if (const std::optional<QString> entry = entryFailureText(lines[index].trimmed(), run.words)) {
            reports.append({std::nullopt, *entry});
        }
    }
    return reports;
}

ArchiveError linkOutsideDestination(const QString& linkPath) {
    return ArchiveError::extractFailed(QStringLiteral(u"压缩包中的链接“") + linkPath +
                                       QStringLiteral(u"”指向解压位置之外，已停止解压。"));
}

ArchiveError linkViaOtherLink(const QString& linkPath) {
    return ArchiveError::extractFailed(
        QStringLiteral(u"压缩包中的链接“") + linkPath +
        QStringLiteral(u"”经由其他链接指向目标，无法确认它留在解压位置之内，已停止解压。"));
}

ArchiveError linkOverwritten(bool hard, const QString& linkPath) {
    // Only the kind word differs between a link and a hard link.
    return unwrittenLink(hard ? QStringLiteral(u"硬链接") : QStringLiteral(u"链接"), linkPath,
                         QStringLiteral(u"与同名条目冲突，无法创建"));
}

ArchiveError hardLinkTargetMissing(const QString& linkPath, const QString& targetPath) {
    return unwrittenLink(QStringLiteral(u"硬链接"), linkPath,
                         QStringLiteral(u"指向的“") + targetPath + QStringLiteral(u"”不存在"));
}

ArchiveError entryUnderLinkOrFile(const QString& entryPath) {
    return ArchiveError::extractFailed(QStringLiteral(u"压缩包中的“") + entryPath +
                                       QStringLiteral(u"”位于链接或文件之下，无法经由它写入，已停止解压。"));
}

ArchiveError entryWithoutName() {
    // Missing names and failed checks are corruptedEntry errors; the link and placement sentences
    // above are extractFailed.
    return ArchiveError::corruptedEntry(QStringLiteral(u"压缩包已损坏：其中有一个没有名称的条目。"));
}

ArchiveError hardLinkWithoutTarget(const std::optional<QString>& linkPath) {
    // When the tool named no link, a sentence without a path is used.
    if (!linkPath)
        return ArchiveError::corruptedEntry(QStringLiteral(u"压缩包已损坏：其中有一个没有目标的硬链接。"));
    return ArchiveError::corruptedEntry(QStringLiteral(u"压缩包已损坏：硬链接“") + *linkPath +
                                        QStringLiteral(u"”没有目标。"));
}

ArchiveError damagedEntry(const QString& entryPath) {
    return ArchiveError::corruptedEntry(QStringLiteral(u"压缩包已损坏：文件“") + entryPath +
                                        QStringLiteral(u"”校验失败。"));
}

}  // namespace ToolFailureText
