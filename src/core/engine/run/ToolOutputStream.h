#pragma once

#include "core/engine/run/ProcessRunner.h"
#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

namespace ProcessRunner {

// One open output stream of the child. Its text is decoded while the tool still runs, a read at a
// time, rather than all at once after it has exited: a listing of many megabytes would otherwise
// add its whole decoding time to the run.
struct OutputStream {
    FileDescriptor* fd = nullptr;
    QByteArray pending;  // read but not yet decoded: the start of a character cut by a read
    QString text;
    // The stream as printed, kept from the first byte that was not UTF-8 on; until then the text
    // holds the same bytes.
    QByteArray bytes;
    bool lossy = false;
    qint64 received = 0;  // bytes read so far, to tell a silent tool from one that prints
    // The handler reads this stream's text, of which the run then keeps only the start.
    bool handedOver = false;
    qsizetype lineFeeds = 0;  // handed over: the line feeds decoded so far
    QByteArray lineStart;     // handed over: the bytes since the last of them
};

// Reads whatever is available now and decodes it up to the last whole character; the new text goes to
// the handler. Returns false at end of data.
bool readAvailable(OutputStream& stream, const OutputHandler& outputHandler);
// Decodes a character left unfinished at the end (its bytes show as U+FFFD) and gives back what
// doubling reserved beyond the text.
void finish(OutputStream& stream, const OutputHandler& outputHandler);

}  // namespace ProcessRunner
