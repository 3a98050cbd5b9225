// Extraction of the selection or of whole archives, and adding and deleting entries in place.
#include "viewmodels/ArchivePreviewWindowModel.h"

#include "core/base/CancellationError.h"
#include "core/base/FileNameHelper.h"
#include "core/content/PreviewEditService.h"
#include "core/engine/extract/SourceTrash.h"
#include "core/state/ArchivePasswordBookStore.h"
#include "core/state/SettingsStore.h"
#include "viewmodels/ArchiveBrowserPlatform.h"
#include "viewmodels/ArchiveBrowserServices.h"
#include "viewmodels/BatchPasswords.h"
#include "viewmodels/OperationFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

// Carries both the extraction's outputs and the passwords BatchPasswords chose back to the GUI
// thread, because remembering passwords afterwards needs to know which password went with which
// archive and which archives were encrypted.
struct WholeArchivesExtraction {
    OperationOutputs result;
    BatchPasswords::Choice passwords;
};

// Tells a stopped run from a real failure by rethrowing the stored exception: only
// CancellationError counts, and any other exception, whatever its type, yields false.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// The checks run in a fixed order: several archives are refused first, then a missing selection,
// then a folder. So a window with two archives always answers with the multi-archive text,
// whatever is selected.
std::optional<QString> ArchivePreviewWindowModel::extractSelectedRefusal() const {
    if (m_archiveURLs.size() != 1) return QStringLiteral(u"多压缩包模式请使用“全部解压”。");
    const std::optional<ArchivePreviewEntry> entry = selectedEntry();
    if (!entry) return QStringLiteral(u"请选择要提取的文件。");
    if (ArchiveEntryOutline::isFolder(*entry))
        return QStringLiteral(u"文件夹请使用“全部解压”，当前提取按钮用于单个文件。");
    return std::nullopt;
}

// Only editing support is checked here. addFiles then uses the first archive URL.
std::optional<QString> ArchivePreviewWindowModel::addRefusal() const {
    if (!supportsArchiveEditing()) return QStringLiteral(u"当前仅支持向 ZIP / 7Z 压缩包添加文件。");
    return std::nullopt;
}

// The order is: archive count, then editability, then selection. The editability text names the
// first archive's kind through PreviewEditService.
std::optional<QString> ArchivePreviewWindowModel::deleteRefusal() const {
    if (m_archiveURLs.size() != 1) return QStringLiteral(u"当前仅支持删除单个 ZIP / 7Z 压缩包内文件。");
    if (!supportsArchiveEditing()) {
        return QStringLiteral(u"当前仅支持删除 ZIP / 7Z 压缩包内文件，") +
               PreviewEditService::uneditableKindName(m_archiveURLs.first()) +
               QStringLiteral(u" 暂不支持原地编辑。");
    }
    if (!selectedEntry()) return QStringLiteral(u"请选择要删除的条目。");
    return std::nullopt;
}

// A nullopt refusal proves there is exactly one archive and a non-folder selection, so
// dereferencing entry and taking first() below rely on that check.
void ArchivePreviewWindowModel::extractSelected() {
    if (const std::optional<QString> refusal = extractSelectedRefusal()) return setStatusMessage(*refusal);
    const std::optional<ArchivePreviewEntry> entry = selectedEntry();
    setIsLoading(true);
    setStatusMessage(QStringLiteral(u"正在提取：") + entry->path);
    const QString archive = m_archiveURLs.first();
    // The destination is worked out on the GUI thread before the work starts, so the delivery can
    // still reveal it when the tool reports no outputs.
    const QString destination = singleEntryExtractionDestination(*entry, archive);
    // The password is captured now; typing another one while the extraction runs does not change
    // this run.
    const std::optional<QString> password = effectivePassword();
    ArchiveBrowserServices& services = m_services;
    runInBackground(
        WorkKind::extraction,
        [&services, entry = *entry, archive, destination, password, token = m_workToken] {
            // The token is a copy of m_workToken, so stopWork or shutDown cancels this tool run as
            // well.
            return services.extractEntries({entry}, archive, destination, password, token);
        },
        [this, entry = *entry, archive, destination](Outcome<OperationOutputs>& outcome) {
            // The failure carries ExtractSelectedAction with the entry's path, so a password
            // prompt raised by extractionFailed retries this same entry.
            if (!outcome.succeeded())
                return extractionFailed(outcome.error(), ExtractSelectedAction{entry.path});
            // The password is remembered only after a successful extraction. A failed save comes
            // back as a notice that is added to the status.
            const QString unsaved = rememberPasswordIfNeeded(archive);
            const OperationOutputs& result = outcome.value();
            setStatusMessage(OperationFailure::withNotices(
                QStringLiteral(u"已提取：") + entry.path + result.renamedNote(), unsaved));
            // The window stays open when outputs were renamed or a save notice exists, so the user
            // can read the status instead of having the window close under it.
            finishExtraction(result.outputs.isEmpty() ? QStringList{destination} : result.outputs,
                             result.renamedCount > 0 || !unsaved.isEmpty());
        });
}

// Example: entry "docs/readme.txt" of "/home/u/a.zip" gives the name "readme.txt" and a directory
// "readme.txt 提取" under "/home/u", made unique by FileNameHelper if that name is taken. An empty
// name falls back to the archive's base name.
QString ArchivePreviewWindowModel::singleEntryExtractionDestination(const ArchivePreviewEntry& entry,
                                                                    const QString& archiveURL) const {
    const QString parent = QFileInfo(archiveURL).absolutePath();
    QString name = FileNameHelper::lastPathComponent(ArchiveEntryOutline::normalizedFolderPath(entry.path));
    if (name.isEmpty()) name = FileNameHelper::archiveBaseName(archiveURL);
    return FileNameHelper::uniqueDirectoryURL(name + QStringLiteral(u" 提取"), parent);
}

void ArchivePreviewWindowModel::extractAll() {
    // With no archives nothing starts, and isLoading is left untouched.
    if (m_archiveURLs.isEmpty()) return;
    setIsLoading(true);
    setStatusMessage(QStringLiteral(u"正在解压到当前位置..."));
    // A non-empty m_archivesLeft means the last batch left failures, so extracting again only
    // retries those archives. Full success empties the list.
    extract(m_archivesLeft.isEmpty() ? m_archiveURLs : m_archivesLeft);
}

// A lone archive's password was proven by its listing; of several, each encrypted one gets the password
// book's candidates after the window's password, as the extract page gives them.
void ArchivePreviewWindowModel::extract(const QStringList& archiveURLs) {
    // Settings are loaded for each extraction, so a changed default location applies at once. The
    // root is the default location, else the first archive's folder, else the home directory.
    const AppSettings settings = m_settingsStore.load();
    // The count is clamped to at least one, even if the platform reports zero processors.
    const int threadCount = std::max(1, m_platform->activeProcessorCount());
    const QString root = !settings.defaultExtractLocationPath.isEmpty() ? settings.defaultExtractLocationPath
                         : !archiveURLs.isEmpty() ? QFileInfo(archiveURLs.first()).absolutePath()
                                                  : QDir::homePath();
    // This counts the window's archives, not the list passed in. Retrying one leftover archive of
    // several is therefore still treated as a batch.
    const bool several = m_archiveURLs.size() > 1;
    // Probing every archive is asked for only in a batch, only with a typed or entered password,
    // and only when the book's auto-save is on.
    BatchPasswords::Request request{.archives = archiveURLs,
                                    .typed = effectivePassword(),
                                    .candidates = {},
                                    .probeEvery = several && effectivePassword().has_value() &&
                                                  settings.archivePasswordBookAutoSaveEnabled};
    // Book candidates are gathered only for several archives while the book is on. A lone archive
    // relies on the password its listing already proved.
    if (several && settings.archivePasswordBookEnabled) {
        for (const QString& archive : archiveURLs)
            request.candidates << m_passwordBookStore.candidatePasswords(archive);
    }
    ArchiveBrowserServices& services = m_services;
    runInBackground(
        WorkKind::extraction,
        [&services, request, root, settings, threadCount, token = m_workToken] {
            WholeArchivesExtraction extraction{.result = {},
                                               .passwords = BatchPasswords::choose(services, request, token)};
            extraction.result = services.extract(request.archives, root, extraction.passwords.passwords,
                                                 settings, threadCount, token);
            return extraction;
        },
        [this, archiveURLs, several](Outcome<WholeArchivesExtraction>& outcome) {
            // In a batch, a whole-run failure is reported as the failure of the first archive of
            // the list, the way batch failures are shown. A cancellation still goes to
            // extractionFailed.
            if (!outcome.succeeded()) {
                // The last archive left of several fails alone: it is named as in a batch.
                if (several && !isCancellation(outcome.error())) {
                    OperationOutputs failed;
                    failed.failures.append({archiveURLs.first(), outcome.error()});
                    return batchExtractionFailed(failed, {});
                }
                return extractionFailed(outcome.error(), ExtractAllAction{});
            }
            const OperationOutputs& result = outcome.value().result;
            const BatchPasswords::Choice& passwords = outcome.value().passwords;
            const QString notices =
                SourceTrash::untrashedNotice(result.untrashed) +
                rememberExtractionPasswords(archiveURLs, result, passwords.passwords,
                                            several ? passwords.encrypted : QList<bool>{true});
            // Partial failures keep the window on the failures and refill m_archivesLeft. Only a
            // run without failures clears it below.
            if (!result.failures.isEmpty()) return batchExtractionFailed(result, notices);
            m_archivesLeft.clear();
            QStringList names;
            // The status lists the outputs by last path component, joined with commas.
            for (const QString& output : result.outputs) names << FileNameHelper::lastPathComponent(output);
            setStatusMessage(OperationFailure::withNotices(
                QStringLiteral(u"解压完成：") + names.join(QStringLiteral(", ")) + result.renamedNote(),
                notices));
            finishExtraction(result.outputs, result.renamedCount > 0 || !notices.isEmpty());
        });
}

// Remembered only for an archive that the password opened and that needed it; a failed save is told once.
QString ArchivePreviewWindowModel::rememberExtractionPasswords(const QStringList& archiveURLs,
                                                               const OperationOutputs& result,
                                                               const ExtractionPasswords& passwords,
                                                               const QList<bool>& encrypted) {
    // Only the first notice is kept, so a save that fails for several archives is reported once.
    QString unsaved;
    for (qsizetype index = 0; index < archiveURLs.size(); ++index) {
        // encrypted.value(index) yields false past the list's end, so a one-element list covers
        // only the first archive. Archives that failed are skipped, so their passwords are not
        // remembered.
        if (!encrypted.value(index) || result.failureOf(archiveURLs[index])) continue;
        const QString notice =
            rememberPasswordIfNeeded(archiveURLs[index], passwords.value(index).value_or(QString()));
        if (unsaved.isEmpty()) unsaved = notice;
    }
    return unsaved;
}

// Some archives of several failed and the others were extracted: the window stays, saying which
// failed and why, as every other way in says it.
void ArchivePreviewWindowModel::batchExtractionFailed(const OperationOutputs& result,
                                                      const QString& notices) {
    // The list is rebuilt from this result's failures alone, so the next extractAll retries
    // exactly these archives.
    m_archivesLeft.clear();
    for (const ArchiveFailure& failure : result.failures) m_archivesLeft << failure.archive;
    setStatusMessage(OperationFailure::batchText(ArchiveActivityKind::extract, result.outputs.size(),
                                                 result.renamedNote() + notices, result.failures));
    // Only the first failure that a password caused prompts. Its answer resumes ExtractAllAction,
    // which takes m_archivesLeft again.
    const auto locked =
        std::find_if(result.failures.begin(), result.failures.end(),
                     [](const ArchiveFailure& failure) { return isPasswordError(failure.error); });
    if (locked != result.failures.end())
        askForPassword(OperationFailure::archiveText(ArchiveActivityKind::extract, *locked), ExtractAllAction{});
    // The window always stays open after a partial failure, while the extracted outputs are still
    // revealed.
    finishExtraction(result.outputs, true);
}

// The status is set first because askForPassword is given m_statusMessage as its message.
void ArchivePreviewWindowModel::extractionFailed(const std::exception_ptr& error,
                                                 const PendingPasswordAction& action) {
    setStatusMessage(OperationFailure::text(ArchiveActivityKind::extract, error));
    if (isPasswordError(error)) askForPassword(m_statusMessage, action);
    setIsLoading(false);
}

// Outputs are revealed before the window closes. closeWindow may be unset, and then nothing
// closes. isLoading is cleared even after closing, since running work keeps the model alive past
// its window.
void ArchivePreviewWindowModel::finishExtraction(const QStringList& revealed, bool keepOpen) {
    if (!revealed.isEmpty()) m_platform->revealInFileManager(revealed);
    if (closeWindow && !keepOpen) closeWindow();
    setIsLoading(false);
}

void ArchivePreviewWindowModel::addFiles() {
    if (const std::optional<QString> refusal = addRefusal()) return setStatusMessage(*refusal);
    // The chooser may answer after the window is gone: the weak pointer makes a late answer do
    // nothing, and an empty choice is ignored as well.
    std::weak_ptr<ArchivePreviewWindowModel> weak = weak_from_this();
    m_platform->chooseItemsToAdd(m_archiveURLs.first(), [weak](const QStringList& chosen) {
        if (const auto self = weak.lock(); self && !chosen.isEmpty()) self->addChosenFiles(chosen);
    });
}

void ArchivePreviewWindowModel::addChosenFiles(const QStringList& fileURLs) {
    const int taken = sameNamedCount(fileURLs);
    // Without clashes adding starts at once; otherwise the user confirms the count first, and
    // declining drops the choice.
    if (taken == 0) return runAdding(fileURLs);
    std::weak_ptr<ArchivePreviewWindowModel> weak = weak_from_this();
    m_platform->confirmReplacement(QStringLiteral(u"压缩包中已有 %1 个同名项目，是否替换？").arg(taken),
                                   [weak, fileURLs](bool replace) {
                                       if (const auto self = weak.lock(); self && replace)
                                           self->runAdding(fileURLs);
                                   });
}

// Items go in at the top level under their own names, where the tool replaces an entry of that name.
int ArchivePreviewWindowModel::sameNamedCount(const QStringList& fileURLs) const {
    // Example: entries "a/b.txt", "a/" and "c.txt" give the top-level names {a, c.txt}. Adding
    // "/x/a" and "/x/d" counts 1. SectionSkipEmpty makes "/a/b" yield "a" rather than "".
    QSet<QString> topLevelNames;
    for (const ArchivePreviewEntry& entry : m_entries)
        topLevelNames.insert(entry.path.section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty));
    return int(std::count_if(fileURLs.begin(), fileURLs.end(), [&topLevelNames](const QString& url) {
        return topLevelNames.contains(FileNameHelper::lastPathComponent(url));
    }));
}

void ArchivePreviewWindowModel::runAdding(const QStringList& fileURLs) {
    // Its file is about to change; the edit would otherwise wait for it.
    clearPreview();
    setIsLoading(true);
    setStatusMessage(QStringLiteral(u"正在添加 %1 个项目...").arg(fileURLs.size()));
    const QString archive = m_archiveURLs.first();
    const std::optional<QString> password = effectivePassword();
    ArchiveBrowserServices& services = m_services;
    runInBackground(
        WorkKind::edit,
        [&services, fileURLs, archive, password, listed = m_listedIdentity, token = m_workToken] {
            return services.addFiles(fileURLs, archive, password, token, listed);
        },
        [this, fileURLs](Outcome<QString>& outcome) {
            if (!outcome.succeeded())
                return editFailed(QStringLiteral(u"添加"), outcome.error(), AddAction{fileURLs});
            const qsizetype count = fileURLs.size();
            // The outcome's string is the notice editSucceeded keeps for the following listing.
            editSucceeded(QStringLiteral(u"已添加 %1 个项目。").arg(count), outcome.value());
        });
}

void ArchivePreviewWindowModel::deleteSelected() {
    // A nullopt refusal guarantees a selection and a single archive, which the dereferences below
    // rely on.
    if (const std::optional<QString> refusal = deleteRefusal()) return setStatusMessage(*refusal);
    const std::optional<ArchivePreviewEntry> entry = selectedEntry();
    const QString informative = QStringLiteral(u"将从 ") +
                                FileNameHelper::lastPathComponent(m_archiveURLs.first()) +
                                QStringLiteral(u" 删除：\n") + entry->path;
    std::weak_ptr<ArchivePreviewWindowModel> weak = weak_from_this();
    // The confirmation names the archive's file name and the entry path. The weak pointer drops an
    // answer that arrives after the model is gone.
    m_platform->confirmDeletion(QStringLiteral(u"确认从压缩包中删除？"), informative,
                                [weak, entry = *entry](bool confirmed) {
                                    if (const auto self = weak.lock(); self && confirmed)
                                        self->deleteEntry(entry);
                                });
}

void ArchivePreviewWindowModel::deleteEntry(const ArchivePreviewEntry& entry) {
    // Its file is about to change; the edit would otherwise wait for it.
    clearPreview();
    setIsLoading(true);
    setStatusMessage(QStringLiteral(u"正在删除：") + entry.path);
    const QString archive = m_archiveURLs.first();
    const std::optional<QString> password = effectivePassword();
    ArchiveBrowserServices& services = m_services;
    runInBackground(
        WorkKind::edit,
        [&services, entry, archive, password, listed = m_listedIdentity, token = m_workToken] {
            // The entry is captured by value, so changing the selection meanwhile does not change
            // what is deleted.
            return services.deleteEntries({entry}, archive, password, token, listed);
        },
        [this, entry](Outcome<QString>& outcome) {
            if (!outcome.succeeded())
                return editFailed(QStringLiteral(u"删除"), outcome.error(), std::nullopt);
            // Selection, preview file and cache are dropped so nothing shown still refers to the
            // deleted entry or the file as it was before the edit.
            setSelectedEntryID(std::nullopt);
            setPreviewFileURL(std::nullopt);
            m_previewFileCache.clear();
            editSucceeded(QStringLiteral(u"已删除：") + entry.path, outcome.value());
        });
}

void ArchivePreviewWindowModel::editFailed(const QString& action, const std::exception_ptr& error,
                                           const std::optional<PendingPasswordAction>& retry) {
    // The failure text is built first from the action word, for example "添加失败".
    const QString failed = action + QStringLiteral(u"失败");
    const QString reason = OperationFailure::text(failed, error);
    // Said in the action the user took, unless the reason already says what failed ("添加文件需要…",
    // "压缩失败：…").
    const bool framed = reason.startsWith(action) || reason.section(u'：', 0, 0).endsWith(u"失败");
    setStatusMessage(framed ? reason : failed + QStringLiteral(u"：") + reason);
    // Said where the user looks as well, not only in the status line.
    if (retry && isPasswordError(error))
        requestPassword(m_statusMessage, *retry);
    else if (!isCancellation(error))
        m_platform->showFailure(m_statusMessage);
    setIsLoading(false);
}

// A notice (the new archive put in place after its tool stopped) outlasts the listing that follows.
void ArchivePreviewWindowModel::editSucceeded(const QString& status, const QString& notice) {
    // The notice is stored before reload so the listing that follows keeps it in its status rather
    // than overwriting it.
    setStatusMessage(OperationFailure::withNotices(status, notice));
    m_listingNotice = notice;
    // Loading is cleared before reload, which then lists the edited archive.
    setIsLoading(false);
    reload();
}
