/*
 * Pure text and number helpers for the main window's pages, with no widgets involved. Kind labels
 * come from ArchiveFormat where it knows the path, else from the upper-cased extension. Sizes come
 * from ByteCountFormatter, with 0 shown as "-".
 */
#include "views/kit/WorkbenchTexts.h"

#include "core/base/ArchiveFormat.h"
#include "platform/ByteCountFormatter.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <set>

namespace WorkbenchTexts {

namespace {

// The text after the last dot of the name; a name that only starts with a dot has none.
QString pathExtension(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot <= 0 covers both a name with no dot (-1) and one whose only dot leads, as in ".profile";
    // a trailing dot, as in "a.", gives an empty text.
    if (dot <= 0) return {};
    return name.mid(dot + 1);
}

// A volume is labelled as its set: 7Z for a.7z.001, RAR for a.r00.
QString kindLabel(const QString& path) {
    if (const auto kind = ArchiveFormat::kindOrSetKind(path)) return ArchiveFormat::displayName(*kind);
    // May be empty for a name without an extension.
    return pathExtension(path).toUpper();
}

}  // namespace

QString sizeText(qint64 bytes) {
    return bytes == 0 ? QStringLiteral("-") : ByteCountFormatter::fileStyle(bytes);
}

QString estimateText(qint64 bytes) {
    return bytes == 0 ? QStringLiteral("-") : QStringLiteral(u"约 ") + ByteCountFormatter::fileStyle(bytes);
}

QString fileTypeText(const QString& path, bool isFolder) {
    if (isFolder) return QStringLiteral(u"文件夹");
    if (pathExtension(path).isEmpty()) return QStringLiteral(u"文件");
    return kindLabel(path) + QStringLiteral(u" 文件");
}

QString selectedArchiveFormats(const QStringList& paths) {
    std::set<QString> labels;
    for (const QString& path : paths) {
        const QString label = kindLabel(path);
        // The set removes duplicates and sorts the labels; paths that give no label are left out.
        if (!label.isEmpty()) labels.insert(label);
    }
    if (labels.empty()) return QStringLiteral("-");
    return QStringList(labels.begin(), labels.end()).join(QStringLiteral(", "));
}

std::optional<QString> passwordUnavailableNote(CompressionFormat format) {
    if (CompressionFormats::supportsEncryption(format)) return std::nullopt;
    return CompressionFormats::displayName(format) +
           QStringLiteral(u" 格式不支持加密，需要密码请改用 ZIP 或 7Z。");
}

int percent(double progress) {
    // NaN and infinities give 0 before any arithmetic is done.
    if (!std::isfinite(progress)) return 0;
    // Held within int's range before the cut, so any stored value converts safely.
    return static_cast<int>(std::clamp(progress * 100, 0.0, 1.0e9));
}

QString percentText(double progress) { return QString::number(percent(progress)) + u'%'; }

std::optional<ArchiveTask> firstRunningTask(const QList<ArchiveTask>& tasks) {
    // The list is searched in order, and the task returned is a copy of the match.
    const auto found = std::find_if(tasks.begin(), tasks.end(), [](const ArchiveTask& task) {
        return task.status == ArchiveActivityStatus::running;
    });
    if (found == tasks.end()) return std::nullopt;
    return *found;
}

int gridColumns(int width, int minimumWidth, int spacing) {
    // Each column takes its width plus one spacing, and the last column needs no spacing, hence
    // the extra spacing added to width: 500 px with columns of 100 and spacing of 20 gives 520 /
    // 120 = 4.
    return std::max(1, (width + spacing) / (minimumWidth + spacing));
}

}  // namespace WorkbenchTexts
