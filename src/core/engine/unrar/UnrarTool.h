#pragma once

#include "core/base/CancellationToken.h"
#include "core/engine/driver/ArchiveDriver.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/engine/unrar/RarArchiveAlias.h"
#include "core/engine/unrar/UnrarFailures.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every run of RARLAB's unrar: the arguments (ArchiveTools::Rar), the password on standard input, and
// the archive given through a RarArchiveAlias, since unrar reads its archive argument as a mask. The
// alias's path is written back as the archive's in the output, so a failure names the user's file.
// Its verdict follows unrar's exit status, but for links: unrar skips a link leading out of the
// destination and still calls the run a success, so an extraction that held one fails naming it
// (ArchiveError, as for the other programs' refusals); for a listing that missed a volume, or a run that
// stopped before a set's last, which unrar calls a success; and for unrar's "Checksum error in the
// encrypted file", whose cause its listing tells.
class UnrarTool : public ArchiveDriver {
public:
    explicit UnrarTool(QString program) : m_program(std::move(program)) {}

    ToolProgram program() const override { return ToolProgram::unrar; }
    const ProgramWords& words() const override { return UnrarFailures::words(); }

    // unrar's exit status decides: 0 succeeded; 1 (a warning), 2 (fatal), 3 (a CRC error), 4 (a locked
    // archive), 5 (a write error), 6 (an open error), 7 (a command line), 8 (memory), 9 (a file it could
    // not create), 10 (no files to extract), 11 (a wrong password) and 255 (stopped) failed, the words
    // naming the reason. A run that says a volume is missing failed whatever its status: lt ends with 0
    // then, its listing lacking that volume's entries.
    ToolOutcome classify(const ToolRun& run, const QStringList& echoedNames) const override;

    // The technical listing's rows.
    Listing readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                        const CancellationToken& token) const override;
    // lt -v: the technical listing of every volume; a missing volume fails it.
    ToolRun list(const QString& archive, const std::optional<QString>& password,
                 const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const;
    std::optional<ToolRun> listTechnical(const QString& archive, const std::optional<QString>& password,
                                         const CancellationToken& token) const override;
    // unrar marks each encrypted entry, and says so for an archive whose headers are encrypted.
    Encryption encryptionIn(const ToolRun& technicalListing) const override;
    // x: the whole archive into destination; throws ArchiveError for a link leading out.
    std::optional<ToolRun> extract(const QString& archive, const QString& destination, int threadCount,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const override;
    // x: the named entries with their paths into destination, named in a list file (RarNameList), and
    // nothing else: what unrar's masks took in besides goes. Throws ArchiveError for a link among them
    // leading out.
    std::optional<ToolRun> extractEntries(const QString& archive, const QStringList& entryPaths,
                                          const QString& destination, const std::optional<QString>& password,
                                          const CancellationToken& token) const override;
    // t: every entry of every volume when none is named.
    std::optional<ToolRun> test(const QString& archive, const std::optional<QString>& password,
                                const QStringList& entryPaths, const CancellationToken& token) const override;

private:
    // A run of unrar on the archive through its alias, judged with the names it echoes, the archive first.
    // A run over a set that stopped before the set's last volume failed on damage (ToolRun::judgedFailure):
    // unrar stops without a word where a volume was cut at the end of its headers.
    ToolRun run(const RarArchiveAlias& alias, const QStringList& arguments, const QStringList& echoedNames,
                const std::optional<QString>& password, const CancellationToken& token,
                const ProcessRunner::OutputHandler& handler = {}) const;
    // A failed run whose encrypted check failed, with encryptedCheckVerdict's reason.
    ToolRun judged(ToolRun run, const QString& archive, const std::optional<QString>& password,
                   const CancellationToken& token) const;
    // What unrar's "Checksum error in the encrypted file", which a wrong password and damage both print,
    // means in a run, its technical listing made with the same password beside it. A password that
    // decrypted anything is proven, and the failure after it is damage naming the volume or entry:
    // RAR 5, whose passwords unrar checks first; encrypted headers that listed entries; under plain
    // headers, another encrypted entry that passes its test. Nothing decrypted (no password, headers
    // that listed nothing, another entry failing alike) is a wrong password; where no other encrypted
    // entry tells, either (ArchiveError::wrongPasswordOrDamage). Nothing for a run without that line.
    std::optional<ArchiveError> encryptedCheckVerdict(const ToolRun& run, const QString& archive,
                                                      const std::optional<QString>& password,
                                                      const ToolRun& listing,
                                                      const CancellationToken& token) const;
    // Throws for the first link among the entries extracted (all when none is named) whose target,
    // followed through the archive's links, leads out, as the technical listing gives them.
    void requireLinksInside(const QString& archive, const QStringList& entryPaths,
                            const std::optional<QString>& password, const CancellationToken& token) const;

    QString m_program;
};
