#include "core/engine/unrar/UnrarTool.h"

#include "core/engine/ArchiveTools.h"
#include "core/engine/driver/ArchiveLinks.h"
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
        if (entry.target.isNull()) continue;
        if (entry.type == u"Unix symbolic link")
            links.append({entry.name.toString(), entry.target.toString()});
        if (entry.type == u"Windows symbolic link" || entry.type == u"Junction")
            links.append({entry.name.toString(), windowsTarget(entry.target.toString())});
    }
    return links;
}

bool isAmong(const QString& path, const QStringList& entryPaths) {
    if (entryPaths.isEmpty()) return true;
    for (const QString& entry : entryPaths) {
        if (path == entry || path.startsWith(entry + QLatin1Char('/'))) return true;
    }
    return false;
}

// unrar exits with 6 where it cannot open a file.
constexpr int kOpenError = 6;

// The item whose encrypted check failed, as unrar names it: an entry, or the archive for its headers.
std::optional<QString> encryptedCheckFailedOn(const ProcessResult& result) {
    static const QRegularExpression line(UnrarWords::kEncryptedChecksumLine,
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(result.error + QLatin1Char('\n') + result.output);
    return match.hasMatch() ? std::optional<QString>(match.captured(1)) : std::nullopt;
}

// A failed encrypted check is a password problem where the listing (made with the same password) shows
// that a password decides and none was proven: encrypted headers it did not open, or the entry named
// encrypted in an archive whose headers are plain. Encrypted headers that opened prove the password:
// then the entry is damaged.
void markPasswordProblem(ProcessResult& result, const ProcessResult& listing) {
    const std::optional<QString> failed = encryptedCheckFailedOn(result);
    if (!failed) return;
    const UnrarListing::Listing read = UnrarListing::read(listing.output);
    if (read.headersEncrypted) {
        result.failedOnPassword = listing.status != 0;
        return;
    }
    for (const UnrarListing::Entry& entry : read.entries) {
        if (entry.name == *failed && UnrarListing::isEncrypted(entry)) result.failedOnPassword = true;
    }
}

}  // namespace

ToolOutcome UnrarTool::classify(const ProcessResult& result, const QStringList&) const {
    return result.status == 0 ? ToolOutcome::success : ToolOutcome::failed;
}

ProcessResult UnrarTool::run(const QString& archive, const QString& alias, const QStringList& arguments,
                             const std::optional<QString>& password, const CancellationToken& token,
                             const ProcessRunner::OutputHandler& handler) const {
    ProcessResult result = ProcessRunner::run(
        m_program, arguments, std::nullopt, handler, token, ArchiveTools::givenPassword(password),
        ProcessRunner::InputChannel::pipe, ProcessRunner::HandlerReads::standardOutput);
    result.program = ToolProgram::unrar;
    if (alias != archive) {
        result.output.replace(alias, archive);
        result.error.replace(alias, archive);
    }
    return result;
}

ProcessResult UnrarTool::list(const QString& archive, const std::optional<QString>& password,
                              const CancellationToken& token,
                              const ProcessRunner::OutputHandler& handler) const {
    const RarArchiveAlias alias(archive);
    ProcessResult result =
        run(archive, alias.path(), ArchiveTools::Rar::technicalListArguments(alias.path(), password),
            password, token, handler);
    // lt ends with 0 where a volume of the set is missing, saying so on standard error alone: the
    // listing lacks that volume's entries.
    if (result.status == 0 && ToolFailure::missingVolume(result)) result.status = kOpenError;
    markPasswordProblem(result, result);
    return result;
}

std::optional<ProcessResult> UnrarTool::listTechnical(const QString& archive,
                                                      const std::optional<QString>& password,
                                                      const CancellationToken& token) const {
    return list(archive, password, token, {});
}

ArchiveDriver::Encryption UnrarTool::encryptionIn(const ProcessResult& technicalListing) const {
    const UnrarListing::Listing listing = UnrarListing::read(technicalListing.output);
    for (const UnrarListing::Entry& entry : listing.entries) {
        if (UnrarListing::isEncrypted(entry)) return {true, entry.name.toString()};
    }
    return {listing.showsEncryption, std::nullopt};
}

ProcessResult UnrarTool::extract(const QString& archive, const QString& destination, int,
                                 const std::optional<QString>& password,
                                 const CancellationToken& token) const {
    const RarArchiveAlias alias(archive);
    const ProcessResult result = judged(
        run(archive, alias.path(), ArchiveTools::Rar::extractArguments(alias.path(), destination, password),
            password, token),
        archive, password, token);
    if (result.status == 0) requireLinksInside(archive, {}, password, token);
    return result;
}

ProcessResult UnrarTool::extractEntries(const QString& archive, const QStringList& entryPaths,
                                        const QString& destination, const std::optional<QString>& password,
                                        const CancellationToken& token) const {
    if (entryPaths.isEmpty()) return extract(archive, destination, 1, password, token);
    const RarArchiveAlias alias(archive);
    const RarNameList names(entryPaths);
    const ProcessResult result = judged(
        run(archive, alias.path(),
            ArchiveTools::Rar::extractEntryArguments(alias.path(), names.path(), destination, password),
            password, token),
        archive, password, token);
    if (result.status != 0) return result;
    names.removeNamesakes(destination);
    requireLinksInside(archive, entryPaths, password, token);
    return result;
}

std::optional<ProcessResult> UnrarTool::test(const QString& archive, const std::optional<QString>& password,
                                             const QStringList& entryPaths,
                                             const CancellationToken& token) const {
    const RarArchiveAlias alias(archive);
    std::optional<RarNameList> names;
    if (!entryPaths.isEmpty()) names.emplace(entryPaths);
    const std::optional<QString> listFile = names ? std::optional<QString>(names->path()) : std::nullopt;
    return judged(
        run(archive, alias.path(), ArchiveTools::Rar::testArguments(alias.path(), password, listFile),
            password, token),
        archive, password, token);
}

ProcessResult UnrarTool::judged(ProcessResult result, const QString& archive,
                                const std::optional<QString>& password,
                                const CancellationToken& token) const {
    if (result.status != 0 && encryptedCheckFailedOn(result))
        markPasswordProblem(result, list(archive, password, token, {}));
    return result;
}

void UnrarTool::requireLinksInside(const QString& archive, const QStringList& entryPaths,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const {
    const ProcessResult listing = list(archive, password, token, {});
    // Without a listing, the check of what reached the disk stays (ExtractionStaging).
    if (listing.status != 0) return;
    const QList<std::pair<QString, QString>> links = listedLinks(listing.output);
    ArchiveLinks::Links all;
    for (const auto& [path, target] : links) all.insert(path, target);
    for (const auto& [path, target] : links) {
        if (isAmong(path, entryPaths) && ArchiveLinks::leadsOut(path, target, all))
            throw ToolFailureText::linkOutsideDestination(path);
    }
}

ArchiveDriver::Listing UnrarTool::readListing(const QString& archive, const std::optional<QString>& password,
                                              const CancellationToken& token) const {
    const ProcessResult result = list(archive, password, token, {});
    if (classify(result, {archive}) == ToolOutcome::failed) return {result, std::nullopt};
    PreviewListing rows;
    rows.entries = UnrarListing::rows(result.output);
    return {result, std::move(rows)};
}
