/*
 * Opens its own connection to an X server and reads windows from outside the program that owns
 * them, through plain xcb requests and root window properties. Nearly every query sends a request
 * and blocks for its reply, and a failed request comes back as an empty or fallback value instead
 * of an error. Property reads mostly go through one helper that returns 32-bit values; the window
 * search builds on it to gather candidates, then match title and process id. A caller checks that
 * the connection is up before anything else, since the screen and root lookups read the setup data
 * the server sent on connecting.
 */
#include "tests/host/x_display.h"

#include <QSize>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace navro::test {

namespace {

// xcb hands out replies allocated with malloc that the caller must release, hence free as the
// deleter; a null reply is held as null and nothing is freed.
template<typename T> using XReply = std::unique_ptr<T, decltype(&free)>;

template<typename T> XReply<T> reply(T *value)
{
    return XReply<T>(value, &free);
}

} // namespace

XDisplay::XDisplay(const QString &name)
    : m_connection(nullptr)
{
    // An X server that has just lost its last client resets and refuses connections for a
    // moment; tests running side by side on one display can hit that window.
    const QByteArray display = name.toLocal8Bit();
    // Up to 50 tries 40 ms apart, so about two seconds of waiting. xcb_connect returns an object
    // even on failure, so each failed one is disconnected before the next try; the last one stays
    // for ok() to report and the destructor to release.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (!xcb_connection_has_error(m_connection))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
}

XDisplay::~XDisplay()
{
    xcb_disconnect(m_connection);
}

bool XDisplay::ok() const
{
    return !xcb_connection_has_error(m_connection);
}

xcb_window_t XDisplay::root() const
{
    return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

QSize XDisplay::screenSize() const
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    return QSize(screen->width_in_pixels, screen->height_in_pixels);
}

xcb_atom_t XDisplay::atom(const char *name)
{
    // The 0 means "create it if missing", so XCB_ATOM_NONE comes back only when the request itself
    // fails.
    auto answer = reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return answer ? answer->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QString XDisplay::atomName(xcb_atom_t atom)
{
    auto answer = reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!answer)
        return {};
    return QString::fromLatin1(
        xcb_get_atom_name_name(answer.get()), xcb_get_atom_name_name_length(answer.get()));
}

// maxLength counts 32-bit units, not bytes, and a longer property is cut there. A missing property
// has format 0 and gives an empty list, just like a failed request.
QList<uint32_t> XDisplay::cardinals(
    xcb_window_t window, const char *property, xcb_atom_t type, uint32_t maxLength)
{
    auto answer = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(m_connection, 0, window, atom(property), type, 0, maxLength), nullptr));
    QList<uint32_t> values;
    if (!answer || answer->format != 32)
        return values;
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(answer.get()));
    // The length is in bytes: 12 bytes make 3 values.
    for (int i = 0; i < xcb_get_property_value_length(answer.get()) / 4; ++i)
        values.append(data[i]);
    return values;
}

QList<QSize> XDisplay::iconSizes(xcb_window_t window)
{
    // Each picture is its width, its height and then width × height pixels.
    const QList<uint32_t> data = cardinals(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 1 << 20);
    QList<QSize> sizes;
    qsizetype i = 0;
    while (i + 2 <= data.size()) {
        const QSize size(int(data.at(i)), int(data.at(i + 1)));
        // Steps to the next header before the checks, so a picture whose pixels were cut off is
        // not listed. Two 16 × 16 pictures fill 516 values: i goes to 258, then 516, and both
        // count.
        i += 2 + qsizetype(size.width()) * size.height();
        if (size.isEmpty() || i > data.size())
            break;
        sizes.append(size);
    }
    return sizes;
}

std::optional<XWindowState> XDisplay::stateOf(xcb_window_t window)
{
    XWindowState state;
    state.id = window;
    auto attributes = reply(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    // The window can vanish between any two requests, so each reply is checked.
    if (!attributes)
        return std::nullopt;
    state.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    auto geometry = reply(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
    if (!geometry)
        return std::nullopt;
    auto origin = reply(xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, root(), 0, 0), nullptr));
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so it serves only as a fallback.
    const QPoint topLeft
        = origin ? QPoint(origin->dst_x, origin->dst_y) : QPoint(geometry->x, geometry->y);
    state.geometry = QRect(topLeft, QSize(geometry->width, geometry->height));
    return state;
}

std::optional<XWindowState> XDisplay::find(const QString &title, qint64 pid)
{
    // Managed clients come first, because a window manager may have moved them into frames, where
    // they are no longer children of the root. A window found in both lists does no harm, as the
    // first match ends the search.
    QList<xcb_window_t> candidates = clientList();
    auto tree
        = reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root()), nullptr));
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            candidates.append(children[i]);
    }
    for (const xcb_window_t window : std::as_const(candidates)) {
        // A pid of 0 turns the process check off; a window without _NET_WM_PID reads as 0 and so
        // never matches a real pid.
        if (!windowName(window).startsWith(title) || (pid && windowPid(window) != pid))
            continue;
        return stateOf(window);
    }
    return std::nullopt;
}

QList<xcb_window_t> XDisplay::clientList()
{
    return cardinals(root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
}

bool XDisplay::hasWindowManager()
{
    return !cardinals(root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).isEmpty();
}

std::optional<QRect> XDisplay::workArea()
{
    const QList<uint32_t> area = cardinals(root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (area.size() < 4)
        return std::nullopt;
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

QStringList XDisplay::netWmState(xcb_window_t window)
{
    QStringList names;
    for (const uint32_t state : cardinals(window, "_NET_WM_STATE", XCB_ATOM_ATOM))
        names << atomName(state);
    return names;
}

void XDisplay::requestClose(xcb_window_t window)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    xcb_send_event(
        m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    // No reply is awaited here, so without the flush the message could stay in the output buffer.
    // The call returns without waiting for the window to close.
    xcb_flush(m_connection);
}

qint64 XDisplay::windowPid(xcb_window_t window)
{
    const QList<uint32_t> pid = cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    return pid.isEmpty() ? 0 : pid.first();
}

QString XDisplay::windowName(xcb_window_t window)
{
    auto answer = reply(xcb_get_property_reply(m_connection,
        xcb_get_property(
            m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr));
    if (!answer)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(answer.get())),
        xcb_get_property_value_length(answer.get()));
}

} // namespace navro::test
