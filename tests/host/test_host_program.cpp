// Starts the real navro_app under the test's X display and watches its window from outside,
// through the X server.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <xcb/xcb.h>

namespace {

const QString title = QStringLiteral("Navro Zuzad - Free");

QString programPath()
{
    return QStringLiteral(NAVRO_BUILD_DIR "/bin/navro_app");
}

struct WindowState
{
    xcb_window_t id = 0;
    bool viewable = false;
    QRect geometry;
};

class XDisplay
{
public:
    XDisplay()
        : m_connection(xcb_connect(nullptr, nullptr))
    { }
    ~XDisplay() { xcb_disconnect(m_connection); }

    bool ok() const { return !xcb_connection_has_error(m_connection); }

    xcb_atom_t atom(const char *name)
    {
        auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // The top-level window with this title, if there is one; with a process id, only that
    // process's window (other tests may show windows with the same title on this display).
    std::optional<WindowState> find(const QString &name, qint64 pid = 0)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &free);
        if (!tree)
            return std::nullopt;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (windowName(children[i]) != name || (pid && windowPid(children[i]) != pid))
                continue;
            WindowState state;
            state.id = children[i];
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr),
                &free);
            state.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
                xcb_get_geometry_reply(
                    m_connection, xcb_get_geometry(m_connection, children[i]), nullptr),
                &free);
            if (geometry)
                state.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            return state;
        }
        return std::nullopt;
    }

    // Asks the window to close, as a window manager's close button does.
    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
            reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

private:
    qint64 windowPid(xcb_window_t window)
    {
        auto cookie = xcb_get_property(
            m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return 0;
        return *static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    }

    QString windowName(xcb_window_t window)
    {
        auto cookie = xcb_get_property(
            m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &free);
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get()));
    }

    xcb_connection_t *m_connection;
};

} // namespace

class HostProgramTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QProcessEnvironment environment() const
    {
        // The program's own folders go to a private place, never the real user's.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("NAVRO_FIRST_FRAME_MARKER"), QStringLiteral("1"));
        return env;
    }

    static QStringList errorLines(QProcess &process)
    {
        return QString::fromLocal8Bit(process.readAllStandardError())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(programPath()));
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (run under xvfb-run)");
    }

    void showsTheWindowAfterItsFirstFrameAndExitsZeroOnClose()
    {
        XDisplay display;
        QVERIFY(display.ok());
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(programPath(), {QStringLiteral("--a"), QStringLiteral("b c")});
        QVERIFY(program.waitForStarted());

        // Watch the window from its creation: it exists hidden before it is ever viewable.
        bool seenHidden = false;
        std::optional<WindowState> window;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && program.state() == QProcess::Running) {
            window = display.find(title, program.processId());
            if (window && !window->viewable)
                seenHidden = true;
            if (window && window->viewable)
                break;
            QTest::qWait(2);
        }
        QVERIFY2(window && window->viewable, qPrintable(errorLines(program).join('\n')));
        QVERIFY(seenHidden);
        QCOMPARE(window->geometry, QRect(10, 10, 1280, 720));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += program.readAllStandardOutput()).contains("navro_app: first frame"), 10000);

        display.requestClose(window->id);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void missingApplicationLibraryEndsWithOneLine()
    {
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("navro_app"));
        QVERIFY(QFile::copy(programPath(), copy));
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(copy, {});
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = errorLines(program);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QLatin1String("navro_app: ")));
        QVERIFY(lines.first().contains(QLatin1String("data/app.so")));
        QVERIFY(!XDisplay().find(title, pid)); // nothing was left on screen
    }

    void unloadableApplicationLibraryEndsWithOneLine()
    {
        QTemporaryDir folder;
        QVERIFY(QFile::copy(programPath(), folder.filePath(QStringLiteral("navro_app"))));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("data")));
        QFile junk(folder.filePath(QStringLiteral("data/app.so")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a shared library");
        junk.close();
        QProcess program;
        program.setProcessEnvironment(environment());
        program.start(folder.filePath(QStringLiteral("navro_app")), {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = errorLines(program);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QLatin1String("cannot load the application library")));
    }

    void windowThatCannotBeCreatedEndsWithOneLine()
    {
        QProcess program;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":8765")); // no such display
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.setProcessEnvironment(env);
        program.start(programPath(), {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QStringList lines = errorLines(program);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(QLatin1String("navro_app: cannot create the window")));
    }
};

QTEST_GUILESS_MAIN(HostProgramTest)
#include "test_host_program.moc"
