#include "core/engine/sevenzip/SevenZipNameList.h"

#include "core/base/FileSystemError.h"
#include "platform/PrivateTempDirectory.h"
#include "platform/ToolText.h"
#include "platform/WorkTree.h"

#include <QFile>
#include <QUuid>

#include <algorithm>

namespace {

bool fitsOnALine(const QString& name) {
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) return false;
    for (qsizetype index = 0; index < name.size(); ++index) {
        if (ToolText::isEscapedByte(name, index)) return false;
    }
    return true;
}

}  // namespace

SevenZipNameList::SevenZipNameList(const QStringList& names) {
    if (names.isEmpty() || !std::all_of(names.begin(), names.end(), fitsOnALine)) {
        m_names = names;
        return;
    }
    const std::optional<QString> folder = PrivateTempDirectory::makeFolder(
        QStringLiteral("velmoraNameLists/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!folder) throw FileSystemError::privateTempUnavailable();
    m_folder = *folder;
    m_file = m_folder + QStringLiteral("/names.txt");
    QByteArray lines;
    // 7-Zip trims a line and takes off the quotes around it, and nothing inside them.
    for (const QString& name : names) lines += '"' + name.toUtf8() + "\"\n";
    QFile file(m_file);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size() || !file.flush())
        throw FileSystemError::privateTempUnavailable();
}

SevenZipNameList::~SevenZipNameList() {
    if (!m_folder.isEmpty()) WorkTree::remove(ToolText::encodedName(m_folder));
}

QStringList SevenZipNameList::switches() const {
    if (m_file.isEmpty()) return {};
    // UTF-8, whatever the locale.
    return {QStringLiteral("-scsUTF-8"), QStringLiteral("-i@") + m_file};
}
