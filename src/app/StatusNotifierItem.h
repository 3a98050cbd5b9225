#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

// One image of a StatusNotifierItem icon: ARGB32 pixels in network byte order.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;
Q_DECLARE_METATYPE(StatusNotifierPixmap)

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);

// velmora's own StatusNotifierItem, for a tray whose watcher appeared after velmora started: Qt asks
// once per process whether a watcher is there and otherwise keeps its icon on the X11 tray for good. The
// item lives on a session-bus connection of its own, so withdrawing it (dropping the connection) takes
// it out of every watcher. It has no exported menu: hosts ask for the context menu at a point, and the
// item reports that, as it reports a click.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)

public:
    static inline const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString kPath = QStringLiteral("/StatusNotifierItem");

    // busAddress: the session bus when empty.
    explicit StatusNotifierItem(const QIcon& icon, QString busAddress = {}, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Registers the item with the watcher there is now; where there is none, or it refuses, the item is
    // withdrawn again.
    void registerWithWatcher();
    void withdraw();

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("velmora"); }
    QString title() const { return QStringLiteral("velmora"); }
    QString status() const { return QStringLiteral("Active"); }
    StatusNotifierPixmaps iconPixmap() const { return m_pixmaps; }
    bool itemIsMenu() const { return false; }

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void activated();
    void contextMenuRequested(const QPoint& position);

private:
    QString m_busAddress;
    QString m_connectionName;
    int m_connections = 0;
    StatusNotifierPixmaps m_pixmaps;
    bool m_connected = false;
};
