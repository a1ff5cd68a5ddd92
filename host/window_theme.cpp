/*
 * Judges whether a palette is dark and, outside Windows, passes that verdict to the X11 window
 * manager as a window property. applyWindowTheme asks isDarkPalette first, then fetches its atoms
 * and writes over Qt's own X connection. The verdict is returned even when no property could be
 * written.
 */
#include "host/window_theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#ifndef Q_OS_WIN
#include <array>
#include <xcb/xcb.h>
#endif

namespace navro::host {

bool isDarkPalette(const QPalette &palette)
{
    // Equal lightness counts as light, because the comparison is strict.
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

#ifndef Q_OS_WIN
namespace {

// The atoms named, asked for together (one round trip for all); XCB_ATOM_NONE for any the
// server did not give.
template<std::size_t N>
std::array<xcb_atom_t, N> atoms(
    xcb_connection_t *connection, const std::array<const char *, N> &names)
{
    std::array<xcb_intern_atom_cookie_t, N> cookies {};
    // The 0 is only_if_exists: the server creates a name it does not know yet.
    for (std::size_t i = 0; i < N; ++i)
        cookies[i]
            = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> result {};
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        result[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        // The reply belongs to the caller; free() accepts the null of a failed lookup.
        free(reply);
    }
    return result;
}

} // namespace

bool applyWindowTheme(QWidget *window)
{
    const bool dark = isDarkPalette(QGuiApplication::palette());
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection())
        return dark;
    xcb_connection_t *connection = x11->connection();
    const auto [variant, utf8] = atoms<2>(connection, {"_GTK_THEME_VARIANT", "UTF8_STRING"});
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return dark;
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
        static_cast<xcb_window_t>(window->winId()), variant, utf8, 8,
        static_cast<uint32_t>(value.size()), value.constData());
    // xcb buffers requests, so without the flush the property could wait for later traffic.
    xcb_flush(connection);
    return dark;
}
#endif

} // namespace navro::host
