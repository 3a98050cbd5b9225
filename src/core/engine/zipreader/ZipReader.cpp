/*
 * Lists a ZIP archive from the central directory its ArchiveRef already holds, running no process:
 * the listing comes back inside a successful ToolRun with an empty ProcessResult, beside fixed
 * empty words and a verdict that is always success.
 */
#include "core/engine/zipreader/ZipReader.h"

#include "core/base/ZipDirectoryReading.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ProgramWords.h"
#include "core/engine/zipreader/ZipDirectoryListing.h"

const ProgramWords& ZipReader::words() const {
    static const ProgramWords none;
    return none;
}

ToolOutcome ZipReader::classify(const ToolRun&, const QStringList&) const { return ToolOutcome::success; }

ArchiveDriver::Listing ZipReader::readListing(const ArchiveRef& archive,
                                              const std::optional<QString>& password,
                                              const CancellationToken&) const {
    PreviewListing rows = ZipDirectoryListing::nativeZipEntries(archive.zipDirectory().directory());
    // Encrypted rows with no password that ArchiveTools::givenPassword accepts throw a wrong
    // password before any row is returned; with one, the rows are returned as read, since nothing
    // here decrypts or checks it.
    if (rows.isEncrypted && !ArchiveTools::givenPassword(password)) throw ArchiveError::wrongPassword();
    return {ToolRun{ProcessResult{}, program(), ToolOutcome::success}, std::move(rows)};
}
