/*
 * Builds TAR fixtures by running /usr/bin/tar in folders of the TempTree, then cuts or extends
 * some of the results. Each local tar lambda stores the archive's path in the returned map while
 * it builds the -f argument, so a name written twice, as incremental.tar, keeps a single entry.
 */
#include "support/GnuTarArchives.h"

#include <QFile>
#include <QFileInfo>

namespace GnuTarArchives {

QMap<QString, QString> make(TempTree& tree) {
    QMap<QString, QString> archives;
    const auto tar = [&](const QString& name, const QStringList& switches, const QString& folder,
                         const QString& item = "d") {
        // tar runs with tree/folder as its working folder, so members are stored under relative
        // names such as d/… or sparse.bin.
        runTool("/usr/bin/tar", switches + QStringList{"-f", archives[name] = tree.path(name), item},
                tree.path(folder));
    };
    QFile sparse(tree.writeFile("sparse/sparse.bin", {}));
    sparse.open(QIODevice::ReadWrite);
    // Four bytes land at each offset, leaving holes between them and from 3000004 to the end.
    for (const qint64 offset : {4096, 1048576, 3000000}) {
        sparse.seek(offset);
        sparse.write("data");
    }
    sparse.resize(3101184);  // flushes; the end is a hole too
    for (const QString version : {"0.0", "0.1", "1.0"})
        tar("sparse-" + version + ".tar", {"-c", "--sparse", "--posix", "--sparse-version=" + version},
            "sparse", "sparse.bin");
    tar("sparse-gnu.tar", {"-c", "--sparse", "--format=gnu"}, "sparse", "sparse.bin");
    tar("sparse-1.0.tgz", {"-cz", "--sparse", "--posix", "--sparse-version=1.0"}, "sparse", "sparse.bin");
    tree.writeFile("times/d/test-times.txt", "times");
    tar("oldgnu-times.tar", {"-c", "--format=oldgnu", "--incremental"}, "times");
    const QString snapshot = "--listed-incremental=" + tree.path("incremental.snar");
    tree.writeFile("incremental/d/same.txt", "same");
    tree.writeFile("incremental/d/f.txt", "v1");
    tar("incremental.tar", {"-c", snapshot}, "incremental");
    tree.writeFile("incremental/d/f.txt", "v2-longer");
    // -r with the same snapshot appends a second pass made after f.txt changed, so the archive
    // holds d/f.txt twice.
    tar("incremental.tar", {"-r", snapshot}, "incremental");
    tree.writeFile("cut/d/a.txt", "a");
    tree.writeFile("cut/d/b.txt", "b");
    tar("no-end-blocks.tar", {"-c", "--blocking-factor=1"}, "cut");  // no record padding: the end blocks last
    // Blocking factor 1 leaves exactly the two 512-byte zero end blocks at the tail, so cutting
    // 1024 bytes removes them and nothing more.
    QFile::resize(archives["no-end-blocks.tar"], QFileInfo(archives["no-end-blocks.tar"]).size() - 1024);
    return archives;
}

EndingInsideARecord endingInsideARecord(TempTree& tree) {
    for (int file = 1; file <= 8; ++file) tree.writeFile(QStringLiteral("records/d/f%1.txt").arg(file), "f");
    EndingInsideARecord archives;
    const auto tar = [&](QMap<QString, QString>& into, const QString& name, const QStringList& switches) {
        runTool("/usr/bin/tar", switches + QStringList{"-c", "-f", into[name] = tree.path(name), "d"},
                tree.path("records"));
        return into[name];
    };
    // d/ at 0, the first file's header at 512 and its data at 1024: the second header starts at 1536.
    QFile::resize(tar(archives.cut, "cut-gnu.tar", {}), 1536 + 100);
    QFile::resize(tar(archives.cut, "cut-v7.tar", {"--format=v7"}), 1536 + 100);
    // With the default 10240-byte record, nine headers and eight data blocks make 8704 bytes and
    // the end blocks bring that to 9728, so cutting 100 bytes takes only padding and leaves the
    // end blocks whole.
    QFile::resize(tar(archives.whole, "short-padding.tar", {}), 10240 - 100);
    QFile afterEnd(tar(archives.whole, "after-end.tar", {"--blocking-factor=1"}));
    afterEnd.open(QIODevice::Append);
    // The four bytes follow the end blocks directly, as blocking factor 1 adds no padding;
    // afterEnd flushes when it closes at return.
    afterEnd.write("junk");
    return archives;
}

}  // namespace GnuTarArchives
