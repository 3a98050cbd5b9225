/*
 * Reads recorded 7-Zip and unrar listings from the fixtures folder, records them again through
 * record.sh, and reduces a listing to the key names of each block that blank lines separate.
 */
#include "support/RecordedListings.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace RecordedListings {

const QStringList kFiles{QStringLiteral("7zz-slt-zip.txt"), QStringLiteral("7zz-slt-7z.txt"),
                         QStringLiteral("7zz-slt-tar.txt"), QStringLiteral("unrar-lt.txt")};

QByteArray recorded(const QString& file) {
    QFile stored(QStringLiteral(VELMORA_FIXTURES_DIR "/listings/") + file);
    // A missing file gives an empty array, just as an empty file does.
    if (!stored.open(QIODevice::ReadOnly)) return {};
    return stored.readAll();
}

QString fixturePath(const QString& relativePath) {
    return QStringLiteral(VELMORA_FIXTURES_DIR "/") + relativePath;
}

bool recordInto(const QString& folder, QString& error) {
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("/bin/sh"), {QStringLiteral(VELMORA_FIXTURES_DIR "/record.sh"), folder});
    const bool finished = script.waitForFinished(QDeadlineTimer(60'000).remainingTime());
    error = QString::fromUtf8(script.readAll());
    // error holds the merged output even on success; the result is true only for a normal exit
    // with status 0 within 60 seconds.
    return finished && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
}

QList<QStringList> keyBlocks(const QByteArray& listing) {
    // 7-Zip writes "Key = value", unrar "  Key: value"; banners and summaries have neither.
    static const QRegularExpression keyLine(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9 ]*?)(?: =|:) "));
    QList<QStringList> blocks{QStringList()};
    for (const QString& line : QString::fromUtf8(listing).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) {
            // A run of blank lines opens one block, not several.
            if (!blocks.last().isEmpty()) blocks.append(QStringList());
            continue;
        }
        if (const QRegularExpressionMatch match = keyLine.match(line); match.hasMatch())
            blocks.last().append(match.captured(1));
    }
    // Drops the trailing empty block, so a listing without key lines gives an empty list.
    if (blocks.last().isEmpty()) blocks.removeLast();
    return blocks;
}

}  // namespace RecordedListings
