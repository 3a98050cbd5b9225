/*
 * Drives unrar for listing, extracting and testing a RAR archive, and turns its results into
 * verdicts. Every call goes through run. run passes the archive through a RarArchiveAlias, feeds
 * the password on standard input, puts the user's names back into the output and then judges it in
 * three steps. A failed encrypted check (judged, encryptedCheckVerdict) costs another listing, and
 * sometimes a test of a second entry, to tell a wrong password from damage. After a successful
 * extraction, requireLinksInside lists the archive again and throws when an extracted link leads
 * out of the destination.
 */
#include "core/engine/unrar/UnrarTool.h"

#include "core/engine/driver/ArchiveLinks.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ArchiveVolumes.h"
#include "core/engine/driver/ListingFields.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/driver/ToolFailureText.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/engine/unrar/RarArchiveAlias.h"
#include "core/engine/unrar/RarNameList.h"
#include "core/engine/unrar/UnrarArguments.h"
#include "core/engine/unrar/UnrarListing.h"
#include "core/engine/unrar/UnrarWords.h"

#include <QList>
#include <QRegularExpression>

namespace {

// A Windows link's target with "/" between folders; one starting with a drive (C:\x) or with a "\"
// (\??\C:\x) is absolute.
QString windowsTarget(QString target) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(target).hasMatch()) return QStringLiteral("/");
    return target.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Every link of the technical listing, in order ("Type: Unix symbolic link", "Target: ../x").
QList<std::pair<QString, QString>> listedLinks(const QString& listing) {
    QList<std::pair<QString, QString>> links;
    for (const UnrarListing::Entry& entry : UnrarListing::read(listing).entries) {
        // Only blocks with a Target field count, and of those only the three link types; any other
        // type with a target is skipped.
        if (entry.target.isNull()) continue;
        if (entry.type == u"Unix symbolic link")
            links.append({entry.name.toString(), entry.target.toString()});
        if (entry.type == u"Windows symbolic link" || entry.type == u"Junction")
            links.append({entry.name.toString(), windowsTarget(entry.target.toString())});
    }
    return links;
}

bool isAmong(const QString& path, const QStringList& entryPaths) {
    // No entry paths means the whole archive was chosen, so every link counts. Otherwise a path
    // counts when it is an entry or lies under one: "a/b" counts for "a", but "ab" does not.
    if (entryPaths.isEmpty()) return true;
    for (const QString& entry : entryPaths) {
        if (path == entry || path.startsWith(entry + QLatin1Char('/'))) return true;
    }
    return false;
}

// The item whose encrypted check failed, as unrar names it: an entry, or the archive for its headers.
std::optional<QString> encryptedCheckFailedOn(const ProcessResult& result) {
    static const QRegularExpression line(UnrarWords::kEncryptedChecksumLine,
                                         QRegularExpression::MultilineOption);
    // Standard error is searched first, then the output, and the item of the first matching line
    // is returned.
    const QRegularExpressionMatch match = line.match(result.error + QLatin1Char('\n') + result.output);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

// The last volume the run opened, as unrar names it.
std::optional<QString> reachedVolume(const ProcessResult& result) {
    static const QRegularExpression line(UnrarWords::kVolumeLine, QRegularExpression::MultilineOption);
    std::optional<QString> reached;
    // Each match overwrites the one before, so the volume printed last wins; no match leaves
    // nothing.
    for (const QRegularExpressionMatch& match : line.globalMatch(result.output)) reached = match.captured(1);
    return reached;
}

// Damage where unrar's encrypted check failed: a volume (printed as a path) named where it was cut
// short, an entry by its name.
ArchiveError damageAt(const QString& failedItem) {
    // A failed item beginning with "/" is a volume's path; when ArchiveVolumes finds no volume cut
    // short, the whole archive is called corrupted.
    if (failedItem.startsWith(QLatin1Char('/')))
        return ArchiveVolumes::cutShort(failedItem).value_or(ArchiveError::corruptedArchive());
    return ToolFailureText::damagedEntry(failedItem);
}

// A run over a set that stopped before its last volume, either without a word or where its words say
// only that the archive is damaged, failed on damage that the set's volumes name.
void judgeReach(ToolRun& run, const QStringList& echoedNames) {
    // A successful run is always checked. A failed run goes on only when its named failure is
    // exactly corruptedArchive; a failed run with no named failure, or with any other one, is left
    // alone.
    if (!run.succeeded()) {
        const std::optional<ArchiveError> named = ToolFailure::namedFailure(run, echoedNames);
        if (!named || *named != ArchiveError::corruptedArchive()) return;
    }
    // judgedFailure takes what ArchiveVolumes::stoppedBeforeLast gives for the last volume unrar
    // opened; a run that printed no volume line keeps its verdict.
    if (const std::optional<QString> reached = reachedVolume(run.result))
        run.judgedFailure = ArchiveVolumes::stoppedBeforeLast(*reached);
}

// The smallest encrypted file of the listing other than the failed item, one listed before it first:
// those come from the volumes read before it.
std::optional<QString> otherEncryptedEntry(const UnrarListing::Listing& listing, const QString& failedItem) {
    std::optional<QString> chosen;
    qint64 chosenSize = 0;
    for (const UnrarListing::Entry& entry : listing.entries) {
        // Once a candidate exists, the failed item's block ends the search, so encrypted files
        // listed before it are preferred; if none came first, the search goes on past it. Example:
        // x (10 bytes), the failed item, y (1 byte) picks x; the failed item, y, z picks the
        // smaller of y and z.
        if (entry.name == failedItem) {
            if (chosen) break;
            continue;
        }
        if (entry.type != u"File" || !UnrarListing::isEncrypted(entry)) continue;
        // A size that does not parse counts as 0, so such a file is taken before any sized one.
        const qint64 size = ListingFields::decimal(entry.size).value_or(0);
        if (!chosen || size < chosenSize) {
            chosen = entry.name.toString();
            chosenSize = size;
        }
    }
    return chosen;
}

}  // namespace

ToolOutcome UnrarTool::classify(const ToolRun& run, const QStringList&) const {
    // A zero status still fails when a volume is named missing, or when judgeReach or
    // encryptedCheckVerdict set a verdict.
    const bool failed = run.result.status != 0 || ToolFailure::missingVolume(run) || run.judgedFailure;
    return failed ? ToolOutcome::failed : ToolOutcome::success;
}

ToolRun UnrarTool::run(const RarArchiveAlias& alias, const QStringList& arguments,
                       const QStringList& echoedNames, const std::optional<QString>& password,
                       const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const {
    // The password goes in as the single standard-input line, which unrar reads under "-p"; the
    // handler sees standard output only.
    ProcessResult result = ProcessRunner::run({.program = m_program,
                                               .arguments = arguments,
                                               .standardInputLine = ArchiveTools::givenPassword(password),
                                               .outputHandler = handler,
                                               .handlerReads = ProcessRunner::HandlerReads::standardOutput},
                                              token);
    // The user's names are put back before judging, so the failure words and echoed names refer to
    // the user's paths rather than the alias's links.
    result.output = alias.restored(result.output);
    result.error = alias.restored(result.error);
    // judgeReach needs the judged run's success and named failure, so it comes after judgedRun and
    // before withVerdict gives the final verdict.
    ToolRun judged = judgedRun(std::move(result), echoedNames);
    judgeReach(judged, echoedNames);
    return withVerdict(std::move(judged), echoedNames);
}

ToolRun UnrarTool::list(const QString& archive, const std::optional<QString>& password,
                        const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const {
    const RarArchiveAlias alias(archive);
    ToolRun listing = run(alias, ArchiveTools::Rar::technicalListArguments(alias.path(), password), {archive},
                          password, token, handler);
    // The listing serves as its own listing here, so a failed encrypted check while listing needs
    // no further listing run.
    if (std::optional<ArchiveError> verdict =
            encryptedCheckVerdict(listing, archive, password, listing, token))
        listing.judgedFailure = verdict;
    return listing;
}

std::optional<ToolRun> UnrarTool::listTechnical(const QString& archive,
                                                const std::optional<QString>& password,
                                                const CancellationToken& token) const {
    return list(archive, password, token, {});
}

ArchiveDriver::Encryption UnrarTool::encryptionIn(const ToolRun& technicalListing) const {
    const UnrarListing::Listing listing = UnrarListing::read(technicalListing.result.output);
    for (const UnrarListing::Entry& entry : listing.entries) {
        // The first encrypted entry is named; failing that, only the archive-wide flag tells, with
        // no entry to name.
        if (UnrarListing::isEncrypted(entry)) return {true, entry.name.toString()};
    }
    return {listing.showsEncryption, std::nullopt};
}

std::optional<ToolRun> UnrarTool::extract(const QString& archive, const QString& destination, int,
                                          const std::optional<QString>& password,
                                          const CancellationToken& token) const {
    const RarArchiveAlias alias(archive);
    const ToolRun extracted =
        judged(run(alias, ArchiveTools::Rar::extractArguments(alias.path(), destination, password),
                   {archive, destination}, password, token),
               archive, password, token);
    // With no entry paths, requireLinksInside checks every link; it runs only after a successful
    // extraction and lists the archive once more.
    if (extracted.succeeded()) requireLinksInside(archive, {}, password, token);
    return extracted;
}

std::optional<ToolRun> UnrarTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                                 const QString& destination,
                                                 const std::optional<QString>& password,
                                                 const CancellationToken& token) const {
    // No entry paths extracts the whole archive.
    if (entryPaths.isEmpty()) return extract(archive, destination, 1, password, token);
    const RarArchiveAlias alias(archive);
    // names is held to the end of this method: its list file must exist during the run, and
    // removeNamesakes needs it afterwards.
    const RarNameList names(entryPaths);
    const ToolRun extracted = judged(
        run(alias,
            ArchiveTools::Rar::extractEntryArguments(alias.path(), names.path(), destination, password),
            {archive, destination}, password, token),
        archive, password, token);
    if (!extracted.succeeded()) return extracted;
    // Namesakes are removed first, then the links of every chosen entry are checked; either step
    // may throw after the files were written.
    names.removeNamesakes(destination);
    requireLinksInside(archive, entryPaths, password, token);
    return extracted;
}

std::optional<ToolRun> UnrarTool::test(const QString& archive, const std::optional<QString>& password,
                                       const QStringList& entryPaths, const CancellationToken& token) const {
    const RarArchiveAlias alias(archive);
    std::optional<RarNameList> names;
    // Without entry paths no list file is made, and testArguments then tests every entry.
    if (!entryPaths.isEmpty()) names.emplace(entryPaths);
    const std::optional<QString> listFile = names ? std::optional<QString>(names->path()) : std::nullopt;
    return judged(run(alias, ArchiveTools::Rar::testArguments(alias.path(), password, listFile), {archive},
                      password, token),
                  archive, password, token);
}

ToolRun UnrarTool::judged(ToolRun run, const QString& archive, const std::optional<QString>& password,
                          const CancellationToken& token) const {
    // Only a failed run that printed an encrypted-check line costs a fresh listing. list may run
    // its own verdict in turn, but encryptedCheckVerdict calls run rather than judged, so no loop
    // forms.
    if (run.succeeded() || !encryptedCheckFailedOn(run.result)) return run;
    if (std::optional<ArchiveError> verdict =
            encryptedCheckVerdict(run, archive, password, list(archive, password, token, {}), token))
        run.judgedFailure = verdict;
    return run;
}

std::optional<ArchiveError> UnrarTool::encryptedCheckVerdict(const ToolRun& run, const QString& archive,
                                                             const std::optional<QString>& password,
                                                             const ToolRun& listing,
                                                             const CancellationToken& token) const {
    const std::optional<QString> failed = encryptedCheckFailedOn(run.result);
    if (!failed) return std::nullopt;
    // When ArchiveTools::givenPassword gives none, any failed encrypted check is a wrong password.
    if (!ArchiveTools::givenPassword(password)) return ArchiveError::wrongPassword();
    // The listing's flags decide in order: a RAR 5 check, then encrypted headers, where an empty
    // listing is a wrong password and any entry is damage, then a test of a second entry.
    const UnrarListing::Listing read = UnrarListing::read(listing.result.output);
    // unrar checked a RAR 5 password before it decrypted anything: a wrong one has words of its own.
    if (read.checksPassword) return damageAt(*failed);
    // Headers that decrypted into entries prove the password.
    if (read.headersEncrypted)
        return read.entries.isEmpty() ? ArchiveError::wrongPassword() : damageAt(*failed);
    // Under plain headers, a wrong password fails every encrypted entry alike: another one tells.
    const std::optional<QString> other = otherEncryptedEntry(read, *failed);
    if (!other) return ArchiveError::wrongPasswordOrDamage();
    const RarArchiveAlias alias(archive);
    // The second entry is tested alone through its own alias and list file. Success proves the
    // password, making the first failure damage; its own failed check means a wrong password; any
    // other failure leaves both open.
    const RarNameList names({*other});
    const ToolRun tested =
        this->run(alias, ArchiveTools::Rar::testArguments(alias.path(), password, names.path()),
                  {archive, *other}, password, token);
    if (tested.succeeded()) return damageAt(*failed);
    if (encryptedCheckFailedOn(tested.result)) return ArchiveError::wrongPassword();
    return ArchiveError::wrongPasswordOrDamage();
}

void UnrarTool::requireLinksInside(const QString& archive, const QStringList& entryPaths,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const {
    const ToolRun listing = list(archive, password, token, {});
    // Without a listing, the check of what reached the disk stays (ExtractionStaging).
    if (!listing.succeeded()) return;
    const QList<std::pair<QString, QString>> links = listedLinks(listing.result.output);
    ArchiveLinks::Links all;
    // Every link goes into all, not only the chosen ones, so leadsOut can take links outside the
    // chosen entries into account when judging a chosen one.
    for (const auto& [path, target] : links) all.insert(path, target);
    for (const auto& [path, target] : links) {
        if (isAmong(path, entryPaths) && ArchiveLinks::leadsOut(path, target, all))
            throw ToolFailureText::linkOutsideDestination(path);
    }
}

ArchiveDriver::Listing UnrarTool::readListing(const ArchiveRef& archive,
                                              const std::optional<QString>& password,
                                              const CancellationToken& token) const {
    const ToolRun run = list(archive.path(), password, token, {});
    // A failed listing returns the run with no rows; otherwise the rows come from that same
    // output.
    if (run.outcome == ToolOutcome::failed) return {run, std::nullopt};
    PreviewListing rows;
    rows.entries = UnrarListing::rows(run.result.output);
    return {run, std::move(rows)};
}
