#pragma once

#include <xcb/xcb.h>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

class QSocketNotifier;

// The icon in a tray that speaks only XEmbed, for when Qt's own icon went to a StatusNotifierItem
// watcher that is gone: Qt keeps that choice for the whole process. The icon is a window of its own
// on a connection of its own, which the tray manager holding _NET_SYSTEM_TRAY_S<screen> is asked to
// embed; it paints the icon over the tray's background and reports clicks. A manager that takes the
// selection announces itself on the root window, which is reported too.
class XEmbedTrayIcon : public QObject {
    Q_OBJECT
public:
    // An empty display name means $DISPLAY.
    explicit XEmbedTrayIcon(QImage icon, QString displayName = {}, QObject* parent = nullptr);
    ~XEmbedTrayIcon() override;

    bool start();
    // Asks the tray there is now to embed the icon, unless it holds it already; false where there is none.
    bool dock();
    void undock();
    bool isDocked() const { return m_window != XCB_NONE; }
    xcb_window_t window() const { return m_window; }

Q_SIGNALS:
    // A tray manager took the selection: a tray started or restarted.
    void trayAppeared();
    // A left click.
    void activated();
    void contextMenuRequested(const QPoint& position);

private:
    bool connectToDisplay();
    xcb_visualid_t trayVisual(xcb_window_t owner, uint8_t* depth) const;
    void createWindow(xcb_window_t owner);
    void readEvents();
    void handleEvent(const xcb_generic_event_t* event);
    void paint();
    void forgetWindow();

    QImage m_icon;
    QString m_displayName;
    xcb_connection_t* m_connection = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_visualid_t m_rootVisual = 0;
    uint8_t m_rootDepth = 0;
    xcb_atom_t m_selectionAtom = XCB_ATOM_NONE;
    xcb_atom_t m_managerAtom = XCB_ATOM_NONE;
    xcb_atom_t m_opcodeAtom = XCB_ATOM_NONE;
    xcb_atom_t m_visualAtom = XCB_ATOM_NONE;
    xcb_atom_t m_xembedInfoAtom = XCB_ATOM_NONE;
    xcb_window_t m_window = XCB_NONE;
    // The tray manager the window was sent to.
    xcb_window_t m_owner = XCB_NONE;
    xcb_gcontext_t m_gc = XCB_NONE;
    // An ARGB window takes the icon's own alpha; any other is blended over the tray's background.
    bool m_argb = false;
    int m_width = 1;
    int m_height = 1;
};
