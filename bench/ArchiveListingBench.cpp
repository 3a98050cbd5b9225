// Listing a ZIP of 100,000 entries three ways in one run: the central directory reader (no tool),
// the full listing through 7-Zip's technical listing, and 7-Zip's technical listing alone with its
// output to /dev/null. Prints the median of several runs of each and the ratios.
//
// More than 65,534 entries do not fit the end record's 16-bit count, so such a ZIP is a ZIP64 archive
// (as zip and 7-Zip write it), which the reader leaves to the tools: the fast listing answers
// "absent" at once. The reader's walk over the same directory is timed on its own as well, to show
// what it costs where it applies.
//
// A .tar.gz of as many entries, listed through GNU tar, against tar's own listing to /dev/null.
//
// Then a ZIP of 1,000,000 small entries, listed once by 7-Zip alone and once by velmora: its technical
// listing runs for as long as it prints, so the listing must not be cut short by a limit on the whole
// run. Prints both times, the ratio, velmora's peak memory during its listing, what that is per row,
// 7-Zip's own peak, and what a browser window's model holds for the rows; then the GUI thread's longest
// block while a browser window's model opens it.

#include "BenchSupport.h"
#include "core/content/ArchivePreviewService.h"
#include "core/content/LegacyNameRows.h"
#include "core/engine/ArchiveService.h"
#include "core/engine/compress/CompressionService.h"
#include "core/engine/driver/PreviewEntryRules.h"
#include "core/engine/gnutar/TarArguments.h"
#include "core/engine/sevenzip/SevenZipArguments.h"
#include "core/engine/zipreader/ZipDirectoryListing.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "viewmodels/ArchiveContentBrowserServices.h"
#include "viewmodels/ArchivePreviewWindowModel.h"
#include "views/browser/ArchiveBrowserWindowPlatform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 100000;
constexpr int kRounds = 7;
constexpr int kLargeEntries = 1000000;

using BenchSupport::Clock;
using BenchSupport::median;
using BenchSupport::millisecondsSince;

double fastListing(const ArchivePreviewService& service, const QString& archive) {
    const auto start = Clock::now();
    const auto entries = service.fastPreviewEntriesIfAvailable(archive);
    const double elapsed = millisecondsSince(start);
    if (entries) std::fprintf(stderr, "fast listing: a ZIP64 archive gave rows\n");
    return elapsed;
}

// What the fast listing does with a directory whose count fits: walk, legacy names and garbled-name test.
double directoryWalk(const QByteArray& directory) {
    const auto start = Clock::now();
    PreviewListing listing = ZipDirectoryListing::readDirectory(directory, kEntries);
    LegacyNameRows::decode(listing.entries, listing.zipSource());
    const bool garbled = PreviewEntryRules::containsMojibakePath(listing.entries);
    const QList<ArchivePreviewEntry>& entries = listing.entries;
    const double elapsed = millisecondsSince(start);
    if (garbled || entries.size() != kEntries) std::fprintf(stderr, "directory walk: wrong rows\n");
    return elapsed;
}

double toolListing(const ArchivePreviewService& service, const QString& archive) {
    const auto start = Clock::now();
    const QList<ArchivePreviewEntry> entries = service.previewEntries(archive, std::nullopt, {});
    const double elapsed = millisecondsSince(start);
    if (entries.size() != kEntries) std::fprintf(stderr, "listing: %lld rows\n", qlonglong(entries.size()));
    return elapsed;
}

double bareTool(const QString& sevenZip, const QString& archive) {
    return BenchSupport::timeDirectRun(sevenZip, ArchiveTools::SevenZip::technicalListArguments(archive));
}

// The same names in a .tar.gz: previewEntries (GNU tar's verbose listing) against the bare listing.
void tarListing(const ArchivePreviewService& service, const QList<QByteArray>& names, const QString& folder) {
    const QString tar = folder + QStringLiteral("/many.tar");
    BenchSupport::writeTar(tar, names);
    BenchSupport::timeDirectRun(QStringLiteral("/usr/bin/gzip"), {QStringLiteral("-1"), tar});
    const QString archive = tar + QStringLiteral(".gz");
    std::vector<double> listing;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
        listing.push_back(toolListing(service, archive));
        bare.push_back(BenchSupport::timeDirectRun(
            *ArchiveTools::Tar::locate(),
            QStringList{QStringLiteral("-z")} + ArchiveTools::Tar::listArguments(archive)));
    }
    const double listingMs = median(listing);
    const double bareMs = median(bare);
    std::printf("TAR.GZ of %d entries (%lld bytes), median of %d runs\n", kEntries,
                qlonglong(QFile(archive).size()), kRounds);
    std::printf("  previewEntries (tar --list)      %8.1f ms\n", listingMs);
    std::printf("  tar -z --list > /dev/null        %8.1f ms\n", bareMs);
    std::printf("  ratio previewEntries / bare tool %8.2f\n", listingMs / bareMs);
    std::fflush(stdout);
}

// A field of /proc/self/status, in KiB: VmRSS now, VmHWM the peak since the last reset.
qint64 statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    }
    return -1;
}

// Starts VmHWM again from the current resident size, so the fixture's own peak is not counted.
void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What a browser window's model is made with, its stores in folder.
struct BrowserContext {
    BrowserContext(const ArchivePreviewService& previewService, const QString& folder)
        : services(previewService, archiveService),
          settings(DefaultsStore(folder + QStringLiteral("/defaults")), {}),
          passwordBook(DefaultsStore(folder + QStringLiteral("/defaults"))) {}

    std::shared_ptr<ArchivePreviewWindowModel> open(
        const QString& archive, const std::optional<QList<ArchivePreviewEntry>>& rows = std::nullopt) {
        return ArchivePreviewWindowModel::create({archive}, services, settings, passwordBook, platform, rows);
    }

    const ArchiveService archiveService{ArchiveService::standardExtractors(), std::make_shared<CompressionService>()};
    ArchiveContentBrowserServices services;
    SettingsStore settings;
    ArchivePasswordBookStore passwordBook;
    std::shared_ptr<ArchiveBrowserWindowPlatform> platform =
        std::make_shared<ArchiveBrowserWindowPlatform>([](const QStringList&) {});
};

// What a browser window's model holds for the listing over the resident size before it was listed
// (residentKiB): the rows alone, then with the model built over them and its root shown.
void windowModelMemory(QList<ArchivePreviewEntry> rows, const ArchivePreviewService& previewService,
                       const QString& archive, const QString& folder, qint64 residentKiB) {
    const qint64 rowsKiB = statusKiB("VmRSS") - residentKiB;
    BrowserContext context(previewService, folder);
    const auto start = Clock::now();
    const auto model = context.open(archive, rows);
    rows = {};
    const qsizetype shown = model->filteredEntries().size();
    const double builtMs = millisecondsSince(start);
    const qint64 windowKiB = statusKiB("VmRSS") - residentKiB;
    const qsizetype count = model->entries().size();
    std::printf("  window model built, root shown    %8.1f ms (%lld rows at the root)\n", builtMs,
                qlonglong(shown));
    std::printf("  rows held over idle              %8.1f MiB\n", rowsKiB / 1024.0);
    std::printf("  window model held over idle      %8.1f MiB (%.2f KiB a row)\n", windowKiB / 1024.0,
                count > 0 ? double(windowKiB) / double(count) : 0.0);
}

// A browser window's model opening the archive as a window does, through its own listing on a worker:
// the time until its rows are in, and the GUI thread's longest stretch without its event loop, read
// by a 10 ms timer (target: <= 50 ms at any size).
void openingBlocks(const ArchivePreviewService& previewService, const QString& archive, const QString& folder) {
    BrowserContext context(previewService, folder);
    double longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    const auto start = Clock::now();
    const auto model = context.open(archive);
    QEventLoop loop;
    QObject::connect(model.get(), &ArchivePreviewWindowModel::changed, &loop, [&] {
        if (!model->isLoading()) loop.quit();
    });
    loop.exec();
    const double openedMs = millisecondsSince(start);
    std::printf("  browser model opened by listing  %8.1f ms (%lld rows), GUI thread's longest block %.1f ms "
                "(target: <= 50 ms)\n",
                openedMs, qlonglong(model->entries().size()), longest);
}

void largeArchive(const ArchivePreviewService& service, const QString& sevenZip, const QString& folder) {
    QList<QByteArray> names;
    names.reserve(kLargeEntries);
    for (int index = 0; index < kLargeEntries; ++index) {
        names << QByteArray::number(index / 1000) + '/' + QByteArray::number(index) + ".txt";
    }
    const QString archive = BenchSupport::writeStoredZip(folder + QStringLiteral("/million.zip"), names).path;
    names = {};
    const double bareMs = bareTool(sevenZip, archive);
    const qint64 toolPeakKiB =
        BenchSupport::peakKiBOfDirectRun(sevenZip, ArchiveTools::SevenZip::technicalListArguments(archive));
    resetPeakMemory();
    const qint64 residentKiB = statusKiB("VmRSS");
    const auto start = Clock::now();
    QList<ArchivePreviewEntry> rows = service.previewEntries(archive, std::nullopt, {});
    const double listingMs = millisecondsSince(start);
    const qint64 peakKiB = statusKiB("VmHWM");
    std::printf("ZIP of %d entries (%lld bytes), one run each\n", kLargeEntries,
                qlonglong(QFile(archive).size()));
    std::printf("  previewEntries (7zz l -slt)      %8.1f ms (%lld rows)\n", listingMs,
                qlonglong(rows.size()));
    std::printf("  7zz l -slt > /dev/null           %8.1f ms\n", bareMs);
    std::printf("  ratio previewEntries / bare tool %8.2f\n", listingMs / bareMs);
    std::printf("  peak memory during the listing   %8.1f MiB (%.1f MiB before it)\n", peakKiB / 1024.0,
                residentKiB / 1024.0);
    std::printf("  memory per row                   %8.2f KiB\n",
                rows.isEmpty() ? 0.0 : double(peakKiB - residentKiB) / double(rows.size()));
    std::printf("  7zz l -slt's own peak memory     %8.1f MiB (its VmHWM)\n", toolPeakKiB / 1024.0);
    windowModelMemory(std::move(rows), service, archive, folder, residentKiB);
    openingBlocks(service, archive, folder);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    BenchSupport::useToolEnvironment();
    const QString sevenZip = BenchSupport::requiredSevenZip();
    QTemporaryDir folder;
    QList<QByteArray> names;
    for (int index = 0; index < kEntries; ++index) {
        names << QStringLiteral(u"文件夹%1/报告-%2.txt").arg(index / 100).arg(index).toUtf8();
    }
    const BenchSupport::StoredZip zip =
        BenchSupport::writeStoredZip(folder.path() + QStringLiteral("/many.zip"), names);
    const QString& archive = zip.path;
    const ArchivePreviewService service;

    std::vector<double> walk;
    std::vector<double> fast;
    std::vector<double> listing;
    std::vector<double> bare;
    for (int round = 0; round < kRounds; ++round) {
        fast.push_back(fastListing(service, archive));
        walk.push_back(directoryWalk(zip.directory));
        listing.push_back(toolListing(service, archive));
        bare.push_back(bareTool(sevenZip, archive));
    }
    const double fastMs = median(fast);
    const double walkMs = median(walk);
    const double listingMs = median(listing);
    const double bareMs = median(bare);
    std::printf("ZIP of %d entries (%lld bytes), median of %d runs\n", kEntries,
                qlonglong(QFile(archive).size()), kRounds);
    std::printf("  fastPreviewEntriesIfAvailable    %8.3f ms (absent: ZIP64, left to the tools)\n", fastMs);
    std::printf("  central directory walk           %8.1f ms (rows, garbled test)\n", walkMs);
    std::printf("  previewEntries (7zz l -slt)      %8.1f ms\n", listingMs);
    std::printf("  7zz l -slt > /dev/null           %8.1f ms\n", bareMs);
    std::printf("  ratio previewEntries / bare tool %8.2f\n", listingMs / bareMs);
    std::printf("  ratio directory walk / bare tool %8.2f\n", walkMs / bareMs);
    std::fflush(stdout);
    tarListing(service, names, folder.path());
    largeArchive(service, sevenZip, folder.path());
    return 0;
}
