#include "app/StatusMenu.h"

#include "app/StatusNotifierItem.h"

#include "views/kit/Icons.h"

#ifdef VELMORA_HAVE_X11_DRAG_WATCHER
#include "app/XEmbedTrayIcon.h"
#endif

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

// Wide enough for a short outcome whole; a long one (many names, deep paths) keeps the menu narrow.
constexpr int kStatusLineWidth = 360;
constexpr int kWatcherTimeoutMs = 1000;

// What Qt asks at its first look, and whether an item shows anywhere: a watcher that has a host.
bool isStatusNotifierHostRegistered() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.interface() || !bus.interface()->isServiceRegistered(StatusNotifierItem::kWatcher)) return false;
    const QDBusMessage get = QDBusMessage::createMethodCall(
                                 StatusNotifierItem::kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"))
                             << StatusNotifierItem::kWatcher
                             << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage answer = bus.call(get, QDBus::Block, kWatcherTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
           qvariant_cast<QDBusVariant>(answer.arguments().constFirst()).variant().toBool();
}

}  // namespace

StatusMenu::StatusMenu(StatusText statusText, QObject* parent)
    : QObject(parent),
      m_statusText(std::move(statusText)),
      m_menu(new QMenu),
      // Qt's own look happened at the coordinator's start, a moment before this one.
      m_trayIconOnWatcher(isStatusNotifierHostRegistered()),
      m_trayIcon(new QSystemTrayIcon(Icons::applicationIcon(), this)),
      m_ownItem(new StatusNotifierItem(Icons::applicationIcon(), {}, this)) {
    addItem(QStringLiteral(u"打开设置"), &StatusMenu::openSettingsRequested, QStringLiteral("Ctrl+,"));
    addItem(QStringLiteral(u"选择压缩包预览..."), &StatusMenu::chooseArchivesRequested);
    addItem(QStringLiteral(u"选择文件压缩为 ZIP..."), &StatusMenu::chooseFilesRequested);
    m_menu->addSeparator();
    m_statusLine = m_menu->addAction(QString());
    m_statusLine->setEnabled(false);
    // The elided line's whole text.
    m_menu->setToolTipsVisible(true);
    m_menu->addSeparator();
    addItem(QStringLiteral(u"退出"), &StatusMenu::quitRequested, QStringLiteral("Ctrl+Q"));
    connect(m_menu, &QMenu::aboutToShow, this, &StatusMenu::refreshStatusLine);
    refreshStatusLine();

    m_trayIcon->setToolTip(QStringLiteral("velmora"));
    m_trayIcon->setContextMenu(m_menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) Q_EMIT showMainWindowRequested();
    });
    connect(m_ownItem, &StatusNotifierItem::activated, this, &StatusMenu::showMainWindowRequested);
    connect(m_ownItem, &StatusNotifierItem::contextMenuRequested, m_menu,
            [this](const QPoint& position) { m_menu->popup(position); });
    createXEmbedIcon();
}

StatusMenu::~StatusMenu() { delete m_menu; }

// Qt puts an icon into the tray there is when it is shown, and registers it with the StatusNotifierItem
// watcher there is then; hiding it first makes it start anew with the tray of now. But Qt decides once,
// at its first look, between a watcher and the X11 tray: where it found no watcher then, a watcher that
// appears later gets velmora's own item, and loses it again once Qt's icon has a tray.
void StatusMenu::showIcon() {
    m_trayIcon->hide();
    m_trayIcon->show();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_ownItem->withdraw();
    } else {
        m_ownItem->registerWithWatcher();
    }
    showXEmbedIcon();
}

void StatusMenu::createXEmbedIcon() {
#ifdef VELMORA_HAVE_X11_DRAG_WATCHER
    if (!m_trayIconOnWatcher || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    m_xembedIcon = new XEmbedTrayIcon(Icons::applicationIcon().pixmap(48, 48).toImage(), {}, this);
    if (!m_xembedIcon->start()) {
        delete m_xembedIcon;
        m_xembedIcon = nullptr;
        return;
    }
    connect(m_xembedIcon, &XEmbedTrayIcon::trayAppeared, this, &StatusMenu::showIcon);
    connect(m_xembedIcon, &XEmbedTrayIcon::activated, this, &StatusMenu::showMainWindowRequested);
    connect(m_xembedIcon, &XEmbedTrayIcon::contextMenuRequested, m_menu,
            [this](const QPoint& position) { m_menu->popup(position); });
#endif
}

// Only while the watcher Qt's icon went to is gone (or has no host): with one, or with Qt's icon on the
// X11 tray itself, this one would be a second icon.
void StatusMenu::showXEmbedIcon() {
#ifdef VELMORA_HAVE_X11_DRAG_WATCHER
    if (!m_xembedIcon) return;
    if (isStatusNotifierHostRegistered() || !m_xembedIcon->dock()) m_xembedIcon->undock();
#endif
}

// One line whatever the outcome says, with the whole text as its tool tip; "&" is shown, not taken for
// a shortcut mark.
void StatusMenu::refreshStatusLine() {
    QString text = m_statusText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = m_menu->fontMetrics().elidedText(text, Qt::ElideRight, kStatusLineWidth);
    m_statusLine->setText(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_statusLine->setToolTip(text);
}

QAction* StatusMenu::addItem(const QString& title, void (StatusMenu::*signal)(), const QString& shortcut) {
    QAction* action = m_menu->addAction(title);
    if (!shortcut.isEmpty()) action->setShortcut(QKeySequence(shortcut));
    connect(action, &QAction::triggered, this, signal);
    return action;
}
