/*
 * Opens the browser window's desktop dialogs: a file-and-folder picker for items to add,
 * confirmation alerts for deletion, replacement and closing, and a warning for failures. Every
 * dialog is parented to the guarded window. When that window is gone, the dialog is skipped and
 * its callback is never called. The three confirmations share confirm and differ only in the title
 * of the confirming button and the informative text.
 */
#include "views/browser/ArchiveBrowserWindowPlatform.h"

#include "views/kit/ConfirmationAlert.h"
#include "views/kit/FileDialogs.h"

#include <QMessageBox>
#include <QThread>

void ArchiveBrowserWindowPlatform::chooseItemsToAdd(const QString& archiveURL,
                                                    std::function<void(const QStringList&)> chosen) {
    // Without a window this returns without calling chosen.
    if (!m_window) return;
    // Files and folders can both be picked, several at once, starting from the archive's location.
    FileDialogs::openFileDialog({.choosesFiles = true,
                                 .choosesFolders = true,
                                 .multipleSelection = true,
                                 .title = QStringLiteral(u"选择要添加到压缩包的文件"),
                                 .purpose = QStringLiteral("sources"),
                                 .currentItem = archiveURL},
                                m_window, std::move(chosen));
}

void ArchiveBrowserWindowPlatform::confirmDeletion(const QString& message, const QString& informativeText,
                                                   std::function<void(bool)> answered) {
    confirm(message, informativeText, QStringLiteral(u"删除"), std::move(answered));
}

void ArchiveBrowserWindowPlatform::confirmReplacement(const QString& message,
                                                      std::function<void(bool)> answered) {
    // Replacement and closing pass no informative text, only the message.
    confirm(message, QString(), QStringLiteral(u"替换"), std::move(answered));
}

void ArchiveBrowserWindowPlatform::confirmClosing(const QString& message,
                                                  std::function<void(bool)> answered) {
    confirm(message, QString(), QStringLiteral(u"关闭"), std::move(answered));
}

void ArchiveBrowserWindowPlatform::confirm(const QString& message, const QString& informativeText,
                                           const QString& confirmTitle, std::function<void(bool)> answered) {
    if (!m_window) return;
    ConfirmationAlert::open(m_window, message, informativeText, confirmTitle, std::move(answered));
}

void ArchiveBrowserWindowPlatform::showFailure(const QString& message) {
    if (!m_window) return;
    // Built with no buttons, so the accept button added below is its only button. WA_DeleteOnClose
    // frees the box once it is dismissed. open() returns at once instead of blocking the way
    // exec() would.
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::NoButton, m_window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(QStringLiteral(u"好"), QMessageBox::AcceptRole);
    alert->open();
}

int ArchiveBrowserWindowPlatform::activeProcessorCount() const {
    // The count never goes below 1, so a caller can divide by it or start at least one worker.
    return std::max(1, QThread::idealThreadCount());
}
