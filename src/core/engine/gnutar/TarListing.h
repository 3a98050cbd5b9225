#pragma once

#include "core/engine/driver/ArchivePreviewEntry.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// GNU tar's verbose listing in C quoting (ArchiveTools::Tar::listArguments): type and mode, owner, size,
// date and time, then the quoted name and a link's quoted target. A name whose bytes are not UTF-8 keeps
// them as toolPath. An entry stored again later (an appended or incremental TAR) is one row, where it
// first stood, with the data of its last copy: that copy is the one extracted. Anything else is skipped.
namespace TarListing {

QList<ArchivePreviewEntry> parse(QStringView output);

// The same listing read in pieces as tar prints them, so that the parse of a long listing overlaps
// tar's run.
class Reader {
public:
    // The next piece; pieces may end anywhere inside a line.
    void read(QStringView piece);
    // The rows, once tar has finished; called once. output is the whole standard output as the run
    // returned it: when the pieces read were not exactly that (a run's output handler is given standard
    // error as well), it is read anew.
    QList<ArchivePreviewEntry> finish(QStringView output);
    // The rows of exactly the pieces read, for a run whose handler read its standard output alone
    // (ProcessRunner::HandlerReads::standardOutput); called once.
    QList<ArchivePreviewEntry> finishRead();

private:
    void readLine(QStringView line);

    QString m_partialLine;
    qsizetype m_readLength = 0;
    QList<ArchivePreviewEntry> m_entries;
    QHash<QString, qsizetype> m_rowOfPath;
};

}  // namespace TarListing
