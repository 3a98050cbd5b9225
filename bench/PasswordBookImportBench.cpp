// Importing a text list of passwords into a book that already holds as many: 1,000, 10,000 and 20,000
// lines, each timed through the store (read, merge, write), with the milliseconds per thousand lines,
// which stay level when the merge is linear. The page runs this on a worker thread; the figure is what
// the user waits for the count to show. Target: 20,000 lines within a second.

#include "BenchSupport.h"
#include "core/state/ArchivePasswordBookStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// "label,password" lines, every label and password its own.
bool writeList(const QString& path, int lines, int first) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (int line = first; line < first + lines; ++line)
        file.write(QStringLiteral(u"站点 %1,密码-%1\n").arg(line).toUtf8());
    return file.error() == QFileDevice::NoError;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::printf("%8s %12s %22s\n", "lines", "import ms", "ms per 1,000 lines");
    for (const int lines : {1000, 10000, 20000}) {
        QTemporaryDir folder;
        ArchivePasswordBookStore store{DefaultsStore(folder.filePath(QStringLiteral("defaults")))};
        const QString held = folder.filePath(QStringLiteral("held.txt"));
        const QString list = folder.filePath(QStringLiteral("list.txt"));
        if (!writeList(held, lines, 0) || !writeList(list, lines, lines / 2)) {
            std::fprintf(stderr, "cannot write the lists\n");
            return 1;
        }
        store.importPasswords(held, ArchivePasswordBookKind::extraction);
        const auto start = BenchSupport::Clock::now();
        const ArchivePasswordBookStore::Import imported =
            store.importPasswords(list, ArchivePasswordBookKind::extraction);
        const double elapsed = BenchSupport::millisecondsSince(start);
        if (imported.failure || imported.count != lines) {
            std::fprintf(stderr, "import of %d lines failed\n", lines);
            return 1;
        }
        std::printf("%8d %12.1f %22.2f\n", lines, elapsed, elapsed * 1000 / lines);
    }
    std::printf("target: 20,000 lines within a second, the same cost per line at every length\n");
    return 0;
}
