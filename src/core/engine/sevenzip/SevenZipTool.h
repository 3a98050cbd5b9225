#pragma once

#include "core/base/CancellationToken.h"
#include "core/base/CompressionFormat.h"
#include "core/base/CompressionLevel.h"
#include "core/engine/driver/ArchiveDriver.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/run/ProcessRunner.h"
#include "core/engine/run/ProgressHandler.h"
#include "core/engine/sevenzip/SevenZipFailures.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Every 7-Zip run of the extractors, the password probe, compression and the archive browser: the
// arguments (ArchiveTools::SevenZip), the password on standard input (never in an argument), the
// retry with the link checks off, a compressed TAR reached through its layer, and its
// verdict (classify) on each run.
class SevenZipTool : public ArchiveDriver {
public:
    explicit SevenZipTool(QString program) : m_program(std::move(program)) {}

    // How 7-Zip writes a new ZIP or 7Z archive of the items named relative to workingFolder.
    struct Creation {
        CompressionFormat format = CompressionFormat::zip;
        CompressionLevel level = CompressionLevel::standard;
        int threadCount = 1;
        // Leave out dot-files and __MACOSX inside the folders given.
        bool excludeHidden = false;
        // 7Z volumes of this size, else one file.
        std::optional<qint64> volumeSizeBytes;
    };

    ToolProgram program() const override { return ToolProgram::sevenZip; }
    const ProgramWords& words() const override { return SevenZipFailures::words(); }

    // 7-Zip's exit status decides: 0 wrote and checked every item, whatever it warned of (bytes after the
    // archive's end, a header it had to look for), except a TAR's header it could not read, which names
    // no check (a name cut short): warned (an extraction that skipped it could not read the file). 1 (a
    // warning), 2 (an error), 7 (a command line it refused), 8 (memory) and 255 (stopped) failed, but for a
    // run that failed only to set the items' modes (FAT: every error a mode), which wrote every item, and one
    // that could not read the file: a format or a method it lacks (SevenZipFailures::cannotHandle, the
    // echoed names taken out), or its warning status with its warnings ("WARNINGS:").
    ToolOutcome classify(const ToolRun& run, const QStringList& echoedNames) const override;

    // l -slt, of a compressed TAR the TAR inside; handler reads the standard output as it arrives.
    ToolRun list(const QString& archive, const std::optional<QString>& password,
                 const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const;
    // The technical listing's rows, else the plain listing's; of a compressed TAR only the technical
    // listing runs, through its layer: the plain one would read the layer. An encrypted archive listed
    // without a password is a password problem, as is a run that says so. A line feed in a name, which
    // 7-Zip prints as "_", is restored where a ZIP's directory or its listings tell (SevenZipLineFeeds).
    Listing readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                        const CancellationToken& token) const override;
    // l -slt; always runs.
    std::optional<ToolRun> listTechnical(const QString& archive, const std::optional<QString>& password,
                                         const CancellationToken& token) const override;
    // 7-Zip asks for the password of encrypted headers before it lists anything, and marks encrypted
    // entries ("Encrypted = +").
    Encryption encryptionIn(const ToolRun& technicalListing) const override;
    // The method of the entry encryptionIn names ("AES-256 Deflate", "LZMA2:24 7zAES:19"); empty for
    // none.
    QString firstEncryptedMethod(const ProcessResult& technicalListing) const;
    // l -slt of the entries whose path holds a line feed (ArchiveTools::SevenZip::lineFeedListArguments);
    // nothing runs for an archive path 7-Zip would read as a wildcard.
    std::optional<ToolRun> listWithLineFeeds(const QString& archive, const std::optional<QString>& password,
                                             const CancellationToken& token) const;
    // l -slt of the entry named exactly entryPath, and of what lies below it; never with a password.
    ToolRun listEntry(const QString& archive, const QString& entryPath, const CancellationToken& token) const;
    // l: the plain listing.
    ToolRun listPlain(const QString& archive, const std::optional<QString>& password,
                      const CancellationToken& token) const;
    // x: the whole archive into destination, an empty private folder; of a compressed TAR, the TAR
    // inside (whose password is the outer file's alone). A run refused for a link is repeated with the
    // checks off when the archive's links were proved to stay inside (SevenZipLinkChains), after
    // destination is emptied.
    std::optional<ToolRun> extract(const QString& archive, const QString& destination, int threadCount,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const override;
    // x: the named entries (a folder with its contents; every entry when none is named) with their
    // paths into destination, an empty private folder; of a compressed TAR as extract; retried as
    // extract is.
    std::optional<ToolRun> extractEntries(const QString& archive, const QStringList& entryPaths,
                                          const QString& destination, const std::optional<QString>& password,
                                          const CancellationToken& token) const override;
    // x -so: the named entries' data in archive order; a link's data is its target.
    ToolRun printEntries(const QString& archive, const QStringList& entryPaths,
                         const std::optional<QString>& password, const CancellationToken& token) const;
    // t.
    std::optional<ToolRun> test(const QString& archive, const std::optional<QString>& password,
                                const QStringList& entryPaths, const CancellationToken& token) const override;
    // a: a new archive of names, its percentages reported to progress. A password encrypts a ZIP with
    // ZipCrypto (ASCII only: takesZipPassword) and a 7Z's data, not its names.
    ToolRun create(const QString& archive, const QStringList& names, const QString& workingFolder,
                   const Creation& creation, const std::optional<QString>& password,
                   const ProgressHandler& progress, const CancellationToken& token) const;
    // Whether 7-Zip encrypts a ZIP with this password: it refuses characters beyond ASCII there.
    static bool takesZipPassword(const QString& password);
    // Whether a ZIP listing's "Method" value ("ZipCrypto Deflate") names ZipCrypto.
    static bool isZipCrypto(const QString& zipMethod);
    // 7-Zip reads a name holding "*" or "?" as a wildcard unless -spd is given ("[" is taken literally).
    static bool readsAsWildcard(const QString& name);
    // What encrypts the items added to an archive whose data is encrypted, with the password 7-Zip then
    // reads: a 7Z's with AES-256 and its names left as they are (-p -mhe=off); a ZIP's with the method of
    // zipMethod, a listing's "Method" value ("AES-256 Deflate", "ZipCrypto Store"). Nothing for a method
    // 7-Zip cannot write.
    static std::optional<QStringList> addedEncryption(const QString& type, const QString& zipMethod);
    // a: adds items named by full path at the top level of a "zip" or "7z" archive. The password opens
    // an archive with encrypted names, and 7-Zip encrypts what it adds to it with it as well; elsewhere
    // encryption (addedEncryption) has it encrypt the items. The new archive is written to
    // editedArchive, a new file; the archive is left as it is.
    ToolRun add(const QString& archive, const QString& type, const QStringList& items,
                const std::optional<QString>& password, const QStringList& encryption,
                const QString& editedArchive, const CancellationToken& token) const;
    // d.
    std::optional<ToolRun> remove(const QString& archive, const QStringList& entryPaths,
                                  const std::optional<QString>& password, const QString& workFolder,
                                  const CancellationToken& token) const override;

    // The TAR inside a compressed TAR (CompoundTar): 7-Zip unpacks the layer into a private work folder,
    // then read runs on the TAR there, whose path is written back as the archive's in the run's output.
    // A disk the layer fills is the temporary folder's, named so (ArchiveError::unwritable). A failed
    // unpack is the result. threadCount, when given, is the unpacking's (-mmt).
    ToolRun throughLayer(const QString& archive, const std::optional<QString>& password,
                         std::optional<int> threadCount, const CancellationToken& token,
                         const std::function<ToolRun(const QString& tarFile)>& read) const;

private:
    // list, told whether the archive is a compressed TAR.
    ToolRun technicalListing(const QString& archive, bool compoundTar, const std::optional<QString>& password,
                             const CancellationToken& token,
                             const ProcessRunner::OutputHandler& handler) const;
    // A run of 7-Zip judged with the names it echoes.
    ToolRun run(const QStringList& arguments, const QStringList& echoedNames, const CancellationToken& token,
                const std::optional<QString>& password = std::nullopt,
                const ProcessRunner::OutputHandler& handler = {},
                ProcessRunner::HandlerReads handlerReads = ProcessRunner::HandlerReads::bothStreams) const;
    // An extraction run in destination (outputHere), the archive named by its absolute path.
    ToolRun extractionRun(const std::function<QStringList(const QString& archive)>& arguments,
                          const QString& archive, const QString& destination,
                          const std::optional<QString>& password, const CancellationToken& token) const;
    // An edit's run: the new archive is the user's alone until velmora gives it the archive's mode.
    ToolRun editRun(const QStringList& arguments, const QString& archive,
                    const std::optional<QString>& password, const CancellationToken& token) const;
    // Names that no list file carries go on the command line, where any local user reads them: never
    // those of an archive that encrypts its names, where the selection is refused with the reason.
    void refuseHiddenNamesOffList(const QString& archive, const QStringList& names,
                                  const CancellationToken& token) const;
    // x of an archive that is not a compressed TAR.
    ToolRun extractWhole(const QString& archive, const QString& destination, int threadCount,
                         const std::optional<QString>& password, const CancellationToken& token) const;
    ToolRun extractNamed(const QString& archive, const QStringList& entryPaths, const QString& destination,
                         const std::optional<QString>& password, const CancellationToken& token) const;
    // Runs runWith(false), and runWith(true) after a refused link when every link was proved safe.
    ToolRun withLinkCheckRetry(const QString& archive, const QString& destination,
                               const std::optional<QString>& password, const CancellationToken& token,
                               const std::function<ToolRun(bool linkChecksOff)>& runWith) const;

    QString m_program;
};
