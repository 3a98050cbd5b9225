#include "core/engine/ArchiveService.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/CancellationError.h"
#include "core/base/FileNameHelper.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveVolumes.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/extract/ArchivePasswordProbe.h"
#include "core/engine/extract/ProgramExtractor.h"
#include "core/engine/extract/SourceTrash.h"
#include "platform/ToolText.h"

#include <QFileInfo>

#include <cerrno>
#include <memory>

#include <unistd.h>

namespace {

// Removes a folder only while it is empty, by its bytes: QDir loses a name that is not UTF-8.
bool removeIfEmpty(const QString& folder) {
    return ::rmdir(ToolText::encodedName(folder).constData()) == 0 || errno == ENOENT;
}

// A folder reserved for a run that failed stays only while the run's work folder in it could not go
// (that work's own record keeps it): its record stays too, so the next start removes it once empty,
// instead of leaving an empty folder under the final name.
void removeReserved(const QString& folder, WorkJournal::Record* journal) {
    if (!removeIfEmpty(folder) && journal) journal->keep();
}

}  // namespace

ArchiveService::ArchiveService(Extractors extractors, std::shared_ptr<ArchiveCompressor> compressor)
    : m_extractors(std::move(extractors)), m_compressor(std::move(compressor)) {}

ArchiveService::Extractors ArchiveService::standardExtractors(const ArchivePrograms& programs) {
    using Family = ArchiveFormat::Family;
    return {std::make_shared<ProgramExtractor>(Family::zip, programs),
            std::make_shared<ProgramExtractor>(Family::sevenZip, programs),
            std::make_shared<ProgramExtractor>(Family::rar, programs)};
}

OperationOutputs ArchiveService::extract(const QStringList& fileURLs, const QString& destinationRootURL,
                                         const std::optional<QString>& password,
                                         const ExtractionOptions& options, int threadCount,
                                         const CancellationToken& token) const {
    return extract(fileURLs, destinationRootURL, ExtractionPasswords(fileURLs.size(), password), options,
                   threadCount, token);
}

OperationOutputs ArchiveService::extract(const QStringList& fileURLs, const QString& destinationRootURL,
                                         const ExtractionPasswords& passwords,
                                         const ExtractionOptions& options, int threadCount,
                                         const CancellationToken& token) const {
    if (fileURLs.isEmpty()) return {};
    const bool sharedFolder = fileURLs.size() > 1 && !options.extractToSeparateFolder;
    const std::unique_ptr<WorkJournal::Record> journal = WorkJournal::open();
    // Made once, before the first archive.
    const QString rootURL = sharedFolder ? ExtractionSteps::reserveFolder(QStringLiteral(u"解压文件"),
                                                                          destinationRootURL, journal.get())
                                         : destinationRootURL;
    OperationOutputs result;
    try {
        for (qsizetype index = 0; index < fileURLs.size(); ++index) {
            const QString& fileURL = fileURLs[index];
            token.throwIfCancelled();
            try {
                result.outputs << extractArchive(fileURL, destinationRootURL, rootURL,
                                                 passwords.value(index, std::nullopt), options, threadCount,
                                                 token, result.renamedCount);
            } catch (const CancellationError&) {
                throw;
            } catch (...) {
                // A lone archive's failure is the run's; of several, one damaged archive must not
                // cost the user the others.
                if (fileURLs.size() == 1) throw;
                token.throwIfCancelled();
                result.failures.append({fileURL, std::current_exception()});
            }
        }
        // A run stopped after its last archive keeps its sources, as every stopped run does.
        token.throwIfCancelled();
    } catch (...) {
        if (sharedFolder) removeReserved(rootURL, journal.get());  // only while nothing went in
        throw;
    }
    if (sharedFolder && result.outputs.isEmpty()) removeIfEmpty(rootURL);
    SourceTrash::Outcome trashed = SourceTrash::trash(sourcesToTrash(fileURLs, result.failures, options));
    result.untrashed = std::move(trashed.stayed);
    result.trashed = std::move(trashed.trashed);
    return result;
}

QStringList ArchiveService::sourcesToTrash(const QStringList& fileURLs, const QList<ArchiveFailure>& failures,
                                           const ExtractionOptions& options) {
    if (!options.extractToSeparateFolder || !options.deleteSourceAfterExtract) return {};
    // A volume of a failed archive's set stays even when it was given again as another archive.
    QStringList kept;
    for (const ArchiveFailure& failure : failures) kept << SourceTrash::archiveAndVolumes(failure.archive);
    QStringList sources;
    for (const QString& fileURL : fileURLs) {
        for (const QString& volume : SourceTrash::archiveAndVolumes(fileURL))
            if (!kept.contains(volume) && !sources.contains(volume)) sources << volume;
    }
    return sources;
}

ArchiveExtractor& ArchiveService::extractorFor(const QString& fileURL) const {
    for (const std::shared_ptr<ArchiveExtractor>& extractor : m_extractors) {
        if (extractor->canHandle(fileURL)) return *extractor;
    }
    // A name that promised an archive over bytes that hold none (an empty ".rar", a cut download).
    if (ArchiveFormat::kindOrSetKind(fileURL)) throw ArchiveError::corruptedArchive();
    throw ArchiveError::unsupportedFormat(FileNameHelper::pathExtension(fileURL));
}

QString ArchiveService::extractArchive(const QString& givenURL, const QString& destinationRootURL,
                                       const QString& rootURL, const std::optional<QString>& password,
                                       const ExtractionOptions& options, int threadCount,
                                       const CancellationToken& token, int& renamedCount) const {
    ExtractionSteps::requireItem(givenURL);
    const QString fileURL = ArchiveVolumes::openingVolume(givenURL);
    ArchiveExtractor& extractor = extractorFor(fileURL);
    if (!options.extractToSeparateFolder) {
        renamedCount += extractor.extract(fileURL, rootURL, password, threadCount, token);
        return rootURL;
    }
    // Made only now, so of two archives with one base name the second gets the next free name.
    const std::unique_ptr<WorkJournal::Record> journal = WorkJournal::open();
    const QString folderURL = ExtractionSteps::reserveFolder(FileNameHelper::archiveBaseName(fileURL),
                                                             destinationRootURL, journal.get());
    try {
        renamedCount += extractor.extract(fileURL, folderURL, password, threadCount, token);
    } catch (...) {
        removeReserved(folderURL, journal.get());
        throw;
    }
    return folderURL;
}

QString ArchiveService::compressSingle(const QStringList& files, const QString& destinationURL,
                                       CompressionFormat format, CompressionLevel level,
                                       const std::optional<QString>& password, int threadCount,
                                       bool excludeHiddenFiles, const ProgressHandler& progressHandler,
                                       const CancellationToken& token) const {
    const QString folderURL = QFileInfo(destinationURL).path();
    CompressionService::checkEncryptionSupported(format, password);
    CompressionService::checkInputsExist(files);
    ExtractionSteps::createFolder(folderURL);
    return m_compressor->compress(files, destinationURL, format, level, password, threadCount,
                                  excludeHiddenFiles, progressHandler, token);
}

SplitCompressionResult ArchiveService::compressSplit(const SplitCompressionRequest& request,
                                                     const ProgressHandler& progressHandler,
                                                     const CancellationToken& token) const {
    if (request.files.isEmpty()) throw ArchiveError::noInputFiles();
    return m_compressor->compressSplit(request, progressHandler, token);
}

bool ArchiveService::isEncrypted(const QString& archivePath, const CancellationToken& token) const {
    return ArchivePasswordProbe::isEncrypted(archivePath, token);
}

std::optional<QString> ArchiveService::firstOpeningPassword(const QString& archivePath,
                                                            const QStringList& candidates,
                                                            const CancellationToken& token) const {
    return ArchivePasswordProbe::firstOpeningPassword(archivePath, candidates, token);
}
