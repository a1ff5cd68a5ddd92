// No OpenGL context exists at start; the first GL surface sets up sharing when it is made, after
// the window is on screen, and then draws: a GL widget (as the video surface) and a web view
// loaded from its own module (as the web player).
#include "app/platform/shared_gl_contexts.h"
#include "tests/support/keep_libraries_loaded.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTest>

namespace {

QStringList messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages << message;
}

class ClearingSurface : public QOpenGLWidget
{
public:
    using QOpenGLWidget::QOpenGLWidget;
    int paints = 0;

protected:
    void paintGL() override
    {
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        ++paints;
    }
};

QString outputPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("NAVRO_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// The share of pixels of `image` inside `area` that have this colour (give or take a little).
double shareOfColour(const QImage &image, const QRect &area, QColor colour)
{
    int matching = 0;
    int total = 0;
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            const QColor pixel = image.pixelColor(x, y);
            ++total;
            if (qAbs(pixel.red() - colour.red()) < 8 && qAbs(pixel.green() - colour.green()) < 8
                && qAbs(pixel.blue() - colour.blue()) < 8)
                ++matching;
        }
    }
    return total ? double(matching) / total : 0;
}

} // namespace

class TestSharedGlContexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display with OpenGL (run under xvfb-run)");
        qInstallMessageHandler(recordMessage);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        if (!messages.isEmpty())
            qInfo("Qt printed:\n%s", qPrintable(messages.join(QLatin1Char('\n'))));
    }

    void noContextBeforeTheFirstSurface()
    {
        QVERIFY(!QOpenGLContext::globalShareContext());
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(!QOpenGLContext::currentContext());
    }

    void glSurfaceMadeAfterStartDraws()
    {
        // A plain window on screen first, as the application's is when the player opens.
        QWidget window;
        window.resize(320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QVERIFY(navro::platform::ensureSharedGlContexts());
        QOpenGLContext *share = QOpenGLContext::globalShareContext();
        QVERIFY(share);
        QVERIFY(navro::platform::ensureSharedGlContexts());
        QCOMPARE(QOpenGLContext::globalShareContext(), share);

        auto *surface = new ClearingSurface(&window);
        surface->setGeometry(40, 30, 200, 150);
        surface->show();
        QTRY_VERIFY(surface->paints > 0);
        QVERIFY(surface->context());
        QVERIFY(QOpenGLContext::areSharing(surface->context(), share));
        const QImage drawn = surface->grabFramebuffer();
        QCOMPARE(drawn.pixelColor(100, 75), QColor(Qt::magenta));
        // What reaches the window: the surface composed into it.
        QImage shown;
        QTRY_VERIFY((shown = window.grab().toImage(),
            shareOfColour(shown, QRect(50, 40, 180, 130), Qt::magenta) > 0.95));
        shown.save(outputPath(QStringLiteral("gl_surface_after_start.png")));
    }

    void webViewLoadedAfterStartDraws()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Sharing is set up before the web engine's module is loaded, as the web player does.
        QVERIFY(navro::platform::ensureSharedGlContexts());
        QLibrary module(QStringLiteral(NAVRO_WEB_VIEW_PROBE));
        if (!module.load())
            QSKIP(qPrintable(QStringLiteral("no web view module: ") + module.errorString()));
        using CreateWebView = QWidget *(*)(QWidget *, const char *);
        const auto create = reinterpret_cast<CreateWebView>(module.resolve("createWebViewProbe"));
        QVERIFY(create);

        QWidget *view
            = create(&window, "<html><body style='margin:0;background:#00ff00'></body></html>");
        QVERIFY(view);
        view->setGeometry(0, 0, 400, 300);
        view->show();
        QImage shown;
        QTRY_VERIFY_WITH_TIMEOUT(
            (shown = window.grab().toImage(),
                shareOfColour(shown, QRect(20, 20, 360, 260), Qt::green) > 0.95),
            20000);
        shown.save(outputPath(QStringLiteral("web_view_after_start.png")));
        for (const QString &message : std::as_const(messages))
            QVERIFY2(
                !message.contains(QLatin1String("AA_ShareOpenGLContexts")), qPrintable(message));
        delete view;
    }
};

QTEST_MAIN(TestSharedGlContexts)
#include "test_shared_gl_contexts.moc"
