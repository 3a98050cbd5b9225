#pragma once

#include "core/base/CancellationToken.h"
#include "core/engine/driver/ArchiveRef.h"
#include "core/engine/driver/PreviewListing.h"
#include "core/engine/driver/ToolProgram.h"
#include "core/engine/driver/ToolRun.h"
#include "core/engine/run/ProcessRunner.h"

#include <QString>
#include <QStringList>
#include <optional>

// One archive program as the extractors, the password probe and the archive browser ask it, whichever
// program it is: its runs (arguments written by ArchiveTools, the password where the program reads one),
// what its technical listing says of encryption, and its verdict on a finished run (classify). Every run
// comes back as a ToolRun: its program, so that only that program's words are read in it, and the
// program's verdict on it (classify) with the names that run echoes. A run the program has no way to do
// gives nothing, and the fallback passes it over.
class ArchiveDriver {
public:
    // What a technical listing says of encryption: whether the archive is encrypted (its headers, or an
    // entry), and the first entry marked as such.
    struct Encryption {
        bool shown = false;
        std::optional<QString> firstEntry;
    };

    // The run of a listing and what the program's reader made of it: nothing when the run failed.
    struct Listing {
        ToolRun run;
        std::optional<PreviewListing> rows;
    };

    virtual ~ArchiveDriver() = default;

    virtual ToolProgram program() const = 0;
    // The program's words, the only ones the failure rules read in its runs (ToolRun::words).
    virtual const ProgramWords& words() const = 0;

    // A finished run by the program's own contract: its documented exit status decides first, its own
    // words only name the reason or tell a warning from a failure. echoedNames are the names the run was
    // given (the archive first), which its words are read without. The run's own outcome is not read.
    virtual ToolOutcome classify(const ToolRun& run, const QStringList& echoedNames) const = 0;

    // The archive browser's rows: the program's listing of every entry read by its reader. Legacy names
    // are kept as printed (toolPath), still to decode; a reader that names the systems a ZIP's entries
    // were made on gives their convention (zipLegacySource), else the ZIP's directory tells it.
    virtual Listing readListing(const ArchiveRef& archive, const std::optional<QString>& password,
                                const CancellationToken& token) const = 0;

    // The whole archive into destination, an empty private folder; nothing for a program that only lists.
    virtual std::optional<ToolRun> extract(const QString& archive, const QString& destination,
                                           int threadCount, const std::optional<QString>& password,
                                           const CancellationToken& token) const;
    // The named entries with their paths into destination, an empty private folder (every entry when
    // none is named); nothing for a program that only lists.
    virtual std::optional<ToolRun> extractEntries(const QString& archive, const QStringList& entryPaths,
                                                  const QString& destination,
                                                  const std::optional<QString>& password,
                                                  const CancellationToken& token) const;

    // The technical listing, each entry with its attributes (encryption among them); nothing for a
    // program without one.
    virtual std::optional<ToolRun> listTechnical(const QString& archive,
                                                 const std::optional<QString>& password,
                                                 const CancellationToken& token) const;
    // What a finished listTechnical() says of encryption.
    virtual Encryption encryptionIn(const ToolRun& technicalListing) const;
    // Tests the named entries (every entry when none is named), writing nothing.
    virtual std::optional<ToolRun> test(const QString& archive, const std::optional<QString>& password,
                                        const QStringList& entryPaths, const CancellationToken& token) const;
    // Deletes the named entries: a name ending in "/" a folder with its contents, any other that entry
    // alone; the new archive is written in workFolder before it replaces the old one; the password opens
    // encrypted names.
    virtual std::optional<ToolRun> remove(const QString& archive, const QStringList& entryPaths,
                                          const std::optional<QString>& password, const QString& workFolder,
                                          const CancellationToken& token) const;
    // Whether the program would read an entry's name as one of its switches.
    virtual bool readsAsSwitch(const QString& name) const;

protected:
    // The result as a run of this program, with its verdict (classify).
    ToolRun judgedRun(ProcessResult result, const QStringList& echoedNames) const;
    // The run with its verdict, after the driver marked what its program's words leave open.
    ToolRun withVerdict(ToolRun run, const QStringList& echoedNames) const;
};
