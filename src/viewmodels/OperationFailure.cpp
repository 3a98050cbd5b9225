/*
 * Turns failures into Chinese user-facing messages. The text overloads rethrow an exception to
 * read its type: a VelmoraError supplies its message, and any other exception falls back to fixed
 * wording. The batch and refused helpers join per-archive reasons into one sentence behind a
 * count. The notice helpers append "；…" clauses to a finished sentence.
 */
#include "viewmodels/OperationFailure.h"

#include "core/base/FileNameHelper.h"
#include "core/engine/driver/ArchiveError.h"
#include "platform/VelmoraError.h"

#include <QStringList>

namespace OperationFailure {

QString text(const QString& fixed, const std::exception_ptr& error) {
    try {
        // The error must hold an exception, because a null exception_ptr cannot be rethrown.
        std::rethrow_exception(error);
    } catch (const VelmoraError& failure) {
        // A message may name a path that is not UTF-8.
        const QString message = FileNameHelper::shownText(failure.message());
        // A VelmoraError with an empty message still gets the caller's fixed text.
        return message.isEmpty() ? fixed : message;
    } catch (...) {
        return fixed;
    }
}

QString text(ArchiveActivityKind operation, const std::exception_ptr& error) {
    // The fallback is the operation's title followed by "失败".
    return text(ArchiveActivityKinds::title(operation) + QStringLiteral(u"失败"), error);
}

bool isWrongPassword(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ArchiveError& failure) {
        // Only an ArchiveError of kind wrongPassword counts. Every other exception gives false.
        return failure.kind() == ArchiveError::Kind::wrongPassword;
    } catch (...) {
        return false;
    }
}

QString archiveText(ArchiveActivityKind operation, const ArchiveFailure& failure) {
    return FileNameHelper::shownName(failure.archive) + QStringLiteral(u"：") +
           text(operation, failure.error);
}

namespace {

// "a.zip：…；b.zip：…。": the reasons joined into one sentence, which ends once.
QString namedReasons(ArchiveActivityKind operation, const QList<ArchiveFailure>& failures) {
    QStringList reasons;
    for (const ArchiveFailure& failure : failures) {
        QString reason = archiveText(operation, failure);
        // One trailing full stop is cut, so the join does not produce "。；".
        if (reason.endsWith(QStringLiteral(u"。"))) reason.chop(1);
        reasons << reason;
    }
    return reasons.join(QStringLiteral(u"；")) + QStringLiteral(u"。");
}

}  // namespace

QString batchText(ArchiveActivityKind operation, qsizetype extractedCount, const QString& notes,
                  const QList<ArchiveFailure>& failures) {
    const QString failed = namedReasons(operation, failures);
    const QString title = ArchiveActivityKinds::title(operation);
    // With nothing done, the failure count leads. For example, with 2 failures the result is "2
    // 个压缩包<title>失败：a.zip：…；b.zip：…。" followed by the notes.
    if (extractedCount == 0) {
        return QStringLiteral(u"%1 个压缩包%2失败：").arg(QString::number(failures.size()), title) + failed +
               notes;
    }
    // With some archives done, the success comes first. For example, 3 done and 1 failed gives
    // "已<title> 3 个压缩包" + notes + "，1 个失败：" + the reasons.
    return QStringLiteral(u"已%1 %2 个压缩包").arg(title, QString::number(extractedCount)) + notes +
           QStringLiteral(u"，%1 个失败：").arg(failures.size()) + failed;
}

QString refusedText(ArchiveActivityKind operation, const QList<ArchiveFailure>& refused) {
    // An empty list gives an empty string, so appending the result adds nothing.
    if (refused.isEmpty()) return {};
    return QStringLiteral(u"%1 个项目无法%2：")
               .arg(QString::number(refused.size()), ArchiveActivityKinds::title(operation)) +
           namedReasons(operation, refused);
}

QString unsavedNotice(const QString& what, const std::optional<QString>& failure) {
    if (!failure) return {};
    // Starts with "；" so it reads as a further clause. A nullopt failure gives an empty string.
    return QStringLiteral(u"；") + what + QStringLiteral(u"未能保存：") + *failure;
}

QString withNotices(const QString& text, const QString& notices) {
    if (notices.isEmpty()) return text;
    // The closing "。" is dropped so the notices continue the sentence. For example, "已完成。" with
    // "；X未能保存：Y" becomes "已完成；X未能保存：Y".
    return (text.endsWith(u'。') ? text.chopped(1) : text) + notices;
}

QString saveFailed(const QString& reason) { return QStringLiteral(u"保存失败：") + reason; }

}  // namespace OperationFailure
