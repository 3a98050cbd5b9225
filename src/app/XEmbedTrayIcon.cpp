/*
 * Docks one icon window into an XEmbed system tray over a connection of its own. start connects,
 * interns the tray atoms and watches the root window, and a socket notifier drains that connection
 * into handleEvent. dock finds the selection owner, builds a window that uses the tray's
 * advertised visual when it has depth 32, and sends the manager a dock request naming that window.
 * Events then keep the size current, repaint on exposure, turn button releases into signals, and
 * drop the window when the tray destroys it or hands it back to the root window.
 */
#include "app/XEmbedTrayIcon.h"

#include "app/XcbSupport.h"

#include <QPainter>
#include <QSocketNotifier>
#include <cstdlib>
#include <memory>

using XcbSupport::internAtom;
using XcbSupport::reply;

namespace {

// The opcode in the manager message's second word; zero asks to dock.
constexpr uint32_t kRequestDock = 0;
// The two words of _XEMBED_INFO: protocol version, then flags, where 1 asks the embedder to map
// the window.
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedMapped = 1;
// The window's side in pixels until a configure notify gives the tray's size.
constexpr uint32_t kDefaultSize = 22;

}  // namespace

XEmbedTrayIcon::XEmbedTrayIcon(QImage icon, QString displayName, QObject* parent)
    : QObject(parent),
      m_icon(std::move(icon).convertToFormat(QImage::Format_ARGB32_Premultiplied)),
      m_displayName(std::move(displayName)) {}

XEmbedTrayIcon::~XEmbedTrayIcon() {
    // The notifier watches the connection's descriptor, so it goes before the connection closes.
    delete m_notifier;
    if (m_connection) xcb_disconnect(m_connection);
}

bool XEmbedTrayIcon::start() {
    // A repeated call reports whether the first one got as far as the notifier; a failed connect
    // leaves the connection set and no notifier, so it stays false.
    if (m_connection) return m_notifier != nullptr;
    if (!connectToDisplay()) return false;
    // Managers announce themselves to the root window's structure listeners.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    // The notifier fires when the socket has data; readEvents then takes everything xcb has
    // queued.
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &XEmbedTrayIcon::readEvents);
    return true;
}

bool XEmbedTrayIcon::connectToDisplay() {
    int screenNumber = 0;
    const xcb_screen_t* screen = XcbSupport::connectToScreen(m_displayName, m_connection, screenNumber);
    if (!screen) return false;
    m_root = screen->root;
    m_rootVisual = screen->root_visual;
    m_rootDepth = screen->root_depth;
    // The selection is per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
    m_selectionAtom = internAtom(m_connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
    m_managerAtom = internAtom(m_connection, "MANAGER");
    m_opcodeAtom = internAtom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
    m_visualAtom = internAtom(m_connection, "_NET_SYSTEM_TRAY_VISUAL");
    m_xembedInfoAtom = internAtom(m_connection, "_XEMBED_INFO");
    // Only these two atoms are required; the others may stay XCB_ATOM_NONE.
    return m_selectionAtom != XCB_ATOM_NONE && m_opcodeAtom != XCB_ATOM_NONE;
}

bool XEmbedTrayIcon::dock() {
    if (!m_connection) return false;
    const auto owner = reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selectionAtom), nullptr));
    // With no tray running nothing changes and any current window is kept.
    if (!owner || owner->owner == XCB_NONE) return false;
    // The same manager with a live window needs no second request; a restarted tray has a new
    // owner and gets a new window.
    if (isDocked() && owner->owner == m_owner) return true;
    undock();
    m_owner = owner->owner;
    createWindow(m_owner);
    // The dock request: time, opcode, then the window to embed, as 32-bit words.
    xcb_client_message_event_t request = {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = owner->owner;
    request.type = m_opcodeAtom;
    request.data.data32[0] = XCB_CURRENT_TIME;
    request.data.data32[1] = kRequestDock;
    request.data.data32[2] = m_window;
    xcb_send_event(m_connection, 0, owner->owner, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(m_connection);
    // True means the request was sent, not that the tray has embedded the icon.
    return true;
}

void XEmbedTrayIcon::undock() {
    if (!isDocked()) return;
    xcb_destroy_window(m_connection, m_window);
    xcb_flush(m_connection);
    forgetWindow();
}

// Also used when the server has already destroyed the window, so it only frees the GC and clears
// the ids; isDocked then reads false.
void XEmbedTrayIcon::forgetWindow() {
    if (m_gc != XCB_NONE) xcb_free_gc(m_connection, m_gc);
    m_gc = XCB_NONE;
    m_window = XCB_NONE;
}

// The visual the tray asks its icons to use, when it is one with alpha.
xcb_visualid_t XEmbedTrayIcon::trayVisual(xcb_window_t owner, uint8_t* depth) const {
    const auto value = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, owner, m_visualAtom, XCB_ATOM_VISUALID, 0, 1),
        nullptr));
    // The property must hold exactly one 32-bit visual id; anything else means no ARGB visual.
    if (!value || xcb_get_property_value_length(value.get()) != 4) return 0;
    const xcb_visualid_t visual = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(value.get()));
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem > 0;
             xcb_depth_next(&depths)) {
            // Only depth-32 visuals count; a tray that names another visual gets a root-visual
            // window, and depth is left as it was.
            if (depths.data->depth != 32) continue;
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
                 xcb_visualtype_next(&visuals)) {
                if (visuals.data->visual_id != visual) continue;
                *depth = 32;
                return visual;
            }
        }
    }
    return 0;
}

void XEmbedTrayIcon::createWindow(xcb_window_t owner) {
    // Stays the root depth unless trayVisual finds a 32-bit visual.
    uint8_t depth = m_rootDepth;
    const xcb_visualid_t argbVisual = trayVisual(owner, &depth);
    m_argb = argbVisual != 0;
    m_window = xcb_generate_id(m_connection);
    m_width = m_height = kDefaultSize;
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE;
    if (m_argb) {
        // A visual that differs from the root's needs a matching colormap and an explicit border
        // pixel for the window to be created. The values follow the mask's bit order, and a
        // background of 0 is fully transparent.
        const xcb_colormap_t colormap = xcb_generate_id(m_connection);
        xcb_create_colormap(m_connection, XCB_COLORMAP_ALLOC_NONE, colormap, m_root, argbVisual);
        const uint32_t values[] = {0, 0, events, colormap};
        xcb_create_window(m_connection, depth, m_window, m_root, 0, 0, kDefaultSize, kDefaultSize, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, argbVisual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                          values);
        xcb_free_colormap(m_connection, colormap);
    } else {
        // A parent-relative background shows the tray through the window, and paint reads those
        // pixels back.
        const uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
        xcb_create_window(m_connection, depth, m_window, m_root, 0, 0, kDefaultSize, kDefaultSize, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_rootVisual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                          values);
    }
    const uint32_t info[] = {kXEmbedVersion, kXEmbedMapped};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_xembedInfoAtom, m_xembedInfoAtom, 32,
                        2, info);
    const QByteArray title = "velmora";
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        title.size(), title.constData());
    // A default GC, used only by xcb_put_image in paint.
    m_gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_gc, m_window, 0, nullptr);
}

void XEmbedTrayIcon::readEvents() {
    // Drains the whole queue: events xcb has already read from the socket would not make the
    // notifier fire again.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        handleEvent(event);
        // xcb allocates each event with malloc, and the caller frees it.
        std::free(event);
    }
    // A broken connection leaves its socket readable forever, so the notifier is turned off rather
    // than firing in a loop.
    if (xcb_connection_has_error(m_connection)) m_notifier->setEnabled(false);
}

void XEmbedTrayIcon::handleEvent(const xcb_generic_event_t* event) {
    // The high bit marks events delivered through SendEvent. It is masked off, so a client message
    // with response type 0x80|33 is still handled as type 33.
    switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // A MANAGER message names the selection it took in its second word, so only this
            // screen's tray counts.
            if (message->window == m_root && message->type == m_managerAtom &&
                message->data.data32[1] == m_selectionAtom) {
                Q_EMIT trayAppeared();
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window != m_window) break;
            // Kept at 1 or more, so paint never builds an empty image.
            m_width = qMax<int>(1, configure->width);
            m_height = qMax<int>(1, configure->height);
            break;
        }
        case XCB_EXPOSE:
            if (reinterpret_cast<const xcb_expose_event_t*>(event)->window == m_window) paint();
            break;
        // On the release: until then the press holds the pointer, and the menu could not take it.
        case XCB_BUTTON_RELEASE: {
            const auto* release = reinterpret_cast<const xcb_button_release_event_t*>(event);
            if (release->event != m_window) break;
            // detail is the button number: 1 for left, 3 for right. The root coordinates place the
            // menu.
            if (release->detail == 1) Q_EMIT activated();
            if (release->detail == 3) Q_EMIT contextMenuRequested(QPoint(release->root_x, release->root_y));
            break;
        }
        // A tray that quits destroys the icon with it, or hands it back to the root window.
        case XCB_DESTROY_NOTIFY:
            if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == m_window)
                forgetWindow();
            break;
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            // A window handed back to the root window is destroyed; the next dock makes a new one.
            if (reparent->window == m_window && reparent->parent == m_root) undock();
            break;
        }
        default:
            break;
    }
}

void XEmbedTrayIcon::paint() {
    QImage image(m_width, m_height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!m_argb) {
        // The tray's background as the window shows it, the icon drawn over it.
        xcb_clear_area(m_connection, 0, m_window, 0, 0, 0, 0);
        const auto background = reply(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, 0, 0, m_width, m_height, ~0u),
            nullptr));
        // Accepted only at 4 bytes per pixel with no padding: 22x22 must give 1936 bytes.
        // Otherwise the canvas stays transparent.
        if (background && xcb_get_image_data_length(background.get()) == m_width * m_height * 4) {
            image = QImage(xcb_get_image_data(background.get()), m_width, m_height, QImage::Format_RGB32)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
    }
    // The icon fits the shorter side and is centred: for 30x22 the side is 22 and the x offset is
    // 4.
    const int side = qMin(m_width, m_height);
    const QImage icon = m_icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.drawImage((m_width - icon.width()) / 2, (m_height - icon.height()) / 2, icon);
    painter.end();
    // Sent at depth 32 for an ARGB window, else at the root depth, with the canvas's 32-bit
    // pixels.
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, m_width, m_height, 0, 0, 0,
                  m_argb ? 32 : m_rootDepth, image.sizeInBytes(), image.constBits());
    xcb_flush(m_connection);
}
