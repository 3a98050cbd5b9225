#include "core/engine/sevenzip/SevenZipNameList.h"

#include <algorithm>

namespace {

// 7-Zip trims a line and takes off the quotes around it, and nothing inside them.
QByteArray listLines(const QStringList& names) {
    QByteArray lines;
    for (const QString& name : names) lines += '"' + name.toUtf8() + "\"\n";
    return lines;
}

}  // namespace

SevenZipNameList::SevenZipNameList(const QStringList& names, const QStringList& excluded) {
    const QStringList all = names + excluded;
    if (names.isEmpty() || !std::all_of(all.begin(), all.end(), ToolListFile::carries)) {
        m_names = names;
        m_excluded = excluded;
        return;
    }
    m_list.emplace(QStringLiteral("velmoraNameLists"), listLines(names));
    if (!excluded.isEmpty()) m_excludedList.emplace(QStringLiteral("velmoraNameLists"), listLines(excluded));
}

QStringList SevenZipNameList::switches() const {
    QStringList switches;
    for (const QString& name : m_excluded) switches << QStringLiteral("-x!") + name;
    if (!m_list) return switches;
    // UTF-8, whatever the locale; 7-Zip takes the switch once.
    switches << QStringLiteral("-scsUTF-8") << QStringLiteral("-i@") + m_list->path();
    if (m_excludedList) switches << QStringLiteral("-x@") + m_excludedList->path();
    return switches;
}
