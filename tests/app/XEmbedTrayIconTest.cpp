/*
 * Checks XEmbedTrayIcon against a bare tray that a second X client plays on a private Xvfb server.
 * TrayManager claims the screen-0 system tray selection, announces it with a MANAGER message, and
 * collects dock requests. It then reparents the icon's window into its own, reads pixels there and
 * fakes clicks on it. The test docks into one tray and checks the icon's XEmbed info, its painting
 * and its click signals. It then drops that tray and docks into a second one that offers a 32-bit
 * visual. Every wait is bounded at 20000 ms.
 */
#include "app/XEmbedTrayIcon.h"
#include "app/XvfbServer.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <QSignalSpy>
#include <QTest>
#include <optional>

namespace {

// A tray that speaks only XEmbed, as tint2 or stalonetray: it takes the selection, announces itself on
// the root window, and embeds the windows it is asked to dock without keeping them past its own end.
class TrayManager {
public:
    // A compositing tray asks for icons with alpha through a 32-bit visual.
    TrayManager(const QString& display, bool alpha) {
        m_connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 100, 30, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Sets _NET_SYSTEM_TRAY_VISUAL to the first visual of a depth-32 entry. With several such
        // entries, each write replaces the one before. A screen with none leaves the property
        // unset.
        if (alpha) {
            for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
                 xcb_depth_next(&depths)) {
                if (depths.data->depth != 32 || depths.data->visuals_len == 0) continue;
                const xcb_visualid_t visual = xcb_depth_visuals(depths.data)->visual_id;
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window,
                                    atom(m_connection, "_NET_SYSTEM_TRAY_VISUAL"), XCB_ATOM_VISUALID, 32, 1,
                                    &visual);
            }
        }
        m_opcode = atom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
        m_xembedInfo = atom(m_connection, "_XEMBED_INFO");
        const xcb_atom_t selection = atom(m_connection, "_NET_SYSTEM_TRAY_S0");
        // Owning _NET_SYSTEM_TRAY_S0 makes this window the tray for screen 0. The MANAGER message
        // then tells root-window listeners, with the selection in word 1 and the tray window in
        // word 2, as the system tray protocol lays out.
        xcb_set_selection_owner(m_connection, m_window, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager = {};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = m_root;
        manager.type = atom(m_connection, "MANAGER");
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(m_connection);
    }
    ~TrayManager() { xcb_disconnect(m_connection); }

    // The window of the latest dock request that has arrived.
    std::optional<xcb_window_t> dockRequest() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // In the system tray protocol, opcode 0 in word 1 is the dock request, and word 2
            // carries the window to dock. Every other event is freed unread.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == m_opcode &&
                message->data.data32[1] == 0) {
                m_requested = message->data.data32[2];
            }
            std::free(event);
        }
        // The last request found stays in m_requested, so a later call with no new message returns
        // it again.
        return m_requested;
    }

    QList<uint32_t> xembedInfo(xcb_window_t window) {
        // Reads at most two 32-bit words of _XEMBED_INFO: the XEmbed version and its flags. An
        // absent property or another format gives an empty list.
        xcb_get_property_reply_t* value = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_xembedInfo, m_xembedInfo, 0, 2),
            nullptr);
        QList<uint32_t> info;
        if (value && value->format == 32) {
            const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(value));
            info = {words, words + xcb_get_property_value_length(value) / 4};
        }
        std::free(value);
        return info;
    }

    void embed(xcb_window_t window) {
        xcb_reparent_window(m_connection, window, m_window, 0, 0);
        // The tray window is mapped as well, because a child is only viewable when its parent is.
        xcb_map_window(m_connection, m_window);
        xcb_map_window(m_connection, window);
        // Returns only after the server has applied the reparent and both maps.
        roundTrip();
    }

    uint32_t pixelAt(xcb_window_t window, int x, int y) {
        // Asks for a 1×1 Z-pixmap image with all planes. If no reply comes back, the pixel reads
        // as 0.
        xcb_get_image_reply_t* image = xcb_get_image_reply(
            m_connection, xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x, y, 1, 1, ~0u),
            nullptr);
        const uint32_t pixel = image ? *reinterpret_cast<const uint32_t*>(xcb_get_image_data(image)) : 0;
        std::free(image);
        // Keeps the red, green and blue bytes and drops the top one, so a 24-bit or a 32-bit
        // window compares equal to 0xff0000.
        return pixel & 0xffffff;
    }

    void click(uint8_t button) {
        // The pointer moves to (5, 5) on the root, which lies over the icon at the tray's top left
        // corner, before the button is pressed and released.
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, 5, 5, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        roundTrip();
    }

private:
    void roundTrip() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_window_t m_window;
    xcb_atom_t m_opcode;
    xcb_atom_t m_xembedInfo;
    std::optional<xcb_window_t> m_requested;
};

xcb_window_t awaitDockRequest(TrayManager& tray) {
    std::optional<xcb_window_t> window;
    // Uses EXPECT rather than ASSERT, because gtest's fatal assertions need a function that
    // returns void. A timeout yields XCB_NONE.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (window = tray.dockRequest()).has_value(); }, 20000));
    return window.value_or(XCB_NONE);
}

TEST(XEmbedTrayIconTest, DocksIntoEachTrayThatAppearsAndAnswersClicks) {
    if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.start());
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    XEmbedTrayIcon icon(red, server.display());
    ASSERT_TRUE(icon.start());
    QSignalSpy appeared(&icon, &XEmbedTrayIcon::trayAppeared);
    QSignalSpy activated(&icon, &XEmbedTrayIcon::activated);
    QSignalSpy menu(&icon, &XEmbedTrayIcon::contextMenuRequested);

    // No tray owns the selection yet, so docking fails.
    EXPECT_FALSE(icon.dock());

    auto tray = std::make_unique<TrayManager>(server.display(), false);
    ASSERT_TRUE(appeared.wait(20000));
    ASSERT_TRUE(icon.dock());
    const xcb_window_t first = awaitDockRequest(*tray);
    EXPECT_EQ(first, icon.window());
    // Version 0 and flags 1, where flag 1 is XEmbed's mapped bit.
    EXPECT_EQ(tray->xembedInfo(first), (QList<uint32_t>{0, 1}));
    // Asked again, as each tray that appears asks: the tray keeps the icon it holds.
    EXPECT_TRUE(icon.dock());
    EXPECT_EQ(icon.window(), first);

    tray->embed(first);
    // Polls until the point (11, 11) inside the embedded icon shows the red it was given.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray->pixelAt(first, 11, 11) == 0xff0000; }, 20000));
    tray->click(3);
    ASSERT_TRUE(menu.wait(20000));
    // The menu's position is the pointer's root position, as set by click.
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(5, 5));
    tray->click(1);
    EXPECT_TRUE(activated.wait(20000));

    // The tray killed takes the icon's window with it; the next one gets a new one.
    tray.reset();
    // The icon must notice it is no longer docked before the next tray appears.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !icon.isDocked(); }, 20000));
    // The second tray offers a 32-bit visual, so the icon must also dock into, and paint for, a
    // tray that asks for alpha.
    tray = std::make_unique<TrayManager>(server.display(), true);
    ASSERT_TRUE(appeared.wait(20000));
    ASSERT_TRUE(icon.dock());
    const xcb_window_t second = awaitDockRequest(*tray);
    EXPECT_EQ(second, icon.window());
    tray->embed(second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tray->pixelAt(second, 11, 11) == 0xff0000; }, 20000));
}

}  // namespace
