#include "host/window_theme.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#ifndef Q_OS_WIN
#include <xcb/xcb.h>
#endif

namespace navro::host {

bool isDarkPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness()
        < palette.color(QPalette::WindowText).lightness();
}

#ifndef Q_OS_WIN
namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    free(reply);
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
    const xcb_atom_t variant = atom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return dark;
    const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
        static_cast<xcb_window_t>(window->winId()), variant, utf8, 8,
        static_cast<uint32_t>(value.size()), value.constData());
    xcb_flush(connection);
    return dark;
}
#endif

} // namespace navro::host
