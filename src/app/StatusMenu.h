#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class StatusNotifierItem;
class XEmbedTrayIcon;

// The tray icon and its menu. The menu exists even where the desktop shows no tray (the icon is
// shown by the coordinator whenever a tray appears, see TrayPresence), and its
// status line is read afresh each time the menu opens, so the outcome of the latest outside request
// is always the one shown, on one line of bounded width. The menu only reports what was chosen; the
// coordinator acts.
class StatusMenu : public QObject {
    Q_OBJECT

public:
    using StatusText = std::function<QString()>;

    explicit StatusMenu(StatusText statusText, QObject* parent = nullptr);
    ~StatusMenu() override;

    QMenu* menu() const { return m_menu; }
    // The drop window hangs below the icon.
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

    // Puts the icon into the tray that is there now, also after the tray restarted.
    void showIcon();
    // velmora's own StatusNotifierItem, registered while the tray is one that Qt's icon cannot reach.
    StatusNotifierItem* ownItem() const { return m_ownItem; }

    // Re-reads the status line; done by the menu itself before it opens.
    void refreshStatusLine();

Q_SIGNALS:
    void openSettingsRequested();
    void chooseArchivesRequested();
    void chooseFilesRequested();
    void quitRequested();
    // A left click on the tray icon.
    void showMainWindowRequested();

private:
    QAction* addItem(const QString& title, void (StatusMenu::*signal)(), const QString& shortcut = {});
    void createXEmbedIcon();
    void showXEmbedIcon();

    StatusText m_statusText;
    QMenu* m_menu;
    QAction* m_statusLine = nullptr;
    // Qt's icon lives on a StatusNotifierItem watcher for the whole process when one with a host was there
    // at start.
    bool m_trayIconOnWatcher;
    QSystemTrayIcon* m_trayIcon;
    StatusNotifierItem* m_ownItem;
    // velmora's own icon for an XEmbed tray, shown while Qt's icon waits for a watcher that is gone;
    // null off X11.
    XEmbedTrayIcon* m_xembedIcon = nullptr;
};
