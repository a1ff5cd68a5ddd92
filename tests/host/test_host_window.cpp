/*
 * Exercises the host side of the program within one process, against an X display. A typical
 * window test calls createWindow, which leaves the window hidden, then setContent or setRootView
 * to give it something to paint, and waits on signals such as readyToShow and firstFramePresented
 * to know when to look. Other tests pass tables of input through plain functions for geometry,
 * text and arguments. The tests share one application object with its palette, window icon and
 * error hook, so a test that changes one of these puts it back or clears it at its end.
 */
#include "app/core/common/error_hooks.h"
#include "app/platform/plugin_registry.h"
#include "host/app_library.h"
#include "host/command_line.h"
#include "host/host_application.h"
#include "host/host_window.h"
#include "host/host_window_manager.h"
#include "host/plugin_registration.h"
#include "host/program_icon.h"
#include "host/window_geometry.h"
#include "host/window_theme.h"
#include "tests/support/run_task.h"
#include "tests/support/test_waits.h"

#include <QBackingStore>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <xcb/xcb.h>

using namespace navro::host;

namespace {

// A widget whose event handler fails, as an application screen might.
class FailingWidget : public QWidget
{
public:
    // Read at the moment of the throw, so it has to be set before the event is sent or posted.
    std::string message;

protected:
    // Fails for QEvent::User alone, a type Qt does not send by itself, so the widget behaves
    // normally until a test sends or posts that event.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error(message);
        return QWidget::event(event);
    }
};

// Queues `work` when the watched widget first paints, as the application's first-paint
// watchers do.
class FirstPaintWork : public QObject
{
public:
    // The watched widget becomes the parent and deletes this object with itself, which is why a
    // caller can create one with a bare new and keep no pointer.
    FirstPaintWork(QWidget *watched, std::function<void()> work)
        : QObject(watched)
        , m_work(std::move(work))
    {
        // Qt calls the filter installed last first, so this one sees a paint before filters put on
        // the same widget earlier.
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The zero timer runs the work from the event loop, after the paint event has been dealt
        // with. The exchange leaves m_work empty, so a second paint finds nothing to queue and the
        // work runs once.
        if (event->type() == QEvent::Paint && m_work)
            QTimer::singleShot(0, std::exchange(m_work, nullptr));
        // True would swallow the event, and the watched widget would never paint.
        return false;
    }

private:
    // Empty once the work is queued, which also marks that the first paint has been seen.
    std::function<void()> m_work;
};

// Whether any image-format plug-in of Qt is loaded into this process.
bool imagePluginLoaded()
{
    // The kernel lists here the path of each file mapped into the process, loaded libraries
    // included, and Qt keeps its image plug-ins in a folder named imageformats.
    QFile maps(QStringLiteral("/proc/self/maps"));
    // A list that cannot be opened counts as no plug-in loaded.
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/imageformats/");
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without the ending runs once for each row. A failed QVERIFY
// or QCOMPARE returns from its slot, so later lines can rely on the checks before them, such as a
// pointer having been tested.
class HostWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // First: it checks that nothing has loaded an image plug-in yet.
    void programIconHasEverySizeWithoutTheImagePlugins()
    {
        QVERIFY2(!imagePluginLoaded(), "an earlier test loaded an image plug-in");
        // The pictures rendered at build time, as the icon theme installs them.
        const QString iconFolder
            = qEnvironmentVariable("NAVRO_BUILD_DIR") + QStringLiteral("/host/icon");
        const QIcon icon = programIcon();
        QList<QSize> sizes;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            sizes << QSize(size, size);
        // The lists are compared in order, so the icon must report its sizes from smallest to
        // largest as well as have them.
        QCOMPARE(icon.availableSizes(), sizes);
        for (const QSize &size : sizes) {
            // Each size is asked for exactly; a picture scaled from a neighbouring size would
            // differ from the rendered file compared below.
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            // Held as the window system takes it, with the pixels of the rendered picture
            // unchanged (a round trip through premultiplied alpha alters the soft edges).
            QCOMPARE(image.format(), QImage::Format_ARGB32);
            // The format is named and detection is turned off so that reading the reference does
            // not itself bring in an image plug-in, which would fail the last check of this test.
            QImageReader rendered(iconFolder + QStringLiteral("/%1.png").arg(size.width()), "png");
            rendered.setAutoDetectImageFormat(false);
            // Comparing two QImages also compares their formats, so the reference is converted
            // before its pixels can count.
            QCOMPARE(image, rendered.read().convertToFormat(QImage::Format_ARGB32));
            // The picture itself, not an empty square.
            int opaque = 0;
            // Adds one for each fully opaque pixel; the soft edges, with alpha below 255, are not
            // counted.
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) == 255;
            }
            // More than a quarter of the square must be opaque: at size 16 that is 256 / 4 = 64,
            // so 65 pixels are the least that pass.
            QVERIFY2(
                opaque > size.width() * size.height() / 4, qPrintable(QString::number(opaque)));
        }
        // The window system takes every size as the window is made, before its first frame: the
        // pictures are read as PNG without asking every installed image plug-in.
        QVERIFY(!imagePluginLoaded());
    }

    // The argument is an inclusive upper limit, not a size to match: 100 lies between 64 and 128
    // and gives the sizes up to 64, while 15 gives an icon with no sizes. The first row also ties
    // programIconBarSize to the list, which ends at 64 only if the constant is at least 64 and
    // below 128.
    void programIconUpToASize_data()
    {
        QTest::addColumn<int>("largest");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("the bars' sizes") << programIconBarSize << QList<int> {16, 24, 32, 48, 64};
        QTest::newRow("between two sizes") << 100 << QList<int> {16, 24, 32, 48, 64};
        QTest::newRow("the smallest") << 16 << QList<int> {16};
        QTest::newRow("below the smallest") << 15 << QList<int> {};
        QTest::newRow("every size") << 256 << QList<int> {16, 24, 32, 48, 64, 128, 256};
    }

    void programIconUpToASize()
    {
        QFETCH(int, largest);
        QFETCH(QList<int>, sizes);
        QList<QSize> expected;
        for (int size : sizes)
            expected << QSize(size, size);
        QCOMPARE(programIcon(largest).availableSizes(), expected);
    }

    // The window is made with the bars' sizes; every size follows once its first frame is on
    // screen, for the window and for the program's later windows.
    // Activation gives the content the focus only when nothing inside holds it: after switching
    // to another program and back, the field being typed in keeps the focus.
    void activationKeepsTheFocusedControl()
    {
        HostWindow window;
        QVERIFY(window.createWindow(QStringLiteral("Navro Zuzad"), windowOrigin, windowSize));
        auto *content = new QWidget;
        content->setFocusPolicy(Qt::StrongFocus);
        auto *field = new QLineEdit(content);
        window.setContent(content);
        QTRY_VERIFY(window.isVisible());
        // X does not give the input focus to a window that is not viewable, so exposure is waited
        // for before activation is asked for.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Nothing inside holds the focus at the first activation, so it goes to the content and
        // not to the field within it. The last check of this test is the opposite case.
        QTRY_COMPARE(QApplication::focusWidget(), content);
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), field);
        // Another window takes the activation (a file chooser, another program), then gives it
        // back.
        QWidget other;
        other.resize(200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Shows that the activation really left the window; otherwise the final check could pass
        // with the focus never having been put to the test.
        QVERIFY(!window.isActiveWindow());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), field);
    }

    void windowGetsEveryIconSizeAfterItsFirstFrame()
    {
        const QIcon original = QApplication::windowIcon();
        // A guard, not a line at the end, because a failed check returns early and the icon
        // belongs to the whole application.
        const auto restore = qScopeGuard([&original] { QApplication::setWindowIcon(original); });
        // Set before createWindow, so the window starts with the bar sizes and the later growth to
        // 256 can be seen.
        QApplication::setWindowIcon(programIcon(programIconBarSize));
        // Gives 0 for an icon without sizes. The width is enough, as the program's pictures are
        // square.
        const auto largest = [](const QIcon &icon) {
            int size = 0;
            for (const QSize &available : icon.availableSizes())
                size = std::max(size, available.width());
            return size;
        };
        HostWindow window;
        QVERIFY(
            window.createWindow(QStringLiteral("Navro Zuzad - Free"), windowOrigin, windowSize));
        // Called before the content is set, so the first frame cannot have happened yet; the next
        // checks show that the call alone leaves the icon as it was.
        completeProgramIconAfterFirstFrame(window);
        QVERIFY(window.windowHandle());
        QCOMPARE(largest(window.windowHandle()->icon()), programIconBarSize);
        int largestAtFirstFrame = 0;
        // Reads the icon while the signal is being delivered. Slots run in the order they were
        // connected, so larger sizes set directly by an earlier slot of this signal would already
        // show here; the check below wants them to come later.
        connect(&window, &HostWindow::firstFramePresented, this,
            [&] { largestAtFirstFrame = largest(window.windowHandle()->icon()); });
        QSignalSpy presented(&window, &HostWindow::firstFramePresented);
        window.setContent(new QLabel(QStringLiteral("content")));
        QTRY_COMPARE(presented.size(), 1);
        QCOMPARE(largestAtFirstFrame, programIconBarSize);
        QTRY_COMPARE(largest(window.windowHandle()->icon()), 256);
        // The application's own icon must grow too, since windows made later take theirs from it.
        QCOMPARE(largest(QApplication::windowIcon()), 256);
    }

    // Origin and size are both scaled by dpi / 96 and cut to whole pixels. At 120 DPI the factor
    // is 1.25: 10 becomes 12.5 and then 12, 1280 becomes 1600 and 720 becomes 900.
    void physicalGeometryFollowsDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("96 DPI") << 96 << QRect(10, 10, 1280, 720);
        QTest::newRow("120 DPI, 12.5 truncates") << 120 << QRect(12, 12, 1600, 900);
        QTest::newRow("144 DPI") << 144 << QRect(15, 15, 1920, 1080);
        QTest::newRow("192 DPI") << 192 << QRect(20, 20, 2560, 1440);
    }

    void physicalGeometryFollowsDpi()
    {
        QFETCH(int, dpi);
        QFETCH(QRect, expected);
        QCOMPARE(physicalWindowRect(windowOrigin, windowSize, dpi), expected);
    }

    // One bad unit empties the whole result: "abc" followed by a lone high surrogate gives
    // nothing, not "abc" and not a replacement character. The lone units 0xD83C and 0xDFAC are the
    // two halves of the pair in the surrogate pair row, so each half fails where both together
    // pass. Empty and invalid text give the same result.
    void utf8FromUtf16KeepsValidTextOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::newRow("ascii") << "--a" << QByteArray("--a");
        QTest::newRow("blank inside") << "b c" << QByteArray("b c");
        QTest::newRow("two-byte") << "ē" << QByteArray("\xc4\x93");
        QTest::newRow("three-byte") << "සිංහල" << QString("සිංහල").toUtf8();
        QTest::newRow("surrogate pair") << "🎬" << QByteArray("\xf0\x9f\x8e\xac");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83C)) + "x" << QByteArray();
        QTest::newRow("lone low surrogate") << "x" + QString(QChar(0xDFAC)) << QByteArray();
        QTest::newRow("high surrogate at the end")
            << "abc" + QString(QChar(0xD83C)) << QByteArray();
    }

    void utf8FromUtf16KeepsValidTextOnly()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        // Both types are 16-bit units, so the cast changes no data, and the explicit length
        // carries lone surrogates over as they are.
        const std::u16string wide(
            reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
        QCOMPARE(QByteArray::fromStdString(utf8FromUtf16(wide)), utf8);
    }

    // The first entry is dropped whether it is a full path or a bare name. An invalid argument
    // becomes empty but keeps its place, so those after it do not move up: "ok", a bad one and "ē"
    // still give three results.
    void argumentsLeaveOutTheProgramPath_data()
    {
        QTest::addColumn<QList<QByteArray>>("argv");
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::newRow("two arguments") << QList<QByteArray> {"/opt/navro_app", "--a", "b c"}
                                       << QList<QByteArray> {"--a", "b c"};
        QTest::newRow("program path alone")
            << QList<QByteArray> {"/opt/navro_app"} << QList<QByteArray> {};
        QTest::newRow("invalid text becomes empty") << QList<QByteArray> {
            "navro_app", "ok", "bad\xff", "ē"} << QList<QByteArray> {"ok", "", "\xc4\x93"};
    }

    void argumentsLeaveOutTheProgramPath()
    {
        QFETCH(QList<QByteArray>, argv);
        QFETCH(QList<QByteArray>, arguments);
        std::vector<char *> raw;
        // By reference, so that the pointers lead into the byte arrays held by argv, which outlive
        // the call, and not into a loop copy.
        for (QByteArray &argument : argv)
            raw.push_back(argument.data());
        // Closes the array with a null pointer as main receives it; the count passed below does
        // not include it.
        raw.push_back(nullptr);
        QList<QByteArray> result;
        for (const std::string &argument : commandLineArguments(int(argv.size()), raw.data()))
            result.append(QByteArray::fromStdString(argument));
        QCOMPARE(result, arguments);
    }

    // The switch counts only as the sole argument and spelled exactly. Anything before it, after
    // it or joined to it with an equals sign means a normal start.
    void videoEngineCheckIsTheSwitchAlone_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("check");
        QTest::newRow("the switch") << QList<QByteArray> {"--check-video-engine"} << true;
        QTest::newRow("no arguments") << QList<QByteArray> {} << false;
        QTest::newRow("with another argument")
            << QList<QByteArray> {"--check-video-engine", "x"} << false;
        QTest::newRow("after another argument")
            << QList<QByteArray> {"x", "--check-video-engine"} << false;
        QTest::newRow("with a value") << QList<QByteArray> {"--check-video-engine=1"} << false;
    }

    void videoEngineCheckIsTheSwitchAlone()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, check);
        std::vector<std::string> raw;
        for (const QByteArray &argument : arguments)
            raw.push_back(argument.toStdString());
        QCOMPARE(isVideoEngineCheck(raw), check);
    }

    // Pins the two clear cases, dark text on a light window and light text on a dark one. Colours
    // of similar brightness are not covered.
    void darkPaletteDetection()
    {
        QPalette light;
        light.setColor(QPalette::Window, Qt::white);
        light.setColor(QPalette::WindowText, Qt::black);
        QVERIFY(!isDarkPalette(light));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        QVERIFY(isDarkPalette(dark));
    }

    // The theme variant the window tells the window manager (its _GTK_THEME_VARIANT property).
    static QByteArray themeVariantOf(QWidget &window)
    {
        // Each way of not getting the property ends in an empty array: another platform than X11,
        // an unknown name, no reply. The callers compare with "dark" or "light", so an empty array
        // fails their check.
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection())
            return {};
        xcb_connection_t *connection = x11->connection();
        const char name[] = "_GTK_THEME_VARIANT";
        // The 1 asks for the atom only if it already exists, so the test does not create the name
        // itself. The length leaves out the closing zero of the array.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        if (!atom)
            return {};
        // Reads from the start without deleting the property. The length is in units of four
        // bytes, so 64 allows up to 256 bytes.
        xcb_get_property_reply_t *property = xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), atom->atom,
                XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
            nullptr);
        // Replies from xcb are allocated for the caller, who has to free them; the atom's value
        // has already gone into the request above.
        free(atom);
        if (!property)
            return {};
        // The value lies inside the reply and has no closing zero, so it is copied by length
        // before the reply is freed.
        const QByteArray value(static_cast<const char *>(xcb_get_property_value(property)),
            xcb_get_property_value_length(property));
        free(property);
        return value;
    }

    // The frame follows the desktop's palette and follows it again when it changes.
    void frameFollowsTheTheme()
    {
        HostWindow window;
        QVERIFY(window.createWindow(QStringLiteral("t"), windowOrigin, windowSize));
        // Serves twice: as the base of both test palettes and as the value put back at the end.
        const QPalette original = QGuiApplication::palette();
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        // Changes the application's palette and leaves the window alone, so the window has to
        // notice by itself; that is why the frame is waited for.
        QGuiApplication::setPalette(dark);
        QTRY_VERIFY(window.isDarkFrame());
        QCOMPARE(themeVariantOf(window), QByteArray("dark"));
        QPalette light = original;
        light.setColor(QPalette::Window, Qt::white);
        light.setColor(QPalette::WindowText, Qt::black);
        QGuiApplication::setPalette(light);
        QTRY_VERIFY(!window.isDarkFrame());
        QCOMPARE(themeVariantOf(window), QByteArray("light"));
        QGuiApplication::setPalette(original);
    }

    void windowStaysHiddenUntilItsContentIsInPlace()
    {
        HostWindow window;
        QVERIFY(
            window.createWindow(QStringLiteral("Navro Zuzad - Free"), windowOrigin, windowSize));
        QCOMPARE(window.windowTitle(), QStringLiteral("Navro Zuzad - Free"));
        QCOMPARE(window.geometry(), QRect(10, 10, 1280, 720)); // Xvfb runs at 96 DPI
        // Gives a show that createWindow might have queued the chance to happen before the window
        // is checked to be hidden.
        navro::test::runPendingEvents();
        QVERIFY(!window.isVisible());

        QSignalSpy ready(&window, &HostWindow::readyToShow);
        QSignalSpy presented(&window, &HostWindow::firstFramePresented);
        // Starts as true so that the check below fails if the signal's slot never ran.
        bool visibleWhenReady = true;
        connect(&window, &HostWindow::readyToShow, this,
            [&] { visibleWhenReady = window.isVisible(); });
        auto *content = new QLabel(QStringLiteral("content"));
        window.setContent(content);
        // Setting the content does not show the window within the call; the show comes later, from
        // the event loop.
        QVERIFY(!window.isVisible());
        QTRY_COMPARE(ready.size(), 1);
        QVERIFY(!visibleWhenReady);
        QTRY_VERIFY(window.isVisible());
        QTRY_COMPARE(presented.size(), 1);
        QCOMPARE(content->geometry(), window.rect());
        // The content keeps the whole client area when the window is resized.
        window.resize(900, 500);
        QTRY_COMPARE(content->size(), QSize(900, 500));
    }

    // The window's image is made at its screen's size before the window is shown, and the window
    // shown maximised paints its first frame into that memory, whole: the thread that brought the
    // memory in has finished before anything is painted.
    void firstFrameIsWholeInTheImageMadeBeforeTheShow()
    {
        HostWindow window;
        QVERIFY(
            window.createWindow(QStringLiteral("Navro Zuzad - Free"), windowOrigin, windowSize));
        QScreen *screen = window.screen();
        QVERIFY(screen);
        QVERIFY(window.backingStore());
        // The image already has the size of the screen although the window is still at its smaller
        // starting size.
        QCOMPARE(window.backingStore()->size(), screen->geometry().size());
        QPaintDevice *device = window.backingStore()->paintDevice();
        QVERIFY(device && device->devType() == QInternal::Image);
        // constBits and not bits, because bits may detach the image and give the address of a
        // copy. The address is compared again after the first frame.
        const uchar *prepared = static_cast<const QImage *>(device)->constBits();

        // Three different bytes, none of them zero, so neither cleared memory nor swapped channels
        // could pass for this colour.
        const QColor colour(0x12, 0x34, 0x56);
        auto *content = new QWidget;
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, colour);
        content->setPalette(palette);
        content->setAutoFillBackground(true);
        // At the size a maximised window has under Xvfb (no panels): the whole screen.
        window.setGeometry(screen->geometry());
        QSignalSpy presented(&window, &HostWindow::firstFramePresented);
        window.setContent(content);
        QTRY_COMPARE(presented.size(), 1);
        QCOMPARE(window.size(), screen->geometry().size());

        device = window.backingStore()->paintDevice();
        QVERIFY(device && device->devType() == QInternal::Image);
        const auto *image = static_cast<const QImage *>(device);
        // The same address means that the image was not allocated anew between its preparation and
        // the first frame.
        QCOMPARE(image->constBits(), prepared);
        qsizetype wrong = 0;
        for (int y = 0; y < image->height(); ++y) {
            // Taken row by row, as rows need not follow one another directly in memory. The top
            // byte is set below before comparing, because it may hold anything in an image without
            // alpha.
            const auto *line = reinterpret_cast<const QRgb *>(image->constScanLine(y));
            for (int x = 0; x < image->width(); ++x)
                wrong += (line[x] | 0xff000000) != colour.rgb();
        }
        QCOMPARE(wrong, 0);
    }

    // The first frame is announced as soon as it is painted: before the work that waits for the
    // content's first paint, whoever started watching first.
    void firstFrameIsAnnouncedBeforeTheWorkThatWaitsForIt()
    {
        HostWindow window;
        QVERIFY(
            window.createWindow(QStringLiteral("Navro Zuzad - Free"), windowOrigin, windowSize));
        QStringList order;
        connect(&window, &HostWindow::firstFramePresented, this,
            [&order] { order << QStringLiteral("first frame"); });
        // Opaque, as the application's root view: the window itself is not painted.
        auto *content = new QLabel(QStringLiteral("content"));
        content->setAutoFillBackground(true);
        window.setContent(content);
        // Watching starts after the content is in place, as at start-up.
        new FirstPaintWork(content, [&order] { order << QStringLiteral("waiting work"); });
        // The watcher was installed last and so sees the paint first, which means its timer is
        // queued ahead of anything the window queues from that same paint. The expected order
        // therefore holds only if the announcement does not wait behind that timer.
        QTRY_COMPARE(order.size(), 2);
        QCOMPARE(
            order, QStringList({QStringLiteral("first frame"), QStringLiteral("waiting work")}));
    }

    // The application takes over the first show: the window stays hidden while its options are
    // applied, and its first frame on screen has them (frameless, its bounds, maximised).
    void applicationShowsTheWindowWithItsOptionsApplied()
    {
        HostWindow window;
        QVERIFY(
            window.createWindow(QStringLiteral("Navro Zuzad - Free"), windowOrigin, windowSize));
        // Kept for comparison: a native window made anew would get another id.
        const WId created = window.winId();
        HostWindowManager manager(&window);
        manager.setRootView(new QLabel(QStringLiteral("root")));
        QSignalSpy presented(&window, &HostWindow::firstFramePresented);
        navro::test::runTask(manager.waitUntilReadyToShow()).get();
        QVERIFY(window.isReadyToShow());
        navro::test::runPendingEvents();
        QVERIFY(!window.isVisible());

        QSize sizeAtFirstPaint;
        Qt::WindowFlags flagsAtFirstPaint;
        // The values are taken while the signal is delivered. Checking them only at the end would
        // miss a first frame painted with the old size or flags and corrected afterwards.
        connect(&window, &HostWindow::firstFramePresented, this, [&] {
            sizeAtFirstPaint = window.size();
            flagsAtFirstPaint = window.windowFlags();
        });
        manager.setTitleBarStyle(navro::platform::TitleBarStyle::Hidden);
        manager.setBounds(QRect(100, 80, 1000, 600));
        // Smaller than the bounds set just before, so it leaves the 1000 x 600 size alone.
        manager.setMinimumSize(QSize(960, 540));
        manager.setTitle(QStringLiteral("Navro Zuzad"));
        // As start-up does: the window stays in the task bar (a plain window already).
        manager.setSkipTaskbar(false);
        QVERIFY(!window.isVisible());
        // The hidden window was set up in place, not made anew.
        QVERIFY(window.testAttribute(Qt::WA_WState_Created));
        // Comes after the check of the created attribute, because winId itself makes a native
        // window where there is none.
        QCOMPARE(window.winId(), created);
        QCOMPARE(window.windowType(), Qt::Window);
        // Asks the native window and not the widget: the hint must have reached the window that
        // already existed.
        QVERIFY(window.windowHandle()->flags() & Qt::FramelessWindowHint);
        manager.show();
        QVERIFY(window.isVisible());
        QTRY_COMPARE(presented.size(), 1);
        QVERIFY(flagsAtFirstPaint & Qt::FramelessWindowHint);
        QCOMPARE(sizeAtFirstPaint, QSize(1000, 600));
        QCOMPARE(window.geometry(), QRect(100, 80, 1000, 600));
        QCOMPARE(window.windowTitle(), QStringLiteral("Navro Zuzad"));
    }

    void windowManagerDrivesTheWindow()
    {
        HostWindow window;
        QVERIFY(
            window.createWindow(QStringLiteral("Navro Zuzad - Free"), windowOrigin, windowSize));
        HostWindowManager manager(&window);
        navro::test::runTask(manager.ensureInitialized()).get();
        manager.setRootView(new QLabel(QStringLiteral("root")));
        navro::test::runTask(manager.waitUntilReadyToShow()).get();
        QVERIFY(!manager.isVisible()); // it waits for the application to show it
        manager.show();
        QTRY_VERIFY(manager.isVisible());

        manager.setTitle(QStringLiteral("Other"));
        QCOMPARE(manager.title(), QStringLiteral("Other"));
        manager.setMinimumSize(QSize(800, 600));
        QCOMPARE(window.minimumSize(), QSize(800, 600));
        manager.setBounds(QRect(40, 50, 1000, 700));
        QTRY_COMPARE(manager.bounds().size(), QSize(1000, 700));

        QSignalSpy maximized(&manager, &navro::platform::WindowManager::maximizedChanged);
        manager.maximize();
        QTRY_VERIFY(manager.isMaximized());
        // Counted before unmaximize is called, so one change gives one signal. The full-screen
        // count further down is taken after both changes and is therefore two.
        QCOMPARE(maximized.size(), 1);
        manager.unmaximize();
        QTRY_VERIFY(!manager.isMaximized());

        QSignalSpy fullScreen(&manager, &navro::platform::WindowManager::fullScreenChanged);
        manager.setFullScreen(true);
        QTRY_VERIFY(manager.isFullScreen());
        manager.setFullScreen(false);
        QTRY_VERIFY(!manager.isFullScreen());
        QCOMPARE(fullScreen.size(), 2);

        manager.setTitleBarStyle(navro::platform::TitleBarStyle::Hidden);
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        // Qt's setWindowFlags hides the widget it is called on, so after a change of flags the
        // window has to be seen on screen again.
        QTRY_VERIFY(manager.isVisible());
        manager.setTitleBarStyle(navro::platform::TitleBarStyle::Normal);
        QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));

        // Left out of the task bar as a tool window, and back as a plain window (not a widget
        // that lost its window type); the always-on-top hint stays through both.
        manager.setAlwaysOnTop(true);
        manager.setSkipTaskbar(true);
        // windowType leaves out the hint bits, so the always-on-top hint does not disturb the
        // comparison.
        QCOMPARE(window.windowType(), Qt::Tool);
        QTRY_VERIFY(manager.isVisible());
        manager.setSkipTaskbar(false);
        QCOMPARE(window.windowType(), Qt::Window);
        QVERIFY(window.isWindow());
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QTRY_VERIFY(manager.isVisible());
        manager.setAlwaysOnTop(false);
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));

        QSignalSpy closed(&window, &HostWindow::closed);
        manager.close();
        // Compared without waiting: the signal has to be sent before close returns.
        QCOMPARE(closed.size(), 1);
        QVERIFY(!manager.isVisible());
    }

    void pluginKindsAreRegisteredInTheFixedOrder()
    {
        HostWindow window;
        navro::platform::PluginRegistry registry;
        registerPlugIns(registry, &window);
        QList<navro::platform::PluginKind> expected;
        // Kinds are numbered from 1 without gaps up to pluginKindCount, and they must be
        // registered in that numeric order. A new kind therefore has to be registered at the place
        // its number gives it.
        for (int kind = 1; kind <= navro::platform::pluginKindCount; ++kind)
            expected.append(static_cast<navro::platform::PluginKind>(kind));
        QCOMPARE(registry.registrationOrder(), expected);
        registry.secureStorage();
        registry.screenGeometry();
        registry.urlLauncher();
        // The window was handed over without createWindow, so registration has to work before the
        // window is set up, and the title is still empty.
        QCOMPARE(registry.windowManager().title(), QString());
    }

    void libraryLoaderNamesWhatFailed()
    {
        QTemporaryDir dir;
        AppLibrary missing;
        QVERIFY(!missing.load(AppLibrary::pathFor(dir.path())));
        QVERIFY(missing.errorString().contains(dir.path() + QStringLiteral("/data/app.so")));
        QVERIFY(missing.errorString().contains(QLatin1String("does not exist")));

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("data")));
        // The file goes exactly where the loader will look, so this time the path exists and the
        // failure comes from its contents.
        QFile junk(AppLibrary::pathFor(dir.path()));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a library");
        // Closed before the load so that the buffered bytes are really in the file.
        junk.close();
        // A new object, so that its error text cannot be left over from the first failure.
        AppLibrary unloadable;
        QVERIFY(!unloadable.load(junk.fileName()));
        QVERIFY(unloadable.errorString().startsWith(
            QStringLiteral("cannot load the application library ") + junk.fileName()));
        // A failed load leaves no entry point to call.
        QVERIFY(!unloadable.entryPoint());
    }

    // An exception that escapes an event handler reaches the framework hook and the event loop
    // goes on.
    void escapedExceptionsReachTheFrameworkHook()
    {
        navro::ErrorHooks &hooks = navro::ErrorHooks::instance();
        QStringList seen;
        // The hook holds a reference to the local list, so it must not stay installed beyond this
        // test.
        hooks.setFrameworkHook([&seen](std::exception_ptr error) {
            seen.append(navro::ErrorHooks::errorText(error));
        });
        FailingWidget widget;
        widget.message = "painting failed";
        QEvent event(QEvent::User);
        // The exception does not come out of sendEvent: it is handed to the hook, and the event
        // counts as not handled.
        QCOMPARE(QCoreApplication::sendEvent(&widget, &event), false);
        // Posted events belong to Qt, which deletes them, hence the new; the event sent directly
        // above can live on the stack. This second failure happens inside the event loop, and the
        // wait below shows that the loop survives it.
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen.first(), QStringLiteral("painting failed"));
        // Clears the hook before the list it refers to goes out of scope.
        hooks.setFrameworkHook({});
    }
};

// Written out in place of QTEST_MAIN, which would make a plain application object, so that the
// tests run under HostApplication.
int main(int argc, char **argv)
{
    // Made first and destroyed last, because widgets need an application object for as long as
    // they live.
    HostApplication application(argc, argv);
    HostWindowTest test;
    // The result is zero when no test failed, and it becomes the exit code of the process.
    return QTest::qExec(&test, argc, argv);
}

#include "test_host_window.moc"
