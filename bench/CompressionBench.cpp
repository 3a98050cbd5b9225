// Cost of velmora's single-archive compression (ArchiveService::compressSingle) against the same 7zz command
// run directly, and of a compression with hidden files excluded against the one that keeps them. 7Z at the
// fastest level over ~200 MiB of files, and over a folder of 5,000 small files, where anything velmora does
// per file (staging used to copy every one) shows most against the bare tool; prints the median of several
// runs and the ratios. A ZIP at the standard level, as an outside request makes it, is timed at both
// ends of the work against both bare tools ("zip -qr" and "7zz a -tzip -mx=5" with its own thread
// count): 5,000 files of 0.3-2 KB, and 1 GiB in 64 files; the ratio is to the faster tool.

#include "BenchSupport.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/sevenzip/SevenZipArguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// 200 visible files of 1 MiB make the ~200 MiB input; the 20 hidden ones are compressed only in
// the run that excludes hidden files, so both velmora runs cover the same 200 MiB.
constexpr int kVisibleFiles = 200;
constexpr int kHiddenFiles = 20;
// 1 << 20 bytes, 1 MiB: every buffer from fileContents has this size, whatever part a caller then
// keeps.
constexpr qsizetype kFileBytes = qsizetype(1) << 20;
constexpr int kRounds = 5;
// 50 folders × 100 files = 5,000 files, used by both the small and the tiny tree.
constexpr int kSmallFolders = 50;
constexpr int kSmallFilesPerFolder = 100;
constexpr int kSmallFileBytes = 4096;
// 64 files × 16 MiB = 1,024 MiB, the 1 GiB input; only kLargeRounds rounds run on it.
constexpr int kLargeFiles = 64;
constexpr int kLargeFileMiB = 16;
constexpr int kLargeRounds = 3;

using BenchSupport::Clock;
using BenchSupport::median;
using BenchSupport::millisecondsSince;

// Half noise, half repeated text, so 7-Zip has real work on both kinds of data.
QByteArray fileContents(quint32 seed) {
    QByteArray bytes(kFileBytes, Qt::Uninitialized);
    // Seed 0 gives state 1 rather than 0, a state the shifts and xors below would never leave.
    quint32 state = seed * 2654435761u + 1;
    // The first half is filled 4 bytes per step, each step writing the next state: 131,072 words
    // for 1 MiB.
    for (qsizetype i = 0; i < kFileBytes / 2; i += 4) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::memcpy(bytes.data() + i, &state, 4);
    }
    const QByteArray line = QByteArrayLiteral("velmora bench line with some repeated words 0123456789\n");
    // The second half repeats the line, indexed by absolute position, so it doesn't depend on the
    // seed; callers that keep only a tail with right() get text alone.
    for (qsizetype i = kFileBytes / 2; i < kFileBytes; ++i) bytes[i] = line[i % line.size()];
    return bytes;
}

// Both lists hold absolute paths; allFiles also lists the hidden files, visibleFiles does not.
struct Inputs {
    QString folder;
    QStringList visibleFiles;
    QStringList allFiles;
};

Inputs writeInputs(const QString& root) {
    Inputs inputs{root + QStringLiteral("/data"), {}, {}};
    QDir().mkpath(inputs.folder);
    for (int i = 0; i < kVisibleFiles + kHiddenFiles; ++i) {
        // Indices 200 to 219 become .cache-200.bin to .cache-219.bin, names starting with a dot;
        // the rest are file-0.bin to file-199.bin, all directly in <root>/data.
        const bool hidden = i >= kVisibleFiles;
        const QString path = inputs.folder +
                             (hidden ? QStringLiteral("/.cache-") : QStringLiteral("/file-")) +
                             QString::number(i) + QStringLiteral(".bin");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(fileContents(quint32(i)));
        if (!hidden) inputs.visibleFiles << path;
        inputs.allFiles << path;
    }
    return inputs;
}

// A source tree's worth of small files in folders: <root>/small.
QString writeSmallFiles(const QString& root) {
    const QString folder = root + QStringLiteral("/small");
    for (int i = 0; i < kSmallFolders; ++i) {
        const QString subfolder = folder + QStringLiteral("/dir-") + QString::number(i);
        QDir().mkpath(subfolder);
        for (int j = 0; j < kSmallFilesPerFolder; ++j) {
            QFile file(subfolder + QStringLiteral("/file-") + QString::number(j) + QStringLiteral(".txt"));
            file.open(QIODevice::WriteOnly);
            // Only the last 4,096 bytes are kept, which lie in the text half; that tail doesn't
            // depend on the seed, so every small file holds the same bytes.
            file.write(fileContents(quint32(i * kSmallFilesPerFolder + j)).right(kSmallFileBytes));
        }
    }
    return folder;
}

// 5,000 text files of 0.3-2 KB in folders: <root>/tiny.
QString writeTinyFiles(const QString& root) {
    const QString folder = root + QStringLiteral("/tiny");
    for (int i = 0; i < kSmallFolders; ++i) {
        const QString subfolder = folder + QStringLiteral("/dir-") + QString::number(i);
        QDir().mkpath(subfolder);
        for (int j = 0; j < kSmallFilesPerFolder; ++j) {
            const int index = i * kSmallFilesPerFolder + j;
            QFile file(subfolder + QStringLiteral("/file-") + QString::number(j) + QStringLiteral(".txt"));
            file.open(QIODevice::WriteOnly);
            // Size is 300 + (index × 7919 % 1701), 300 to 2,000 bytes, all text: index 0 keeps 300
            // bytes, index 1 keeps 300 + 1,115 = 1,415.
            file.write(fileContents(quint32(index)).right(300 + index * 7919 % 1701));
        }
    }
    return folder;
}

// 1 GiB in files of 16 MiB: <root>/large.
QString writeLargeFiles(const QString& root) {
    const QString folder = root + QStringLiteral("/large");
    QDir().mkpath(folder);
    for (int i = 0; i < kLargeFiles; ++i) {
        QFile file(folder + QStringLiteral("/part-") + QString::number(i) + QStringLiteral(".bin"));
        file.open(QIODevice::WriteOnly);
        // Each part is written as 16 pieces of 1 MiB with seeds i × 16 + j, so no two of the 1,024
        // pieces share a seed.
        for (int j = 0; j < kLargeFileMiB; ++j) file.write(fileContents(quint32(i * kLargeFileMiB + j)));
    }
    return folder;
}

// The argument list velmora gives 7zz for these names in workingFolder, run without velmora.
double bareSevenZip(const QString& sevenZip, const QStringList& names, const QString& workingFolder,
                    const QString& archive, int threads) {
    // The archive and the names come only after the endOfSwitches element, and 7zz resolves the
    // names against workingFolder.
    QStringList arguments{ArchiveTools::SevenZip::addCommand(),
                          ArchiveTools::SevenZip::archiveType(CompressionFormat::sevenZip),
                          ArchiveTools::SevenZip::level(CompressionLevel::fastest),
                          ArchiveTools::SevenZip::threads(threads), ArchiveTools::SevenZip::storeLinks()};
    arguments += ArchiveTools::SevenZip::progressSwitches();
    arguments << ArchiveTools::SevenZip::lzma2Method();
    arguments += ArchiveTools::SevenZip::endOfSwitches();
    arguments << archive << names;
    return BenchSupport::timeDirectRun(sevenZip, arguments, workingFolder);
}

QStringList namesOf(const QStringList& files) {
    QStringList names;
    // Only file names are kept, so the direct 7zz run, started in the input folder, stores bare
    // entry names.
    for (const QString& file : files) names << QFileInfo(file).fileName();
    return names;
}

// A plain ZIP at the standard level, as someone would make it by hand.
double bareZip(const QString& sevenZip, const QString& name, const QString& workingFolder,
               const QString& archive) {
    // No thread switch is given, so 7zz picks its own thread count.
    return BenchSupport::timeDirectRun(
        sevenZip, {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=5"), archive, name},
        workingFolder);
}

double bareInfoZip(const QString& name, const QString& workingFolder, const QString& archive) {
    // zip -qr recurses into the named folder quietly; it runs from the folder's parent with the
    // relative name.
    return BenchSupport::timeDirectRun(QStringLiteral("/usr/bin/zip"), {QStringLiteral("-qr"), archive, name},
                                       workingFolder);
}

double velmora(const QStringList& files, bool excludeHiddenFiles, const QString& archive, int threads,
               CompressionFormat format = CompressionFormat::sevenZip,
               CompressionLevel level = CompressionLevel::fastest) {
    // The service is built before the clock starts, so only compressSingle is timed.
    const ArchiveService service(ArchiveService::standardExtractors(),
                                 std::make_shared<CompressionService>());
    int progressReports = 0;
    const auto start = Clock::now();
    service.compressSingle(files, archive, format, level, std::nullopt, threads, excludeHiddenFiles,
                           [&](double) { ++progressReports; }, {});
    const double elapsed = millisecondsSince(start);
    if (progressReports == 0) std::fprintf(stderr, "no progress reported\n");
    return elapsed;
}

// A ZIP of folder at the standard level, as an outside request makes it, against both bare tools.
void compareZipEnd(const char* label, const QString& sevenZip, const QString& folder, int threads, int rounds) {
    // The tools run in the folder's parent with its last component as the name, so entries start
    // with that folder; end.zip sits in the parent, beside the folder rather than inside it.
    const QString root = QFileInfo(folder).path();
    const QString name = QFileInfo(folder).fileName();
    const QString archive = root + QStringLiteral("/end.zip");
    std::vector<double> zipTimes, sevenZipTimes, velmoraTimes;
    const std::function<void()> cases[] = {
        [&] { zipTimes.push_back(bareInfoZip(name, root, archive)); },
        [&] { sevenZipTimes.push_back(bareZip(sevenZip, name, root, archive)); },
        [&] {
            velmoraTimes.push_back(
                velmora({folder}, false, archive, threads, CompressionFormat::zip, CompressionLevel::standard));
        },
    };
    // Three cases: with (round + step) % 3, round 0 runs zip, 7zz, velmora; round 1 starts at 7zz
    // and round 2 at velmora.
    constexpr int kCases = int(std::size(cases));
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < kCases; ++step) {
            cases[(round + step) % kCases]();
            // Removed after each case so the next one creates a new archive instead of adding to
            // the previous one.
            QFile::remove(archive);
        }
    }
    const double zipMs = median(zipTimes), sevenZipMs = median(sevenZipTimes), velmoraMs = median(velmoraTimes);
    std::printf("%s, ZIP at the standard level, median of %d runs\n", label, rounds);
    std::printf("  zip -qr                           %8.0f ms\n", zipMs);
    std::printf("  7zz a -tzip -mx=5                 %8.0f ms\n", sevenZipMs);
    // The divisor is the lower of the two tool medians, so a ratio above 1 means velmora is slower
    // than the faster tool.
    std::printf("  velmora (%2d threads)              %8.0f ms   ratio to the faster tool %.3f\n", threads,
                velmoraMs, velmoraMs / std::min(zipMs, sevenZipMs));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    BenchSupport::useToolEnvironment();
    const QString sevenZip = BenchSupport::requiredSevenZip();
    QTemporaryDir folder;
    // One thread count for every 7Z run, bare or through velmora, so both sides use the same
    // parallelism; it also goes to velmora's ZIP runs, while the bare ZIP command gets none.
    const int threads = QThread::idealThreadCount();
    const auto generation = Clock::now();
    // Writing the inputs is timed and printed separately, outside every measured run.
    const Inputs inputs = writeInputs(folder.path());
    std::printf("inputs: %d files of 1 MiB (+%d hidden) written in %.0f ms; 7Z, fastest level, %d threads\n",
                kVisibleFiles, kHiddenFiles, millisecondsSince(generation), threads);

    const auto smallGeneration = Clock::now();
    const QString smallFolder = writeSmallFiles(folder.path());
    std::printf("inputs: a folder of %d small files (%d bytes each) written in %.0f ms\n",
                kSmallFolders * kSmallFilesPerFolder, kSmallFileBytes, millisecondsSince(smallGeneration));

    // One vector per case below; each case appends one time per round.
    std::vector<double> bare, inPlace, excluding, smallBare, smallVelmora, zipBare, zipVelmora;
    const QString archive = folder.path() + QStringLiteral("/out.7z");
    const QString zipArchive = folder.path() + QStringLiteral("/out.zip");
    // Seven cases: 200 files bare and through velmora, velmora on all 220 with hidden files
    // excluded, the 5,000 small files as 7Z bare and through velmora, and the same folder as ZIP
    // bare and through velmora.
    const std::function<void()> cases[] = {
        [&] {
            bare.push_back(
                bareSevenZip(sevenZip, namesOf(inputs.visibleFiles), inputs.folder, archive, threads));
        },
        [&] { inPlace.push_back(velmora(inputs.visibleFiles, false, archive, threads)); },
        [&] { excluding.push_back(velmora(inputs.allFiles, true, archive, threads)); },
        [&] {
            // Run from the temporary root with the relative name small, so the entries start with
            // that folder name.
            smallBare.push_back(
                bareSevenZip(sevenZip, {QStringLiteral("small")}, folder.path(), archive, threads));
        },
        [&] { smallVelmora.push_back(velmora({smallFolder}, false, archive, threads)); },
        [&] { zipBare.push_back(bareZip(sevenZip, QStringLiteral("small"), folder.path(), zipArchive)); },
        [&] {
            zipVelmora.push_back(velmora({smallFolder}, false, zipArchive, threads, CompressionFormat::zip,
                                         CompressionLevel::standard));
        },
    };
    constexpr int kCases = int(std::size(cases));
    // The order rotates so that no case always runs first or last on a busy machine.
    for (int round = 0; round < kRounds; ++round) {
        for (int step = 0; step < kCases; ++step) {
            // With 7 cases and 5 rounds, the first case of a round is 0, 1, 2, 3 and then 4.
            cases[(round + step) % kCases]();
            QFile::remove(archive);
            // Both archives are removed, since each case writes only one of them and the next case
            // must start without it.
            QFile::remove(zipArchive);
        }
    }
    // The hidden-excluded run is divided by the in-place run, not by bare 7zz, since both compress
    // the same visible files.
    const double bareMs = median(bare), inPlaceMs = median(inPlace), excludingMs = median(excluding);
    const double smallBareMs = median(smallBare), smallVelmoraMs = median(smallVelmora);
    const double zipBareMs = median(zipBare), zipVelmoraMs = median(zipVelmora);
    std::printf("median of %d runs\n", kRounds);
    std::printf("  7zz a, run directly               %8.0f ms\n", bareMs);
    std::printf("  velmora, in place                 %8.0f ms   ratio to 7zz      %.3f\n", inPlaceMs,
                inPlaceMs / bareMs);
    std::printf("  velmora, hidden files excluded    %8.0f ms   ratio to in place %.3f\n", excludingMs,
                excludingMs / inPlaceMs);
    std::printf("  5,000 small files: 7zz a directly %8.0f ms\n", smallBareMs);
    std::printf("  5,000 small files: velmora        %8.0f ms   ratio to 7zz      %.3f\n", smallVelmoraMs,
                smallVelmoraMs / smallBareMs);
    std::printf("  5,000 small files: 7zz a -tzip -mx=5 %6.0f ms\n", zipBareMs);
    std::printf("  5,000 small files: velmora, ZIP   %8.0f ms   ratio to 7zz      %.3f\n", zipVelmoraMs,
                zipVelmoraMs / zipBareMs);
    // The tiny and large trees are written only now, after the main rounds, and outside any timed
    // span.
    compareZipEnd("5,000 files of 0.3-2 KB", sevenZip, writeTinyFiles(folder.path()), threads, kRounds);
    compareZipEnd("1 GiB in 64 files", sevenZip, writeLargeFiles(folder.path()), threads, kLargeRounds);
    return 0;
}
