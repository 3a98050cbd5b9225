#include "core/engine/run/ToolOutputStream.h"

#include "platform/ToolText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace ProcessRunner {

namespace {

constexpr ssize_t kReadChunk = 1024 * 1024;

// How many leading bytes end on a whole character: a read may stop inside a multi-byte UTF-8
// sequence, whose start is then kept for the next read. Anything else, valid or not, is complete.
qsizetype completeUtf8Length(QByteArrayView bytes) {
    for (qsizetype start = bytes.size() - 1; start >= 0 && start >= bytes.size() - 3; --start) {
        const auto byte = static_cast<unsigned char>(bytes[start]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead lies further back
        const qsizetype length = (byte & 0xE0) == 0xC0   ? 2
                                 : (byte & 0xF0) == 0xE0 ? 3
                                 : (byte & 0xF8) == 0xF0 ? 4
                                                         : 1;
        return start + length > bytes.size() ? start : bytes.size();
    }
    return bytes.size();
}

// What a run keeps of a stream its handler reads: a listing's failure is told at its start.
constexpr qsizetype kKeptHandedText = 256 * 1024;

// Decodes valid UTF-8 straight onto the end of text, which grows by doubling: a string of its own
// for every read, copied onto the text, cost as much again as the decoding in allocations, page
// faults and copies. Returns false, leaving text as it was, when the bytes are not all valid.
bool appendUtf8(QString& text, QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype size = text.size();
    const qsizetype needed = size + decoder.requiredSpace(bytes.size());
    if (text.capacity() < needed) text.reserve(std::max(needed, 2 * text.capacity()));
    text.resize(needed);
    const QChar* end = decoder.appendToBuffer(text.data() + size, bytes);
    text.resize(decoder.hasError() ? size : end - text.constData());
    return !decoder.hasError();
}

// A chunk of a stream the handler reads: decoded for the handler alone. The bytes are kept from the
// first that is not UTF-8 on, after a line feed for each line before.
void handOver(OutputStream& stream, QByteArrayView chunk, const OutputHandler& outputHandler) {
    QString piece;
    if (!stream.lossy && appendUtf8(piece, chunk)) {
        const qsizetype lastFeed = chunk.lastIndexOf('\n');
        if (lastFeed < 0) {
            stream.lineStart += chunk;
        } else {
            stream.lineFeeds += chunk.count('\n');
            stream.lineStart = chunk.sliced(lastFeed + 1).toByteArray();
        }
    } else {
        if (!stream.lossy) stream.bytes = QByteArray(stream.lineFeeds, '\n') + stream.lineStart;
        stream.lossy = true;
        stream.bytes += chunk;
        piece = ToolText::decode(chunk);
    }
    if (stream.text.size() < kKeptHandedText)
        stream.text += QStringView(piece).first(std::min(piece.size(), kKeptHandedText - stream.text.size()));
    if (outputHandler && !piece.isEmpty()) outputHandler(piece);
}

// Decodes the first `length` pending bytes onto the stream's text; the new text goes to the handler.
void decodePending(OutputStream& stream, qsizetype length, const OutputHandler& outputHandler) {
    if (length == 0) return;
    const QByteArrayView chunk = QByteArrayView(stream.pending).first(length);
    if (stream.handedOver) {
        handOver(stream, chunk, outputHandler);
        stream.pending.remove(0, length);
        return;
    }
    const qsizetype start = stream.text.size();
    if (!stream.lossy && !appendUtf8(stream.text, chunk)) {
        stream.lossy = true;
        stream.bytes = stream.text.toUtf8();
    }
    if (stream.lossy) {
        stream.bytes += chunk;
        stream.text += ToolText::decode(chunk);
    }
    stream.pending.remove(0, length);  // keeps the buffer, so the next read needs no allocation
    if (outputHandler && stream.text.size() > start) outputHandler(stream.text.sliced(start));
}

}  // namespace

bool readAvailable(OutputStream& stream, const OutputHandler& outputHandler) {
    while (true) {
        const qsizetype start = stream.pending.size();
        stream.pending.resize(start + static_cast<qsizetype>(kReadChunk));
        const ssize_t count = ::read(stream.fd->get(), stream.pending.data() + start, kReadChunk);
        stream.pending.resize(start + std::max<ssize_t>(count, 0));
        if (count > 0) {
            stream.received += count;
            decodePending(stream, completeUtf8Length(stream.pending), outputHandler);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        stream.fd->reset();
        return false;
    }
}

void finish(OutputStream& stream, const OutputHandler& outputHandler) {
    decodePending(stream, stream.pending.size(), outputHandler);
    stream.text.squeeze();
}

}  // namespace ProcessRunner
