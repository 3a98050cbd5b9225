/*
 * Supplies passwords for the preview window's work. When a load, preview or extraction of the
 * selected entry needs one, the password book's candidates for the archive are tried first in the
 * background, and the prompt appears only if none opens it. The unfinished action is stored with
 * the prompt and resumed once a password is submitted, while m_promptPasswordPending marks that a
 * typed password is in use, so the next request reports it as wrong. A password that worked may be
 * saved to the book when auto-save is on.
 */
#include "viewmodels/ArchivePreviewWindowModel.h"

#include "core/base/FileNameHelper.h"
#include "core/base/SplitArchiveDetector.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "viewmodels/ArchiveBrowserServices.h"
#include "viewmodels/OperationFailure.h"

#include <algorithm>
#include <utility>

// The password: asked for, typed, taken from the book's menu, found among the book's candidates and
// remembered.

namespace {

// The password book candidate that opened the archive, with the listing made with it and the file it
// listed.
struct CandidateListing {
    QString password;
    ArchiveEntryOutline outline;
    std::optional<ArchiveIdentity> identity;
};
using OpenedListing = std::optional<CandidateListing>;

}  // namespace

// Each prompt gets a new id, so two prompts with the same text still differ. std::exchange reads
// and clears the flag at once, so only the first request after a submitted password says it was
// wrong.
void ArchivePreviewWindowModel::requestPassword(const QString& message, const PendingPasswordAction& action) {
    m_pendingPasswordAction = action;
    // Asked again for the work a typed password was given to: that password was wrong.
    const bool retry = std::exchange(m_promptPasswordPending, false);
    setPasswordPrompt(
        PasswordPrompt{QUuid::createUuid(), retry ? QStringLiteral(u"密码错误，请重新输入。") : message});
}

// The book first, as for a listing: a RAR whose names show lists without a password, and only the
// entry it opens asks for one.
void ArchivePreviewWindowModel::askForPassword(const QString& message, const PendingPasswordAction& action) {
    attemptPasswordBookAutofillIfNeeded(action, [this, message, action](bool worked) {
        if (!worked) requestPassword(message, action);
    });
}

void ArchivePreviewWindowModel::submitPromptPassword(const QString& text) {
    const QString trimmed = text.trimmed();
    // A blank entry leaves the prompt open and changes nothing.
    if (trimmed.isEmpty()) return;
    setPassword(trimmed);
    setPasswordPrompt(std::nullopt);
    m_promptPasswordPending = true;
    const std::optional<PendingPasswordAction> action = std::exchange(m_pendingPasswordAction, std::nullopt);
    // Every cached preview file is dropped, so previews are extracted again.
    m_previewFileCache.clear();
    // With no stored action, the archive is listed again.
    resume(action.value_or(PendingPasswordAction{LoadAction{}}));
}

void ArchivePreviewWindowModel::cancelPasswordPrompt() {
    setPasswordPrompt(std::nullopt);
    m_pendingPasswordAction.reset();
    // The stored action is dropped, and the listing is reloaded only if reloadIfStale finds it out
    // of date.
    reloadIfStale();
}

void ArchivePreviewWindowModel::applyPasswordBookEntry(const ArchivePasswordBookEntry& entry) {
    setPassword(entry.password);
    // The chosen password is saved under the entry's label for the first archive, and a failed
    // save becomes the listing notice. The reload follows even with no archive.
    if (!m_archiveURLs.isEmpty()) {
        m_listingNotice = OperationFailure::unsavedNotice(
            QStringLiteral(u"密码"),
            m_passwordBookStore.remember(entry.password, m_archiveURLs.first(), entry.label).failure);
    }
    reload();
}

QList<ArchivePasswordBookEntry> ArchivePreviewWindowModel::passwordBookMenuEntries() const {
    // The menu is empty while the book is turned off.
    if (!m_settingsStore.load().archivePasswordBookEnabled) return {};
    return m_passwordBookStore.entries();
}

void ArchivePreviewWindowModel::attemptPasswordBookAutofillIfNeeded(const PendingPasswordAction& action,
                                                                    std::function<void(bool)> done) {
    // Candidates are skipped when the book is off, when a password is already in effect (so a
    // wrong one goes straight to the prompt), or when there is no archive. In that case done runs
    // at once; otherwise it runs from the background completion.
    if (!m_settingsStore.load().archivePasswordBookEnabled || effectivePassword() ||
        m_archiveURLs.isEmpty()) {
        done(false);
        return;
    }
    tryPasswordBookCandidates(m_passwordBookStore.candidatePasswords(m_archiveURLs.first()), action,
                              std::move(done));
}

// A preview is only worth trying for a real file entry, so synthetic folder rows are excluded; an
// extraction needs its entry to be in the listing. Any other action is always tried.
bool ArchivePreviewWindowModel::isCandidateWorthTrying(const PendingPasswordAction& action) const {
    if (const auto* preview = std::get_if<PreviewAction>(&action)) {
        const ArchivePreviewEntry* entry = entryWithPath(preview->path);
        return entry && !ArchiveEntryOutline::isFolder(*entry);
    }
    if (const auto* extraction = std::get_if<ExtractSelectedAction>(&action)) {
        return entryWithPath(extraction->path) != nullptr;
    }
    return true;
}

// The candidates are tried by test runs of the archive in book order, as for the main window; the one
// that opens it is then used for the listing.
void ArchivePreviewWindowModel::tryPasswordBookCandidates(const QStringList& candidates,
                                                          const PendingPasswordAction& action,
                                                          std::function<void(bool)> done) {
    // all_of is true for an empty list too, so no candidates and only blank ones both fall back to
    // the prompt.
    if (!isCandidateWorthTrying(action) ||
        std::all_of(candidates.begin(), candidates.end(),
                    [](const QString& candidate) { return candidate.isEmpty(); })) {
        done(false);
        return;
    }
    const QString archive = m_archiveURLs.first();
    ArchiveBrowserServices& services = m_services;
    runInBackground(
        WorkKind::listing,
        [&services, archive, candidates, token = m_workToken]() -> OpenedListing {
            const std::optional<QString> found = services.firstOpeningPassword(archive, candidates, token);
            if (!found) return std::nullopt;
            // The identity of the archive file is taken alongside the listing, and is kept only
            // when the action is a load.
            const std::optional<ArchiveIdentity> identity = ArchiveIdentity::of(archive);
            return CandidateListing{
                *found, ArchiveEntryOutline::opened(services.previewEntries(archive, *found, token)), identity};
        },
        [this, action, done](Outcome<OpenedListing>& outcome) {
            // A failed run and a run where no candidate opened the archive both lead to the
            // prompt.
            if (!outcome.succeeded() || !outcome.value()) {
                done(false);
                return;
            }
            CandidateListing& opened = *outcome.value();
            if (std::holds_alternative<LoadAction>(action)) m_listedIdentity = opened.identity;
            passwordBookCandidateWorked(opened.password, std::move(opened.outline), action);
            done(true);
        });
}

// For a load, the new listing replaces the old one and the selection, folder and expansion are
// reset; nothing is resumed, because the listing is the work. For a preview or extraction, the
// listing is unused, the entry is selected again and the action resumes with the found password.
void ArchivePreviewWindowModel::passwordBookCandidateWorked(const QString& candidate,
                                                            ArchiveEntryOutline listing,
                                                            const PendingPasswordAction& action) {
    setPassword(candidate);
    if (std::holds_alternative<LoadAction>(action)) {
        setEntries(std::move(listing));
        setSelectedEntryID(std::nullopt);
        setCurrentFolderPath({});
        setExpandedFolderPaths({});
    } else if (const auto* preview = std::get_if<PreviewAction>(&action)) {
        setSelectedEntryID(preview->path);
    } else if (const auto* extraction = std::get_if<ExtractSelectedAction>(&action)) {
        setSelectedEntryID(extraction->path);
    }
    setStatusMessage(QStringLiteral(u"已从密码本自动填充密码。"));
    // Added after the autofill message, so a save failure reads after it.
    addToStatus(rememberPasswordIfNeeded(m_archiveURLs.first()));
    if (!std::holds_alternative<LoadAction>(action)) resume(action);
}

QString ArchivePreviewWindowModel::rememberPasswordIfNeeded(const QString& archiveURL) {
    return rememberPasswordIfNeeded(archiveURL, m_password);
}

// Returns the unsavedNotice text for the save's failure. Nothing is saved when auto-save is off or
// the trimmed password is blank. A split volume is labelled with the detector's display name
// rather than its own file name.
QString ArchivePreviewWindowModel::rememberPasswordIfNeeded(const QString& archiveURL,
                                                            const QString& password) {
    if (!m_settingsStore.load().archivePasswordBookAutoSaveEnabled) return {};
    const QString trimmed = password.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString fileName = FileNameHelper::lastPathComponent(archiveURL);
    const std::optional<SplitArchiveDetector::Match> match = SplitArchiveDetector::detect(fileName);
    return OperationFailure::unsavedNotice(
        QStringLiteral(u"密码"),
        m_passwordBookStore.remember(trimmed, archiveURL, match ? match->displayName : fileName).failure);
}
