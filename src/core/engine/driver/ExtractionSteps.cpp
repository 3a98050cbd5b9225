/*
 * Checks the user's items and creates, reserves, checks and empties the folders that extraction
 * and compression write into. Each system error number along the way becomes an ArchiveError or a
 * FileSystemError. throwCreateFailed and throwWriteIntoFailed hold the shared mapping, which
 * createFolder, reserveFolder and requireDescriptors all report through. reserveFolder pairs each
 * folder it makes with a journal entry. requireExtracted runs after a successful run, and
 * emptyFolder clears a failed run's output before the next run writes.
 */
#include "core/engine/driver/ExtractionSteps.h"

#include "core/base/FileNameHelper.h"
#include "core/base/FileSystemError.h"
#include "core/base/InputItem.h"
#include "core/engine/driver/ArchiveError.h"
#include "platform/ToolText.h"
#include "platform/WorkTree.h"

#include <cerrno>
#include <filesystem>

#include <sys/stat.h>

namespace ExtractionSteps {

// Each State value either returns or throws, so there is no default case.
void requireItem(const QString& fileURL) {
    switch (InputItem::stateOf(fileURL)) {
        case InputItem::State::usable:
            return;
        case InputItem::State::missing:
            throw ArchiveError::fileNotFound(fileURL);
        case InputItem::State::notFileOrFolder:
            throw ArchiveError::notFileOrFolder(fileURL);
    }
}

void createFolder(const QString& folderURL) {
    std::error_code code;
    // The name goes through ToolText::encodedName, so a name kept as escaped bytes reaches the
    // file system as those bytes. A folder that already exists is no error.
    std::filesystem::create_directories(std::filesystem::path(ToolText::encodedName(folderURL).toStdString()),
                                        code);
    if (code) throwWriteIntoFailed(folderURL, code.value());
}

void throwCreateFailed(const QString& folderURL, int errorNumber) {
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            throw ArchiveError::destinationNotWritable(folderURL);
        case EROFS:
            // unwritable covers EROFS, so the optional holds a sentence naming folderURL with the
            // read-only reason.
            throw *ArchiveError::unwritable(folderURL, errorNumber);
        case ENOSPC:
        case EDQUOT:
            throw ArchiveError::diskFull();  // the journal's disk, or the folder's
        default:
            throw FileSystemError::fromErrorNumber(FileSystemError::Kind::createFailed, folderURL,
                                                   errorNumber);
    }
}

void throwWriteIntoFailed(const QString& folderURL, int errorNumber) {
    // Here the full disk is the folder's own, so it is named: ENOSPC on "/out" becomes
    // unwritable("/out", ENOSPC) rather than a diskFull with no place.
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        throw *ArchiveError::unwritable(folderURL, errorNumber);
    throwCreateFailed(folderURL, errorNumber);
}

void requireDescriptors(int journalError, const QString& folderURL) {
    // Any other journal error, including none, falls through and the caller goes on.
    if (journalError == EMFILE || journalError == ENFILE) throwCreateFailed(folderURL, journalError);
}

QString reserveFolder(const QString& baseName, const QString& parentURL, WorkJournal::Record* record) {
    createFolder(parentURL);
    for (;;) {
        const QString candidate = FileNameHelper::uniqueDirectoryURL(baseName, parentURL);
        const QByteArray native = ToolText::encodedName(candidate);
        // On EEXIST, some other item took the candidate after uniqueDirectoryURL looked, so the
        // loop asks for the next free name.
        if (::mkdir(native.constData(), 0777) != 0) {
            if (errno == EEXIST) continue;
            throw FileSystemError::fromErrorNumber(FileSystemError::Kind::createFailed, candidate, errno);
        }
        // When recording fails, the folder just made is removed so no unrecorded folder stays. The
        // error is then reported against parentURL.
        if (const int error = record ? record->add(candidate, WorkJournal::Kind::Placeholder) : 0) {
            ::rmdir(native.constData());
            throwCreateFailed(parentURL, error);
        }
        return candidate;
    }
}

void requireExtracted(const QString& folderURL) {
    std::error_code code;
    const std::filesystem::directory_iterator items(ToolText::encodedName(folderURL).toStdString(), code);
    // A folder that cannot be opened sets code, and the check passes without throwing noFiles.
    if (!code && items == std::filesystem::directory_iterator()) throw ArchiveError::noFiles();
}

ArchiveError atDestination(const ArchiveError& error, const QString& destinationURL) {
    // A payload already names an item or place, so the error is kept. For example, diskFull() with
    // destination "/mnt/usb" becomes unwritable("/mnt/usb", ENOSPC).
    if (!error.payload().isEmpty()) return error;
    if (error.kind() == ArchiveError::Kind::diskFull)
        return *ArchiveError::unwritable(destinationURL, ENOSPC);
    if (error.kind() == ArchiveError::Kind::readOnlyFileSystem)
        return *ArchiveError::unwritable(destinationURL, EROFS);
    return error;
}

void emptyFolder(const QString& folderURL) {
    namespace fs = std::filesystem;
    std::error_code code;
    for (const fs::directory_entry& item :
         fs::directory_iterator(ToolText::encodedName(folderURL).toStdString(), code)) {
        // A failed run may leave read-only folders (WorkTree).
        if (const int error = WorkTree::remove(QByteArray::fromStdString(item.path().string())))
            code.assign(error, std::generic_category());
        // The first failure, either of opening the folder or of a removal, ends the loop and is
        // thrown as removeFailed with its error number.
        if (code) break;
    }
    if (code)
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::removeFailed, folderURL, code.value());
}

}  // namespace ExtractionSteps
