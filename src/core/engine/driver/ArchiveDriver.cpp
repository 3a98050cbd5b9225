/*
 * Default bodies for ArchiveDriver. Every optional run returns nothing, encryptionIn() returns an
 * empty Encryption, and readsAsSwitch() returns false, so a driver overrides only what its program
 * can do. judgedRun() and withVerdict() are the shared path that turns a process result into a
 * judged ToolRun.
 */
#include "core/engine/driver/ArchiveDriver.h"

std::optional<ToolRun> ArchiveDriver::extract(const QString&, const QString&, int,
                                              const std::optional<QString>&, const CancellationToken&) const {
    return std::nullopt;
}

std::optional<ToolRun> ArchiveDriver::extractEntries(const QString&, const QStringList&, const QString&,
                                                     const std::optional<QString>&,
                                                     const CancellationToken&) const {
    return std::nullopt;
}

std::optional<ToolRun> ArchiveDriver::listTechnical(const QString&, const std::optional<QString>&,
                                                    const CancellationToken&) const {
    return std::nullopt;
}

ArchiveDriver::Encryption ArchiveDriver::encryptionIn(const ToolRun&) const { return {}; }

std::optional<ToolRun> ArchiveDriver::test(const QString&, const std::optional<QString>&, const QStringList&,
                                           const CancellationToken&) const {
    return std::nullopt;
}

std::optional<ToolRun> ArchiveDriver::remove(const QString&, const QStringList&,
                                             const std::optional<QString>&, const QString&,
                                             const CancellationToken&) const {
    return std::nullopt;
}

bool ArchiveDriver::readsAsSwitch(const QString&) const { return false; }

// The run keeps the address of this driver's words(), so the driver must outlive any reading of
// the run's words.
ToolRun ArchiveDriver::judgedRun(ProcessResult result, const QStringList& echoedNames) const {
    ToolRun run{std::move(result), program()};
    run.words = &words();
    return withVerdict(std::move(run), echoedNames);
}

// Any outcome already in the run is overwritten, since classify() does not read it.
ToolRun ArchiveDriver::withVerdict(ToolRun run, const QStringList& echoedNames) const {
    run.outcome = classify(run, echoedNames);
    return run;
}
