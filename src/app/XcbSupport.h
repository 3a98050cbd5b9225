#pragma once

#include <xcb/xcb.h>
#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <memory>

// What velmora's own X11 clients (the drag watcher, the XEmbed tray icon) share: replies freed by
// themselves, atoms by name, and a connection of their own to the display and its screen.
namespace XcbSupport {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

inline xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    const auto answer = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Connects to the display named (the environment's when empty) and returns the screen it names, or
// nothing; the connection, set either way, is the caller's to close.
inline xcb_screen_t* connectToScreen(const QString& displayName, xcb_connection_t*& connection,
                                     int& screenNumber) {
    const QByteArray name = displayName.toLocal8Bit();
    screenNumber = 0;
    connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
    if (xcb_connection_has_error(connection)) return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    return screens.rem == 0 ? nullptr : screens.data;
}

}  // namespace XcbSupport
