#include "core/engine/sevenzip/SevenZipNameList.h"

#include <algorithm>

SevenZipNameList::SevenZipNameList(const QStringList& names) {
    if (names.isEmpty() || !std::all_of(names.begin(), names.end(), ToolListFile::carries)) {
        m_names = names;
        return;
    }
    QByteArray lines;
    // 7-Zip trims a line and takes off the quotes around it, and nothing inside them.
    for (const QString& name : names) lines += '"' + name.toUtf8() + "\"\n";
    m_list.emplace(QStringLiteral("velmoraNameLists"), lines);
}

QStringList SevenZipNameList::switches() const {
    if (!m_list) return {};
    // UTF-8, whatever the locale.
    return {QStringLiteral("-scsUTF-8"), QStringLiteral("-i@") + m_list->path()};
}
