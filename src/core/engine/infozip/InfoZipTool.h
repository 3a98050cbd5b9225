#pragma once

#include "core/base/CancellationToken.h"
#include "core/base/CompressionLevel.h"
#include "core/engine/driver/ArchiveDriver.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/infozip/InfoZipFailures.h"

#include <QString>
#include <QStringList>
#include <optional>

// Every run of Info-ZIP's zip and unzip: the arguments (ArchiveTools::Zip, ArchiveTools::Unzip), and a
// password typed on the tool's terminal, the only place these programs read one. Neither has an end of
// switches for entry names, so a name that starts with "-" is never handed to them: see
// ArchiveTools::InfoZip::isReadAsSwitch.
class InfoZipTool : public ArchiveDriver {
public:
    InfoZipTool(QString zip, QString unzip) : m_zip(std::move(zip)), m_unzip(std::move(unzip)) {}

    // How zip writes a new archive of the items named relative to workingFolder.
    struct Creation {
        CompressionLevel level = CompressionLevel::standard;
        // Leave out dot-files and __MACOSX inside the folders given.
        bool excludeHidden = false;
        // Volumes of this size (volumeSize), else one file.
        std::optional<QString> volumeSize;
    };

    // The split size: <n>g, <n>m or <n>k, never more than seven digits, which is all zip reads. Throws
    // SplitCompressionError::zipVolumeTooSmall below 64 KiB, the smallest volume zip writes.
    static QString volumeSize(qint64 bytes);

    ToolProgram program() const override { return ToolProgram::infoZip; }
    const ProgramWords& words() const override { return InfoZipFailures::words(); }

    // unzip's exit status decides: 0 succeeded; 1, its warning, with every entry listed or written (none
    // skipped, no words of a failure) succeeded, or warned where it doubts an entry (its recorded sizes
    // disagree); 1 otherwise, 2 and 3 (damage), 9 (no such file), 11 (no such entry), 50 (disk full), 51
    // (end of file), 80 (stopped), 81 (unsupported method or encryption) and 82 (wrong password) failed,
    // the words naming the reason. Its warning of an archive (the first echoed name) that claims no
    // entries ("zipfile is empty") succeeded: there is nothing to list or write.
    ToolOutcome classify(const ToolRun& run, const QStringList& echoedNames) const override;

    // unzip -l's rows.
    Listing readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                        const CancellationToken& token) const override;
    // unzip -l: one line per entry; no password is asked.
    ToolRun list(const QString& archive, const std::optional<QString>& password,
                 const CancellationToken& token, const ProcessRunner::OutputHandler& handler) const;
    // unzip: the whole archive into destination.
    std::optional<ToolRun> extract(const QString& archive, const QString& destination, int threadCount,
                                   const std::optional<QString>& password,
                                   const CancellationToken& token) const override;
    // unzip: the named entries with their paths into destination, one run each; the first failure ends it.
    std::optional<ToolRun> extractEntries(const QString& archive, const QStringList& entryPaths,
                                          const QString& destination, const std::optional<QString>& password,
                                          const CancellationToken& token) const override;
    // zip: a new archive of names, encrypted when a password is given.
    ToolRun create(const QString& archive, const QStringList& names, const QString& workingFolder,
                   const Creation& creation, const std::optional<QString>& password,
                   const CancellationToken& token) const;
    // zip -e: adds items named by full path at the top level of archive, encrypted (ZipCrypto) with the
    // password, whatever its characters, and writes the result to editedArchive, a new file; the archive
    // is only read. zip names what it adds relative to its working folder, so it runs once in each
    // folder the items are in, every run after the first on editedArchive; the first failure ends them.
    ToolRun add(const QString& archive, const QStringList& items, const QString& password,
                const QString& editedArchive, const QString& workFolder,
                const CancellationToken& token) const;
    // zip -d, which needs no password.
    std::optional<ToolRun> remove(const QString& archive, const QStringList& entryPaths,
                                  const std::optional<QString>& password, const QString& workFolder,
                                  const CancellationToken& token) const override;
    // A name that starts with "-" (ArchiveTools::InfoZip::isReadAsSwitch).
    bool readsAsSwitch(const QString& name) const override;

private:
    // An unzip run with its verdict.
    ToolRun unzipped(ProcessResult result, const QStringList& echoedNames) const;

    QString m_zip;
    QString m_unzip;
};
