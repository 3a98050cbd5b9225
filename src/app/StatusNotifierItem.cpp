/*
 * Publishes an icon on D-Bus for a StatusNotifierItem watcher and turns the host's clicks into Qt
 * signals. The constructor prepares the icon at four sizes as big-endian pixel data, marshalled by
 * the two operators below. registerWithWatcher opens a fresh named bus connection, exports this
 * object on it and asks the watcher asynchronously to take it. withdraw, also run by the
 * destructor, closes that connection, which removes the item.
 */
#include "app/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QtEndian>

namespace {

// Each pixel's 32-bit ARGB value is stored big-endian, so its bytes run A, R, G, B whatever the
// host's byte order; a 16×16 icon gives 16 * 16 * 4 = 1024 bytes.
StatusNotifierPixmap pixmapOf(const QIcon& icon, int size) {
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap{image.width(), image.height(), {}};
    pixmap.pixels.resize(qsizetype(image.width()) * image.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.pixels.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(line[x]);
    }
    return pixmap;
}

}  // namespace

// One structure of width, height and bytes; the reading operator below takes the fields back in
// the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, QString busAddress, QObject* parent)
    : QObject(parent), m_busAddress(std::move(busAddress)) {
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    // Panels pick the size that fits; these cover the usual ones.
    for (const int size : {16, 22, 32, 48}) m_pixmaps.append(pixmapOf(icon, size));
}

StatusNotifierItem::~StatusNotifierItem() { withdraw(); }

void StatusNotifierItem::registerWithWatcher() {
    // Dropping the earlier connection first means repeated calls leave at most one registration.
    withdraw();
    // A new name each time: a connection closes only once nothing refers to it any more.
    m_connectionName = QStringLiteral("velmora-status-notifier-%1").arg(++m_connections);
    QDBusConnection bus = m_busAddress.isEmpty()
                              ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)
                              : QDBusConnection::connectToBus(m_busAddress, m_connectionName);
    // Set before the checks, so the withdraw on failure below also closes a connection that was
    // only half made.
    m_connected = true;
    if (!bus.isConnected() ||
        !bus.registerObject(kPath, this, QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSlots)) {
        withdraw();
        return;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                       QStringLiteral("RegisterStatusNotifierItem"))
        << bus.baseService();
    // Not waited for on the GUI thread; a watcher that refuses leaves nothing registered.
    auto* reply = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this, [this, reply, name = m_connectionName] {
        // The name check keeps a late error from an earlier registration from tearing down one
        // made since.
        if (reply->isError() && name == m_connectionName) withdraw();
        reply->deleteLater();
    });
}

void StatusNotifierItem::withdraw() {
    if (!m_connected) return;
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connected = false;
}

void StatusNotifierItem::Activate(int, int) { Q_EMIT activated(); }

void StatusNotifierItem::SecondaryActivate(int, int) {}

// The position is passed on, and the menu pops up there.
void StatusNotifierItem::ContextMenu(int x, int y) { Q_EMIT contextMenuRequested(QPoint(x, y)); }

void StatusNotifierItem::Scroll(int, const QString&) {}
