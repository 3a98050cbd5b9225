#include "core/engine/WorkbenchEngine.h"

#include "core/base/FileNameHelper.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/extract/SourceTrash.h"

#include <QDir>

namespace {

// The name less its last extension; a folder named old.backup gives old, a name without a dot (or
// with only leading ones, as ".env" and "..x") stays whole.
QString nameWithoutLastExtension(const QString& path) {
    const QString name = FileNameHelper::lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool onlyLeadingDots = name.left(dot).count(QLatin1Char('.')) == dot;
    return dot > 0 && !onlyLeadingDots ? name.left(dot) : name;
}

}  // namespace

OperationOutputs WorkbenchEngine::compressSources(const SourceCompression& run,
                                                  const ProgressHandler& progressHandler,
                                                  const CancellationToken& token) const {
    const QStringList& sources = run.sources;
    if (sources.isEmpty()) throw ArchiveError::noInputFiles();

    const QString extension = CompressionFormats::fileExtension(run.format);
    const auto makeArchive = [&](const QStringList& files, const QString& baseName) {
        token.throwIfCancelled();
        // The engine takes the next free "base N.ext" when the name is taken.
        const QString archive = QDir(run.root).filePath(baseName + QLatin1Char('.') + extension);
        return compressSingle(files, archive, run.format, run.level, run.password, run.threadCount,
                              run.excludeHiddenFiles, progressHandler, token);
    };

    QStringList archives;
    if (sources.size() > 1 && run.separateArchives) {
        for (const QString& source : sources)
            archives << makeArchive({source}, nameWithoutLastExtension(source));
    } else {
        const QString baseName =
            sources.size() == 1 ? nameWithoutLastExtension(sources.first()) : QStringLiteral("Archive");
        archives << makeArchive(sources, baseName);
    }
    token.throwIfCancelled();
    SourceTrash::Outcome trashed =
        run.trashSources ? SourceTrash::trashCompressedSources(sources, archives) : SourceTrash::Outcome();
    return {
        .outputs = archives, .untrashed = std::move(trashed.stayed), .trashed = std::move(trashed.trashed)};
}
