#pragma once

#include "support/TempTree.h"

#include <QMap>

// TARs that 7-Zip turned into other files without a warning, made with GNU tar in tree, by name: sparse
// ones of sparse/sparse.bin, old GNU, an incremental dump with d/f.txt twice, one without end blocks.
namespace GnuTarArchives {

QMap<QString, QString> make(TempTree& tree);

// TARs of d/ and eight small files that end inside a 512-byte record, by name: cut in a header, as a
// download stops, which GNU tar reads in part with status 0 ("cut-gnu.tar", "cut-v7.tar" without "ustar"),
// and whole ones (the zero padding after the end blocks cut short, "short-padding.tar"; bytes after the end
// blocks, "after-end.tar").
struct EndingInsideARecord {
    QMap<QString, QString> cut;
    QMap<QString, QString> whole;
};
EndingInsideARecord endingInsideARecord(TempTree& tree);

}  // namespace GnuTarArchives
