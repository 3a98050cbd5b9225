/*
 * Backs the password book page. It holds a copy of the store's entries and condition text, and
 * reloads that copy after each change it makes through the store. The selection is kept by id, and
 * the add sheet's fields are kept until the entry is saved. Outcomes go to the context's status
 * line and failures to its alert. Applying an entry writes its password into the extract, compress
 * and split-compress view models. Import reads on the background runner and completes in
 * importFinished.
 */
#include "viewmodels/PasswordBookViewModel.h"

#include "core/base/FileNameHelper.h"
#include "core/base/FileSystemError.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "platform/PrivateFile.h"
#include "viewmodels/CompressViewModel.h"
#include "viewmodels/ExtractViewModel.h"
#include "viewmodels/OperationFailure.h"
#include "viewmodels/PasswordBookPageRules.h"
#include "viewmodels/Publish.h"
#include "viewmodels/SplitCompressViewModel.h"
#include "viewmodels/WorkbenchContext.h"

namespace Rules = PasswordBookPageRules;
using Kind = ArchivePasswordBookKind;

PasswordBookViewModel::PasswordBookViewModel(WorkbenchContext& context, CompressViewModel& compress,
                                             ExtractViewModel& extract, SplitCompressViewModel& splitCompress,
                                             QObject* parent)
    : QObject(parent),
      m_context(context),
      m_compress(compress),
      m_extract(extract),
      m_splitCompress(splitCompress) {
    // Fills the entries and the condition text before the page first reads them.
    reloadEntries();
}

void PasswordBookViewModel::setPasswordBookKind(ArchivePasswordBookKind value) {
    // Choosing the same book again keeps the selection.
    if (value == m_passwordBookKind) return;
    publish(this, m_passwordBookKind, value, &PasswordBookViewModel::passwordBookKindChanged);
    // The selected id belongs to the previous book, so the selection is dropped before the reload.
    setSelectedPasswordBookEntryID(std::nullopt);
    reloadEntries();
}

void PasswordBookViewModel::setPasswordBookSearch(const QString& value) {
    publish(this, m_passwordBookSearch, value, &PasswordBookViewModel::passwordBookSearchChanged);
}

void PasswordBookViewModel::setSelectedPasswordBookEntryID(const std::optional<QUuid>& value) {
    publish(this, m_selectedPasswordBookEntryID, value,
            &PasswordBookViewModel::selectedPasswordBookEntryIDChanged);
}

void PasswordBookViewModel::setIsAddingPasswordBookEntry(bool value) {
    publish(this, m_isAddingPasswordBookEntry, value,
            &PasswordBookViewModel::isAddingPasswordBookEntryChanged);
}

void PasswordBookViewModel::setNewPasswordBookLabel(const QString& value) {
    publish(this, m_newPasswordBookLabel, value, &PasswordBookViewModel::newPasswordBookFieldsChanged);
}

void PasswordBookViewModel::setNewPasswordBookPassword(const QString& value) {
    publish(this, m_newPasswordBookPassword, value, &PasswordBookViewModel::newPasswordBookFieldsChanged);
}

void PasswordBookViewModel::setRevealPasswordBookPasswords(bool value) {
    publish(this, m_revealPasswordBookPasswords, value,
            &PasswordBookViewModel::revealPasswordBookPasswordsChanged);
}

bool PasswordBookViewModel::canExport() const {
    // Counts the shown book's entries from the store itself, not from the cached copy.
    return Rules::canExport(m_context.passwordBookStore().entries(m_passwordBookKind).size());
}

void PasswordBookViewModel::reloadEntries() {
    ArchivePasswordBookStore& store = m_context.passwordBookStore();
    const ArchivePasswordBookStore::Book book = store.book();
    // The condition and the entries share passwordBookEntriesChanged, so the page re-reads both on
    // either change.
    publish(this, m_passwordBookCondition, Rules::conditionText(book.condition, store.filePath()),
            &PasswordBookViewModel::passwordBookEntriesChanged);
    publish(this, m_passwordBookEntries, book.entries, &PasswordBookViewModel::passwordBookEntriesChanged);
}

// A failure is the newest outcome: the status line about an earlier one ends with it.
void PasswordBookViewModel::showFailure(const QString& text) {
    m_context.setAlertMessage(text);
    m_context.endPageStatus();
}

void PasswordBookViewModel::showSaveFailure(const QString& reason) {
    showFailure(OperationFailure::saveFailed(reason));
}

void PasswordBookViewModel::beginAddingPasswordBookEntry() {
    setNewPasswordBookLabel({});
    setNewPasswordBookPassword({});
    setIsAddingPasswordBookEntry(true);
}

void PasswordBookViewModel::saveNewPasswordBookEntry() {
    // The store returns either a failure, an accepted entry, or neither.
    const ArchivePasswordBookStore::Addition added = m_context.passwordBookStore().addManualPassword(
        m_newPasswordBookPassword, m_newPasswordBookLabel, m_passwordBookKind);
    if (added.failure) {
        // The sheet stays open with what was typed.
        showSaveFailure(*added.failure);
        return;
    }
    // Neither a failure nor an entry means nothing was accepted, which is worded as a missing
    // password. The sheet stays open.
    if (!added.entry) {
        showFailure(QStringLiteral(u"请输入密码后再保存。"));
        return;
    }
    // Reloads before selecting, so the new id is present in the cached list.
    reloadEntries();
    setSelectedPasswordBookEntryID(added.entry->id);
    // The sheet closes only after a successful add.
    setIsAddingPasswordBookEntry(false);
    m_context.setStatusMessage(QStringLiteral(u"已添加一条") + Rules::bookTitle(m_passwordBookKind) +
                               QStringLiteral(u"。"));
}

void PasswordBookViewModel::updatePasswordBookEntry(const QUuid& entryID, PasswordBookEditableField field,
                                                    const QString& value) {
    // The entry is a copy, so the cached list keeps the old values until the caller reloads. An
    // unknown id changes nothing.
    for (ArchivePasswordBookEntry entry : m_passwordBookEntries) {
        if (entry.id != entryID) continue;
        (field == PasswordBookEditableField::label ? entry.label : entry.password) = value;
        // The edited field comes from value and the other from the cached entry, and both are sent
        // to the store.
        if (const std::optional<QString> failure =
                m_context.passwordBookStore().update(entryID, entry.label, entry.password)) {
            showSaveFailure(*failure);
        }
        return;
    }
}

void PasswordBookViewModel::removeSelectedPasswordBookEntry() {
    const std::optional<QUuid> selected = m_selectedPasswordBookEntryID;
    // With nothing selected nothing is removed. A failed removal also keeps the selection.
    if (!selected) return;
    if (const std::optional<QString> failure = m_context.passwordBookStore().removeEntry(*selected)) {
        showSaveFailure(*failure);
        return;
    }
    // The removed id no longer exists, so the selection is cleared before the reload.
    setSelectedPasswordBookEntryID(std::nullopt);
    reloadEntries();
    m_context.setStatusMessage(QStringLiteral(u"已删除选中的密码。"));
}

// On a worker thread: a list of tens of thousands of lines takes a while to read and merge.
void PasswordBookViewModel::importPasswordBook(ArchivePasswordBookKind kind, const QString& path) {
    ArchivePasswordBookStore& store = m_context.passwordBookStore();
    // The job holds the store by reference, so the store must outlive it. The path and kind are
    // copied into the job.
    m_context.background().run([&store, path, kind] { return store.importPasswords(path, kind); },
                               [this, kind](Outcome<ArchivePasswordBookStore::Import>& outcome) {
                                   importFinished(kind, outcome);
                               });
}

void PasswordBookViewModel::importFinished(ArchivePasswordBookKind kind,
                                           Outcome<ArchivePasswordBookStore::Import>& outcome) {
    ArchivePasswordBookStore::Import imported;
    try {
        // value() either yields the import or throws the job's error. A VelmoraError is shown as
        // an import failure.
        imported = outcome.value();
    } catch (const VelmoraError& error) {
        showFailure(QStringLiteral(u"导入失败：") + error.message());
        return;
    }
    // The file was read, but the store could not save the merged book.
    if (imported.failure) {
        showSaveFailure(*imported.failure);
        return;
    }
    // Switches to the imported book. setPasswordBookKind reloads only when the kind differs, so
    // the explicit reload covers importing into the book already shown.
    setPasswordBookKind(kind);
    reloadEntries();
    m_context.setStatusMessage(QStringLiteral(u"已导入 ") + QString::number(imported.count) +
                               QStringLiteral(u" 条") + Rules::bookTitle(kind) + QStringLiteral(u"。"));
}

void PasswordBookViewModel::exportPasswordBook(ArchivePasswordBookKind kind, const QString& path) {
    // The file holds clear-text passwords: written whole or not at all, for the owner only.
    if (const std::optional<QString> error =
            PrivateFile::write(path, m_context.passwordBookStore().exportData(kind))) {
        // The raw reason is worded through a writeFailed FileSystemError for the path, and the
        // message ends with a full stop.
        showFailure(QStringLiteral(u"导出失败：") +
                    FileSystemError(FileSystemError::Kind::writeFailed, path, *error).message() +
                    QStringLiteral(u"。"));
        return;
    }
    // The status names only the file's last path component.
    m_context.setStatusMessage(QStringLiteral(u"已导出") + Rules::bookTitle(kind) + QStringLiteral(u"：") +
                               FileNameHelper::lastPathComponent(path));
}

void PasswordBookViewModel::applyPasswordBookEntry(const QUuid& entryID) {
    const auto entry =
        std::find_if(m_passwordBookEntries.cbegin(), m_passwordBookEntries.cend(),
                     [&entryID](const ArchivePasswordBookEntry& e) { return e.id == entryID; });
    // An id that is not in the cached list applies nothing.
    if (entry == m_passwordBookEntries.cend()) return;
    // Any book other than compression fills the extraction password.
    if (m_passwordBookKind != Kind::compression) {
        m_extract.setExtractionPassword(entry->password);
        m_context.setStatusMessage(QStringLiteral(u"已将该密码应用到解压密码输入框。"));
        return;
    }
    m_compress.setCompressionPassword(entry->password);
    // The split page's password is switched on first, then its password and confirmation are set
    // to the same value so the pair matches.
    m_splitCompress.setSplitCompressionPasswordEnabled(true);
    m_splitCompress.setSplitCompressionPassword(entry->password);
    m_splitCompress.setSplitCompressionPasswordConfirmation(entry->password);
    m_context.setStatusMessage(QStringLiteral(u"已将该密码应用到压缩密码输入框。"));
}

void PasswordBookViewModel::setAutoSaveEnabled(bool on) {
    setSwitch(&AppSettings::archivePasswordBookAutoSaveEnabled, on,
              QStringLiteral(u"已开启自动保存正确密码。"), QStringLiteral(u"已关闭自动保存正确密码。"));
}

void PasswordBookViewModel::setAutoTryEnabled(bool on) {
    setSwitch(&AppSettings::archivePasswordBookEnabled, on, QStringLiteral(u"已开启密码本自动尝试。"),
              QStringLiteral(u"已关闭密码本自动尝试。"));
}

// A failed save leaves the context's settings as they were, so the page puts the switch back.
void PasswordBookViewModel::setSwitch(bool AppSettings::*field, bool on, const QString& onText,
                                      const QString& offText) {
    // The change is applied to the settings through the member pointer, so both switches share
    // this path.
    if (!m_context.updateSettings([&](AppSettings& settings) { settings.*field = on; })) {
        m_context.endPageStatus();
        return;
    }
    // The status message is set only after a successful save.
    m_context.setStatusMessage(on ? onText : offText);
}
