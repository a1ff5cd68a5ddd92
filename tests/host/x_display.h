#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>
#include <xcb/xcb.h>

namespace navro::test {

// A window as the X server sees it: its id, whether it is viewable, and its geometry in root
// coordinates (inside the window manager's frame, when there is one).
struct XWindowState
{
    xcb_window_t id = 0;
    bool viewable = false;
    QRect geometry;
};

// A connection to an X display, to watch and poke the program's window from outside.
class XDisplay
{
public:
    // `name`: the display (":99"); empty for $DISPLAY.
    explicit XDisplay(const QString &name = QString());
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    bool ok() const;
    xcb_window_t root() const;
    QSize screenSize() const;
    xcb_atom_t atom(const char *name);

    // The top-level window whose title starts with `title` (a child of the root, or a window the
    // window manager lists as a client); with a process id, only that process's window.
    std::optional<XWindowState> find(const QString &title, qint64 pid = 0);
    // The windows the window manager lists as its clients (_NET_CLIENT_LIST); empty without one.
    QList<xcb_window_t> clientList();
    // Whether a window manager runs (_NET_SUPPORTING_WM_CHECK on the root).
    bool hasWindowManager();
    // The window manager's work area of the first desktop, if it gives one.
    std::optional<QRect> workArea();
    // The states the window manager reports for the window (_NET_WM_STATE), as atom names.
    QStringList netWmState(xcb_window_t window);

    // The sizes of the pictures in the window's icon (_NET_WM_ICON), in the order given.
    QList<QSize> iconSizes(xcb_window_t window);

    // Asks the window to close, as a window manager's close button does.
    void requestClose(xcb_window_t window);

private:
    std::optional<XWindowState> stateOf(xcb_window_t window);
    QList<uint32_t> cardinals(
        xcb_window_t window, const char *property, xcb_atom_t type, uint32_t maxLength = 1024);
    qint64 windowPid(xcb_window_t window);
    QString windowName(xcb_window_t window);
    QString atomName(xcb_atom_t atom);

    xcb_connection_t *m_connection;
};

} // namespace navro::test
