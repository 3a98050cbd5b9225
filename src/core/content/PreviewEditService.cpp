#include "core/content/PreviewEditService.h"

#include "core/base/ArchiveFormat.h"
#include "core/base/FileSystemError.h"
#include "core/base/FileTree.h"
#include "core/base/InputItem.h"
#include "core/content/PreviewToolRuns.h"
#include "core/engine/driver/ArchiveError.h"
#include "core/engine/driver/ArchiveTools.h"
#include "core/engine/driver/ExtractionSteps.h"
#include "core/engine/driver/ToolFailure.h"
#include "core/engine/extract/ArchivePasswordProbe.h"
#include "core/engine/programs/ToolFallback.h"
#include "platform/SystemErrorText.h"
#include "platform/ToolText.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <functional>

#include <cerrno>

#include <unistd.h>

namespace {

// An edit is no extraction: where the rules find no reason, its own sentence says it (with the tool's
// one error line), not "解压失败".
void throwIfEditFailed(const ToolRun& run, const QString& sentence, const QStringList& echoedNames) {
    if (run.succeeded()) return;
    const ArchiveError error = ToolFailure::mapExternalError(run, sentence, echoedNames);
    if (error.kind() == ArchiveError::Kind::extractFailed) throw ArchiveError::commandFailed(error.payload());
    throw error;
}

QString editExtension(const QString& archiveURL) { return QFileInfo(archiveURL).suffix().toLower(); }

// The file a link names: the tools remove the archive they are given and rename the new one to its
// name, which would put a file where the link was and leave its archive unedited.
QString editedFile(const QString& archiveURL) {
    const QString real = QFileInfo(archiveURL).canonicalFilePath();
    return real.isEmpty() ? archiveURL : real;
}

// Every item to add, and all inside a folder, is read whole before the archive is touched: 7-Zip would
// wait for good on a pipe, and the tools add what they can read and leave out the rest (zip adds a
// folder it may not list as an empty one, and says nothing).
void requireReadable(const QString& item, const CancellationToken& token) {
    ExtractionSteps::requireItem(item);
    const auto refuse = [](const QString& path, int errorNumber) {
        if (errorNumber == EACCES || errorNumber == EPERM)
            throw ArchiveError::permissionDenied(path, SystemErrorText::Access::read);
        throw FileSystemError::fromErrorNumber(FileSystemError::Kind::openFailed, path, errorNumber);
    };
    if (::access(ToolText::encodedName(item).constData(), R_OK) != 0) refuse(item, errno);
    // The walk hands refuse a folder it cannot list or enter; a file is asked as opening it would be.
    FileTree::walk(
        item,
        [&refuse](const FileTree::Entry& entry) {
            if (!InputItem::isContent(entry.info.st_mode)) throw ArchiveError::notFileOrFolder(entry.path);
            if (entry.kind == FileTree::EntryKind::regularFile &&
                ::access(entry.nativePath.constData(), R_OK) != 0)
                refuse(entry.path, errno);
            return true;
        },
        refuse, token);
}

// Only the archive the window listed is edited: another file put under its name since, or none, is not
// what the user chose, and a deletion must never make an archive where there is none. Returns the
// archive's file as it is now.
std::optional<ArchiveIdentity> requireListed(const QString& archive,
                                             const std::optional<ArchiveIdentity>& listed, bool mustExist) {
    const std::optional<ArchiveIdentity> now = ArchiveIdentity::of(archive);
    if (listed && !ArchiveIdentity::isStill(*listed, now))
        throw ArchiveError::commandFailed(QStringLiteral(u"压缩包已被移动或替换，请重新打开后再试。"));
    if (mustExist && !now) throw ArchiveError::fileNotFound(archive);
    return now;
}

// The edit is velmora's own: a window that listed the archive before it may edit what it made.
void recordEdit(const QString& archive, const std::optional<ArchiveIdentity>& before) {
    const std::optional<ArchiveIdentity> after = ArchiveIdentity::of(archive);
    if (before && after) ArchiveIdentity::recordEdit(*before, *after);
}

}  // namespace

// What is added to an archive whose data is encrypted is encrypted as well, with the password that
// opened it and the method of its first encrypted entry, once the password has opened that entry: an
// addition never stores a file in the clear beside protected ones, nor under a password nobody knows.
// A 7Z with encrypted names is opened with the password, which 7-Zip then keeps for what it adds.
// 7-Zip writes ZipCrypto only with an ASCII password; zip writes it with any (its UTF-8 bytes, which
// 7-Zip and unzip then take), so ZipCrypto goes through zip wherever it is installed.
PreviewEditService::AddedEncryption PreviewEditService::encryptionOfAdded(
    const SevenZipTool& sevenZip, const QString& archive, const QString& type,
    const std::optional<QString>& password, const CancellationToken& token) const {
    const std::optional<ToolRun> listing = sevenZip.listTechnical(archive, std::nullopt, token);
    const ArchiveDriver::Encryption encryption = sevenZip.encryptionIn(*listing);
    if (!encryption.shown) return {};
    const std::optional<QString> given = ArchiveTools::givenPassword(password);
    if (!given) throw ArchiveError::wrongPassword();
    switch (ArchivePasswordProbe::testFirstEncryptedEntry(archive, *given, token, m_programs)) {
        case ArchivePasswordProbe::EntryTest::decrypts:
            break;
        case ArchivePasswordProbe::EntryTest::wrong:
            throw ArchiveError::wrongPassword();
        case ArchivePasswordProbe::EntryTest::unproven:
            throw ArchiveError::commandFailed(
                QStringLiteral(u"添加文件失败：无法确认密码能解开压缩包内的加密文件。"));
    }
    if (!listing->succeeded()) return {};
    const QString method = sevenZip.firstEncryptedMethod(listing->result);
    const bool zip = type == QStringLiteral("zip");
    if (zip && SevenZipTool::isZipCrypto(method) &&
        (m_programs.infoZipTool() || !SevenZipTool::takesZipPassword(*given)))
        return {.switches = {}, .byZip = true};
    if (zip && !SevenZipTool::takesZipPassword(*given)) {
        throw ArchiveError::commandFailed(QStringLiteral(
            u"添加文件失败：此 ZIP 以 AES 加密，新文件只能用不含中文等非 ASCII 字符的密码加密。"));
    }
    const std::optional<QStringList> switches = SevenZipTool::addedEncryption(type, method);
    if (!switches) {
        throw ArchiveError::commandFailed(QStringLiteral(u"添加文件失败：新文件无法以压缩包的加密方式（") +
                                          method + QStringLiteral(u"）加密。"));
    }
    return {.switches = *switches, .byZip = false};
}

ToolRun PreviewEditService::runAdding(const SevenZipTool& sevenZip, const QString& archive,
                                      const QStringList& items, const std::optional<QString>& password,
                                      const AddedEncryption& encryption, const EditWorkFolder& work,
                                      const CancellationToken& token) const {
    if (!encryption.byZip) {
        return sevenZip.add(archive, editExtension(archive), items, password, encryption.switches,
                            work.copyPath(), token);
    }
    const std::optional<InfoZipTool> zip = m_programs.infoZipTool();
    if (!zip) {
        throw ArchiveError::dependencyMissing(ArchiveError::withReinstallAdvice(
            QStringLiteral(u"向以中文等非 ASCII 字符密码加密的 ZIP 添加文件需要 zip 工具")));
    }
    return zip->add(archive, items, *ArchiveTools::givenPassword(password), work.copyPath(), work.path(), token);
}

QString PreviewEditService::uneditableKindName(const QString& archiveURL) {
    const std::optional<ArchiveFormat::Kind> kind = ArchiveFormat::kind(archiveURL);
    return kind ? ArchiveFormat::displayName(*kind) : QStringLiteral(u"此格式");
}

SevenZipTool PreviewEditService::requireSevenZip(const QString& missingMessage) const {
    std::optional<SevenZipTool> sevenZip = m_programs.sevenZipTool();
    if (!sevenZip) throw ArchiveError::dependencyMissing(missingMessage);
    return *sevenZip;
}

QString PreviewEditService::addFiles(const QStringList& fileURLs, const QString& archiveURL,
                                     const std::optional<QString>& password, const CancellationToken& token,
                                     const std::optional<ArchiveIdentity>& listed) const {
    if (fileURLs.isEmpty()) throw ArchiveError::noInputFiles();
    const QString extension = editExtension(archiveURL);
    if (!ArchiveFormat::isEditable(archiveURL)) {
        throw ArchiveError::commandFailed(QStringLiteral(u"当前仅支持编辑 ZIP / 7Z 压缩包，") +
                                          uneditableKindName(archiveURL) +
                                          QStringLiteral(u" 暂不支持添加文件。"));
    }
    for (const QString& file : fileURLs) requireReadable(file, token);
    const SevenZipTool sevenZip =
        requireSevenZip(ArchiveError::withReinstallAdvice(QStringLiteral(u"添加文件需要 7-Zip 工具")));
    const QString archive = editedFile(archiveURL);
    requireListed(archive, listed, false);
    const AddedEncryption encryption = QFileInfo::exists(archive)
                                           ? encryptionOfAdded(sevenZip, archive, extension, password, token)
                                           : AddedEncryption();
    EditWorkFolder work(archive);
    const std::optional<ArchiveIdentity> before = requireListed(archive, listed, false);
    // The tool reads the archive and writes the new one in the folder; only replaceArchive changes it.
    throwIfEditFailed(runAdding(sevenZip, archive, fileURLs, password, encryption, work, token),
                      QStringLiteral(u"添加文件失败。"), QStringList{archive, work.copyPath()} + fileURLs);
    work.replaceArchive();
    recordEdit(archive, before);
    return {};
}

QString PreviewEditService::deleteEntries(const QList<ArchivePreviewEntry>& entries,
                                          const QString& archiveURL, const std::optional<QString>& password,
                                          const CancellationToken& token,
                                          const std::optional<ArchiveIdentity>& listed) const {
    if (entries.isEmpty()) throw ArchiveError::commandFailed(QStringLiteral(u"请选择要删除的条目。"));
    QStringList safePaths;
    QStringList removed;  // a folder row's name ends in "/": a file row's takes that entry alone
    for (const ArchivePreviewEntry& entry : entries) {
        safePaths.append(PreviewToolRuns::safeToolPath(entry, PreviewToolRuns::Action::deletion));
        removed.append(safePaths.last() +
                       (entry.path.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString()));
    }
    const QString extension = editExtension(archiveURL);
    if (!ArchiveFormat::isEditable(archiveURL)) {
        throw ArchiveError::commandFailed(QStringLiteral(u"当前仅支持编辑 ZIP / 7Z 压缩包，") +
                                          uneditableKindName(archiveURL) +
                                          QStringLiteral(u" 暂不支持删除内部文件。"));
    }
    // A ZIP 7-Zip cannot open goes to zip, as in extraction; zip needs no password to delete.
    const QString archive = editedFile(archiveURL);
    requireListed(archive, listed, true);
    EditWorkFolder work(archive);
    std::optional<ArchiveIdentity> before;
    ToolFallback::Attempts attempts;
    attempts.step = [&](const ArchiveDriver& driver) {
        PreviewToolRuns::refuseSwitchLikeNames(driver, safePaths, PreviewToolRuns::Action::deletion);
        before = requireListed(archive, listed, true);
        // zip writes into an archive with other links instead of replacing it: it gets a copy of its own.
        const QString edited = work.editedArchive(driver.program() == ToolFallback::Program::infoZip);
        return driver.remove(edited, removed, password, work.path(), token);
    };
    PreviewToolRuns::runInOrderOrThrow(
        m_programs, ToolFallback::order(archiveURL, false), attempts,
        [](const ToolRun& run) {
            return run.program == ToolFallback::Program::infoZip ? QStringLiteral(u"删除 ZIP 内文件失败。")
                                                                 : QStringLiteral(u"删除压缩包内文件失败。");
        },
        extension == QStringLiteral("zip")
            ? ArchiveError::withReinstallAdvice(QStringLiteral(u"编辑 ZIP 压缩包需要 7-Zip 或 zip 工具"))
            : ArchiveError::withReinstallAdvice(QStringLiteral(u"编辑 7Z 压缩包需要 7-Zip 工具")),
        QStringList{archive, work.copyPath()} + safePaths, token, throwIfEditFailed);
    work.replaceArchive();
    recordEdit(archive, before);
    return {};
}
