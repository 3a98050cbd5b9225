/*
 * Keeps archive passwords as one JSON array under a single DefaultsStore key. Every query reads it
 * afresh, and every change rewrites it whole. A change takes the m_changing lock, decodes the
 * book, edits a copy and saves it through write(). write() refuses while damaged data has no kept
 * copy, and drops entries that repeat an earlier entry's scope and password by canonical form.
 * Remembered passwords are keyed per archive name, and manual or imported ones per label under a
 * kind prefix. Reads return entries in displayOrder.
 */
#include "core/state/ArchivePasswordBookStore.h"

#include "core/base/EnumRawValues.h"
#include "core/base/FileNameHelper.h"
#include "core/base/FileSystemError.h"
#include "core/base/SplitArchiveDetector.h"
#include "core/base/UnicodeText.h"
#include "core/state/PasswordImportFile.h"

#include <QFile>
#include <QSet>
#include <algorithm>

using Entry = ArchivePasswordBookEntry;
using JsonFields::DateForm;
using UnicodeText::canonicallyEqual;

namespace {

// The one record that holds the whole book.
const QString kBookKey = QStringLiteral("archivePasswordBook");

QByteArray encodeBook(const QList<Entry>& entries, DateForm dates, QJsonDocument::JsonFormat format) {
    return JsonFields::encodeArray(
        entries, [dates](const Entry& entry) { return entry.toJson(dates); }, format);
}

// Both halves are canonicalized, so keys that differ only in Unicode composition match. indexed,
// refreshOrAppend and deduplicated all key on this pair.
std::pair<QString, QString> canonicalPair(const QString& scopeKey, const QString& password) {
    return {UnicodeText::canonicalKey(scopeKey), UnicodeText::canonicalKey(password)};
}

QList<Entry> sorted(QList<Entry> entries) {
    // A stable sort keeps stored order among entries that displayOrder ranks equal.
    std::stable_sort(entries.begin(), entries.end(), &Entry::displayOrder);
    return entries;
}

}  // namespace

ArchivePasswordBookStore::ArchivePasswordBookStore(DefaultsStore defaults, Clock clock)
    : m_defaults(std::move(defaults)), m_clock(std::move(clock)) {}

QList<Entry> ArchivePasswordBookStore::entries() const { return sorted(decodeEntries().entries); }

// Unlike entries(), this also returns the read condition (unreadable, damaged, skipped count, kept
// copy) so the page can report it.
ArchivePasswordBookStore::Book ArchivePasswordBookStore::book() const {
    Book read = decodeEntries();
    read.entries = sorted(std::move(read.entries));
    return read;
}

QString ArchivePasswordBookStore::filePath() const { return m_defaults.filePath(kBookKey); }

QList<Entry> ArchivePasswordBookStore::entries(ArchivePasswordBookKind kind) const {
    QList<Entry> book = entries();
    // Filters after sorting, so each per-kind list keeps display order.
    book.removeIf([kind](const Entry& entry) { return entry.kind() != kind; });
    return book;
}

ArchivePasswordBookStore::Addition ArchivePasswordBookStore::addManualPassword(const QString& password,
                                                                               const QString& label,
                                                                               ArchivePasswordBookKind kind) {
    const QString trimmed = password.trimmed();
    // A password that is blank after trimming returns an empty Addition without touching storage.
    if (trimmed.isEmpty()) return {};
    const std::lock_guard changing(m_changing);
    const Book read = decodeEntries();
    QList<Entry> entries = read.entries;
    EntryIndex entryIndex = indexed(entries);
    // A blank label is numbered by the count after adding, so with two entries stored it gets
    // number 3, even when the add only refreshes an existing entry.
    const QString normalizedLabel = normalizedManualLabel(label, entries.size() + 1);
    // An entry with the same scope and password is refreshed (label and last use) instead of
    // duplicated; manual additions leave useCount alone.
    const qsizetype index = refreshOrAppend(entries, entryIndex, manualScopeKey(normalizedLabel, kind), trimmed,
                                            normalizedLabel, false);
    // On failure the Addition carries no entry, and the edited copy is discarded.
    if (std::optional<QString> failure = write(entries, read)) return {.entry = {}, .failure = failure};
    return {.entry = entries[index], .failure = {}};
}

std::optional<QString> ArchivePasswordBookStore::update(const QUuid& entryID, const QString& label,
                                                        const QString& password) {
    const QString trimmed = password.trimmed();
    // A blank password or an unknown id leaves the book unchanged and reports no failure.
    if (trimmed.isEmpty()) return std::nullopt;
    const std::lock_guard changing(m_changing);
    const Book read = decodeEntries();
    QList<Entry> entries = read.entries;
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == entryID; });
    if (found == entries.end()) return std::nullopt;
    const ArchivePasswordBookKind kind = found->kind();
    // The fallback label is numbered by the entry's 1-based position in stored order.
    found->label = normalizedManualLabel(label, std::distance(entries.begin(), found) + 1);
    found->password = trimmed;
    // Only manual and compression entries take a new scope key from the new label; entries
    // remembered for an archive keep their archive scope.
    if (found->scopeKey.startsWith(Entry::kManualScopePrefix) ||
        found->scopeKey.startsWith(Entry::kCompressionScopePrefix)) {
        found->scopeKey = manualScopeKey(found->label, kind);
    }
    // If the edit makes this entry equal to another in scope and password, write keeps whichever
    // comes first in stored order.
    return write(entries, read);
}

std::optional<QString> ArchivePasswordBookStore::removeEntry(const QUuid& id) {
    const std::lock_guard changing(m_changing);
    const Book read = decodeEntries();
    QList<Entry> entries = read.entries;
    // An unknown id still rewrites the book unchanged.
    entries.removeIf([&](const Entry& entry) { return entry.id == id; });
    return write(entries, read);
}

std::optional<QString> ArchivePasswordBookStore::removeAll() {
    const std::lock_guard changing(m_changing);
    // Removes the stored record without decoding it, so even an unreadable book can be cleared.
    return m_defaults.remove(kBookKey);
}

ArchivePasswordBookStore::Import ArchivePasswordBookStore::importPasswords(const QString& fileURL,
                                                                           ArchivePasswordBookKind kind) {
    // The file is read before the lock is taken, so its I/O does not hold up other changes. Open
    // and read failures throw instead of returning a failure.
    QFile file(fileURL);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError::fromFile(FileSystemError::Kind::openFailed, fileURL, file);
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileSystemError::fromFile(FileSystemError::Kind::readFailed, fileURL, file);
    }
    const QList<std::pair<QString, QString>> pairs = PasswordImportFile::pairs(bytes);

    const std::lock_guard changing(m_changing);
    const Book read = decodeEntries();
    QList<Entry> entries = read.entries;
    EntryIndex entryIndex = indexed(entries);
    int count = 0;
    // Pairs with a blank password are skipped, and count includes pairs that only refreshed an
    // existing entry.
    for (const auto& [label, password] : pairs) {
        const QString trimmed = password.trimmed();
        if (trimmed.isEmpty()) continue;
        const QString normalizedLabel = normalizedManualLabel(label, entries.size() + 1);
        refreshOrAppend(entries, entryIndex, manualScopeKey(normalizedLabel, kind), trimmed, normalizedLabel, false);
        ++count;
    }
    // A failed write reports zero, since nothing was saved.
    if (std::optional<QString> failure = write(entries, read)) return {.count = 0, .failure = failure};
    return {.count = count, .failure = {}};
}

QByteArray ArchivePasswordBookStore::exportData(ArchivePasswordBookKind kind) const {
    // Exports one kind, sorted, as indented JSON with ISO 8601 dates, unlike the compact
    // reference-second form kept in storage.
    return encodeBook(entries(kind), DateForm::iso8601, QJsonDocument::Indented);
}

ArchivePasswordBookStore::Addition ArchivePasswordBookStore::remember(const QString& password,
                                                                      const QString& fileURL,
                                                                      const std::optional<QString>& label) {
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty()) return {};
    const std::lock_guard changing(m_changing);
    const Book read = decodeEntries();
    QList<Entry> entries = read.entries;
    EntryIndex entryIndex = indexed(entries);
    const QString fileName = FileNameHelper::lastPathComponent(fileURL);
    QString entryLabel = label ? label->trimmed() : QString();
    // Without a label, a split volume takes its set's display name, so all volumes of one set
    // share a label; any other file takes its own file name.
    if (entryLabel.isEmpty()) {
        const auto match = SplitArchiveDetector::detect(fileName);
        entryLabel = match ? match->displayName : fileName;
    }
    // Scoped per archive and counted as a use, so a second success with the same password raises
    // useCount to 2.
    const qsizetype index = refreshOrAppend(entries, entryIndex, scopeKey(fileURL), trimmed, entryLabel, true);
    if (std::optional<QString> failure = write(entries, read)) return {.entry = {}, .failure = failure};
    return {.entry = entries[index], .failure = {}};
}

QStringList ArchivePasswordBookStore::candidatePasswords(const QString& fileURL) const {
    const QString archiveKey = scopeKey(fileURL);
    QStringList own;
    QStringList others;
    for (const Entry& entry : entries(ArchivePasswordBookKind::extraction)) {
        (canonicallyEqual(entry.scopeKey, archiveKey) ? own : others) << entry.password;
    }
    return UnicodeText::uniqued(own + others);
}

// Entry by entry, so one damaged entry costs only itself. Whatever could not be read is kept aside at
// once: the page names the copy, and no later write can replace the only copy of it.
ArchivePasswordBookStore::Book ArchivePasswordBookStore::decodeEntries() const {
    const DefaultsStore::Stored stored = m_defaults.read(kBookKey);
    Book read;
    // A store that cannot be read gives an empty book marked unreadable.
    if (stored.readFailure) {
        read.condition.unreadable = stored.readFailure;
        return read;
    }
    // A missing or empty record is an empty book, not damage.
    if (!stored.bytes || stored.bytes->isEmpty()) return read;
    const auto decoded = JsonFields::decodeEach<Entry>(*stored.bytes, [](const QJsonValue& value) {
        return Entry::fromJson(value, DateForm::referenceSeconds);
    });
    if (decoded) {
        read.entries = decoded->records;
        read.condition.skippedEntries = decoded->skipped;
    } else {
        // With no decoded result, the whole record counts as damaged.
        read.condition.damaged = true;
    }
    // Every read that finds damage keeps a copy aside, including reads through entries() and
    // book().
    if (read.condition.damaged || read.condition.skippedEntries > 0) {
        const DefaultsStore::KeptCopy kept = m_defaults.keepAside(kBookKey, *stored.bytes, m_clock());
        read.condition.keptCopy = kept.path;
        read.condition.keepFailure = kept.failure;
    }
    return read;
}

std::optional<QString> ArchivePasswordBookStore::write(const QList<Entry>& entries, const Book& read) {
    // Refuses to write while damaged data has no kept copy, so that data is not overwritten; the
    // message includes the keep failure.
    if (read.condition.keepFailure) {
        return QStringLiteral(u"无法另存无法读取的密码本（") + *read.condition.keepFailure +
               QStringLiteral(u"）");
    }
    const QByteArray bytes =
        encodeBook(deduplicated(entries), DateForm::referenceSeconds, QJsonDocument::Compact);
    return m_defaults.write(kBookKey, bytes);
}

// The first entry of each scope and password, by canonical form.
ArchivePasswordBookStore::EntryIndex ArchivePasswordBookStore::indexed(const QList<Entry>& entries) {
    EntryIndex index;
    index.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const std::pair<QString, QString> key = canonicalPair(entries[i].scopeKey, entries[i].password);
        // Later duplicates are not indexed, so refreshOrAppend updates the first one, the same one
        // that deduplicated keeps.
        if (!index.contains(key)) index.insert(key, i);
    }
    return index;
}

qsizetype ArchivePasswordBookStore::refreshOrAppend(QList<Entry>& entries, EntryIndex& index,
                                                    const QString& scopeKey, const QString& password,
                                                    const QString& label, bool countsAsUse) const {
    const QDateTime now = m_clock();
    const std::pair<QString, QString> key = canonicalPair(scopeKey, password);
    if (const auto found = index.constFind(key); found != index.cend()) {
        Entry& entry = entries[*found];
        entry.label = label;
        // lastUsedAt moves on every refresh, manual additions included; only useCount depends on
        // countsAsUse.
        entry.lastUsedAt = now;
        if (countsAsUse) entry.useCount += 1;
        return *found;
    }
    // A new entry is indexed at once, so a later pair in the same import with the same scope and
    // password refreshes it instead of appending again.
    index.insert(key, entries.size());
    entries.append({
        .id = QUuid::createUuid(),
        .label = label,
        .scopeKey = scopeKey,
        .password = password,
        .createdAt = now,
        .lastUsedAt = now,
        .useCount = countsAsUse ? 1 : 0,
    });
    return entries.size() - 1;
}

QList<Entry> ArchivePasswordBookStore::deduplicated(const QList<Entry>& entries) {
    QList<Entry> kept;
    QSet<std::pair<QString, QString>> seen;
    for (const Entry& entry : entries) {
        const std::pair<QString, QString> key = canonicalPair(entry.scopeKey, entry.password);
        // Keeps the first entry of each canonical scope and password, in list order.
        if (seen.contains(key)) continue;
        seen.insert(key);
        kept << entry;
    }
    return kept;
}

QString ArchivePasswordBookStore::scopeKey(const QString& fileURL) {
    const QString fileName = FileNameHelper::lastPathComponent(fileURL);
    // Every volume of one split set shares a key: the format's raw value, "::", and the
    // lower-cased base name, so a set named Photos gives "<format>::photos".
    if (const auto match = SplitArchiveDetector::detect(fileName)) {
        return EnumRawValues::rawValue(match->format) + QStringLiteral("::") + match->baseName.toLower();
    }
    // Other files are keyed by extension and archive base name, both lower-cased.
    return FileNameHelper::pathExtension(fileURL).toLower() + QStringLiteral("::") +
           FileNameHelper::archiveBaseName(fileURL).toLower();
}

QString ArchivePasswordBookStore::manualScopeKey(const QString& label, ArchivePasswordBookKind kind) {
    // For example, "My Key" becomes "my key", then "my-key"; leading and trailing hyphens are then
    // stripped before the kind prefix is added.
    QString slug = label.toLower();
    slug.replace(QLatin1Char(' '), QLatin1Char('-'));
    qsizetype start = 0;
    qsizetype end = slug.size();
    while (start < end && slug[start] == QLatin1Char('-')) ++start;
    while (end > start && slug[end - 1] == QLatin1Char('-')) --end;
    slug = slug.mid(start, end - start);
    // A label of blanks and hyphens only gets a key of its own that no later label can produce.
    if (slug.isEmpty()) slug = JsonFields::uuidText(QUuid::createUuid());
    const QString prefix = kind == ArchivePasswordBookKind::compression ? Entry::kCompressionScopePrefix
                                                                        : Entry::kManualScopePrefix;
    return prefix + slug;
}

// fallbackIndex is 1-based and used only when the trimmed label is empty.
QString ArchivePasswordBookStore::normalizedManualLabel(const QString& label, qsizetype fallbackIndex) {
    const QString trimmed = label.trimmed();
    if (!trimmed.isEmpty()) return trimmed;
    return QStringLiteral(u"密码 ") + QString::number(fallbackIndex);
}
