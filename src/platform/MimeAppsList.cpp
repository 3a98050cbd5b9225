/*
 * Decodes a key file strictly as UTF-8 and keeps it as a list of lines, each with its raw text,
 * the group it falls in and, for key=value lines, its key. Lookups and edits find lines by group
 * and key, and edits rewrite, insert or drop single lines, so every other line keeps its bytes.
 * toBytes joins the raw texts with newlines; a carriage return stays inside the raw text, so CRLF
 * lines come back unchanged.
 */
#include "platform/MimeAppsList.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

// The line's text without a trailing carriage return, for reading; the raw text is what is written.
QStringView content(const QString& text) {
    QStringView view(text);
    return view.endsWith(QLatin1Char('\r')) ? view.chopped(1) : view;
}

}  // namespace

std::optional<MimeAppsList> MimeAppsList::parse(const QByteArray& bytes) {
    // Decoding the whole input in one call lets hasError report any invalid sequence, so text that
    // is not UTF-8 is refused rather than written back with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;

    MimeAppsList list;
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting "a\n" gives "a" and an empty part, and empty text gives one empty part; that part
    // is not a line, so it is dropped and only the flag remembers the newline.
    list.m_endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (text.isEmpty() || list.m_endsWithNewline) lines.removeLast();

    QString group;
    bool inGroup = false;
    for (const QString& raw : lines) {
        const QStringView line = content(raw).trimmed();
        // Blank and comment lines carry the current group with an empty key, so they belong to
        // that group but never match a key.
        Line parsed{raw, group, {}};
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            list.m_lines.append(parsed);
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.sliced(1, line.size() - 2).toString();
            if (group.isEmpty() || group.contains(QLatin1Char('[')) || group.contains(QLatin1Char(']'))) {
                return std::nullopt;
            }
            inGroup = true;
            parsed.group = group;
            list.m_lines.append(parsed);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Refuses a line with no '=', one starting with '=', and any key line before the first
        // header.
        if (!inGroup || equals <= 0) return std::nullopt;
        parsed.key = line.first(equals).trimmed().toString();
        if (parsed.key.isEmpty()) return std::nullopt;
        list.m_lines.append(parsed);
    }
    return list;
}

qsizetype MimeAppsList::indexOf(const QString& group, const QString& key) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).group == group && m_lines.at(i).key == key) return i;
    }
    return -1;
}

bool MimeAppsList::contains(const QString& group, const QString& key) const {
    return indexOf(group, key) >= 0;
}

bool MimeAppsList::containsGroup(const QString& group) const {
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const Line& line) { return line.group == group; });
}

QStringList MimeAppsList::desktopIDs(const QString& group, const QStringList& keys) const {
    QStringList ids;
    QStringList seen;
    for (const Line& line : m_lines) {
        // Each listed key counts once, at its first line, in file order: with "b=x;" above
        // "a=y;z;" and keys a, b, the result is x, y, z.
        if (line.group != group || !keys.contains(line.key) || seen.contains(line.key)) continue;
        seen.append(line.key);
        ids += desktopIDs(group, line.key);
    }
    return ids;
}

QStringList MimeAppsList::desktopIDs(const QString& group, const QString& key) const {
    const qsizetype index = indexOf(group, key);
    if (index < 0) return {};
    const QStringView line = content(m_lines.at(index).text);
    // Every keyed line holds '=', so the value starts after the first one; "a.desktop;;b.desktop"
    // gives a.desktop and b.desktop.
    const QStringView value = line.sliced(line.indexOf(QLatin1Char('=')) + 1);
    QStringList ids;
    for (const QStringView id : value.split(QLatin1Char(';'))) {
        if (!id.trimmed().isEmpty()) ids.append(id.trimmed().toString());
    }
    return ids;
}

qsizetype MimeAppsList::insertionIndex(const QString& group) const {
    // Stays -1 when the group has no line, which tells setDesktopIDs to add the group.
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        if (line.group != group) continue;
        // After the group's last key or header, so blank lines before the next group stay where they are.
        if (!line.key.isEmpty() || content(line.text).trimmed().startsWith(QLatin1Char('['))) index = i + 1;
    }
    return index;
}

void MimeAppsList::setDesktopIDs(const QString& group, const QString& key, const QStringList& ids) {
    // The IDs a and b give "key=a;b;"; an empty list gives "key=;".
    const QString text = key + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';');
    const qsizetype existing = indexOf(group, key);
    if (existing >= 0) {
        const bool crlf = m_lines.at(existing).text.endsWith(QLatin1Char('\r'));
        m_lines[existing].text = crlf ? text + QLatin1Char('\r') : text;
        // Walks backwards so that removeAt does not shift lines still to be checked.
        for (qsizetype i = m_lines.size() - 1; i > existing; --i) {
            if (m_lines.at(i).group == group && m_lines.at(i).key == key) m_lines.removeAt(i);
        }
        return;
    }
    qsizetype index = insertionIndex(group);
    if (index < 0) {
        // Separates the new group from the one before with a blank line; that line keeps the
        // earlier group, so it is not counted in the new one.
        if (!m_lines.isEmpty() && !content(m_lines.constLast().text).trimmed().isEmpty()) {
            m_lines.append(Line{{}, m_lines.constLast().group, {}});
        }
        m_lines.append(Line{QLatin1Char('[') + group + QLatin1Char(']'), group, {}});
        index = m_lines.size();
    }
    m_lines.insert(index, Line{text, group, key});
}

void MimeAppsList::remove(const QString& group, const QString& key) {
    m_lines.removeIf([&](const Line& line) { return line.group == group && line.key == key; });
}

void MimeAppsList::prependDesktopID(const QString& group, const QString& key, const QString& id) {
    const qsizetype index = indexOf(group, key);
    if (index < 0) return setDesktopIDs(group, key, {id});
    QString& text = m_lines[index].text;
    // Inserted right after the first '=': "k=b;" becomes "k=a;b;", which removeLeadingDesktopID
    // can undo exactly.
    text.insert(text.indexOf(QLatin1Char('=')) + 1, id + QLatin1Char(';'));
}

bool MimeAppsList::removeLeadingDesktopID(const QString& group, const QString& key, const QString& id) {
    const qsizetype index = indexOf(group, key);
    if (index < 0) return false;
    QString& text = m_lines[index].text;
    const qsizetype value = text.indexOf(QLatin1Char('=')) + 1;
    const QString prefix = id + QLatin1Char(';');
    // The prefix must match exactly, directly after '=': a space after '=' makes this fail.
    if (!QStringView(text).sliced(value).startsWith(prefix)) return false;
    text.remove(value, prefix.size());
    return true;
}

QByteArray MimeAppsList::toBytes() const {
    QString text;
    for (const Line& line : m_lines) text += line.text + QLatin1Char('\n');
    // Restores the missing final newline of the input; a list with no lines gives empty bytes.
    if (!m_endsWithNewline && !text.isEmpty()) text.chop(1);
    return text.toUtf8();
}
