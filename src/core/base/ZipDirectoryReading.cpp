#include "core/base/ZipDirectoryReading.h"

#include "core/base/FileSystemError.h"

namespace {

thread_local ZipDirectoryReading* tSharedReading = nullptr;

}  // namespace

ZipDirectoryReading::Sharing::Sharing(ZipDirectoryReading& reading) : m_previous(tSharedReading) {
    tSharedReading = &reading;
}

ZipDirectoryReading::Sharing::~Sharing() { tSharedReading = m_previous; }

ZipDirectoryReading* ZipDirectoryReading::shared(const QString& filePath) {
    return tSharedReading && tSharedReading->m_filePath == filePath ? tSharedReading : nullptr;
}

const std::optional<ZipCentralDirectory::Directory>& ZipDirectoryReading::directory() {
    if (!m_read) {
        m_read = true;
        try {
            m_directory = ZipCentralDirectory::read(m_filePath);
        } catch (const FileSystemError&) {
            m_failure = std::current_exception();
        }
    }
    if (m_failure) std::rethrow_exception(m_failure);
    return m_directory;
}

const ZipCentralDirectory::Directory* ZipDirectoryReading::readable() {
    try {
        return directory() ? &*m_directory : nullptr;
    } catch (const FileSystemError&) {
        return nullptr;
    }
}

LegacyNames::Source ZipDirectoryReading::legacyNameSource() {
    const ZipCentralDirectory::Directory* read = readable();
    return read ? ZipCentralDirectory::legacyNameSource(*read) : LegacyNames::kZipDefault;
}

bool ZipDirectoryReading::separatesFoldersWithBackslash() {
    const ZipCentralDirectory::Directory* read = readable();
    return read && ZipCentralDirectory::separatesFoldersWithBackslash(*read);
}
