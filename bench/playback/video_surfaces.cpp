/*
 * Starts libmpv cores through a table of function pointers and gives each a place to draw. Two of
 * the surfaces pass window options and leave the drawing to libmpv, while the third creates a
 * render context once OpenGL is ready and paints when libmpv reports a frame. Each surface owns
 * its core and ends it in its destructor.
 */
#include "bench/playback/video_surfaces.h"

#include "app/playback/video_module.h"

#include <QMetaObject>
#include <QOpenGLContext>
#include <clocale>
#include <cstdlib>

namespace navro::bench {

namespace {

void *procAddress(void *, const char *name)
{
    // Needs a current context, which Qt provides while initializeGL runs.
    return reinterpret_cast<void *>(QOpenGLContext::currentContext()->getProcAddress(name));
}

} // namespace

mpv_handle *createBenchCore(const NavroVideoApi &api, const QString &caFile,
    std::initializer_list<std::pair<const char *, QByteArray>> extra)
{
    // libmpv refuses to create a core unless numbers use the C locale, and QApplication may have
    // set the user's.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle *core = api.create();
    // Kept in a local because the option list below holds a bare pointer into its bytes.
    const QByteArray ca = caFile.toUtf8();
    for (const auto &[name, value] : {std::pair {"config", "no"}, std::pair {"load-scripts", "no"},
             std::pair {"ytdl", "no"}, std::pair {"ao", "null"}, std::pair {"tls-verify", "yes"},
             std::pair {"tls-ca-file", ca.constData()}, std::pair {"loop-file", "inf"}})
        api.setOptionString(core, name, value);
    // Set after the shared options, so an extra of the same name wins, and before initialize,
    // which reads them.
    for (const auto &[name, value] : extra)
        api.setOptionString(core, name, value.constData());
    api.initialize(core);
    return core;
}

qint64 intProperty(const NavroVideoApi &api, mpv_handle *core, const char *name)
{
    char *text = api.getPropertyString(core, name);
    // Parsing stops at the first character that is not part of a whole number, so "12.7" gives 12.
    const qint64 value = text ? std::atoll(text) : 0;
    if (text)
        api.free(text);
    return value;
}

void loadFile(const NavroVideoApi &api, mpv_handle *core, const QByteArray &url)
{
    const char *cmd[] = {"loadfile", url.constData(), nullptr};
    api.command(core, cmd);
}

OwnWindowMpv::OwnWindowMpv(const QString &caFile, QSize size)
    : m_api(VideoModule::load())
{
    m_mpv = createBenchCore(m_api, caFile,
        {{"vo", "gpu"}, {"gpu-sw", "yes"}, {"gpu-context", "x11"}, {"force-window", "yes"},
            {"geometry",
                QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height())
                    + "+0+0"}});
}

OwnWindowMpv::~OwnWindowMpv()
{
    m_api.terminateDestroy(m_mpv);
}

NativeChildMpv::NativeChildMpv(const QString &caFile, QWidget *parent)
    : QWidget(parent)
    , m_api(VideoModule::load())
{
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // libmpv draws every pixel of this window.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // winId() makes the native window exist before the core is told to draw into it.
    m_mpv = createBenchCore(m_api, caFile,
        {{"vo", "gpu"}, {"gpu-sw", "yes"}, {"gpu-context", "x11"},
            {"wid", QByteArray::number(qulonglong(winId()))}});
}

NativeChildMpv::~NativeChildMpv()
{
    // Runs before QWidget's destructor, so the core is gone before its window.
    m_api.terminateDestroy(m_mpv);
}

ContainerMpvWindow::ContainerMpvWindow(const QString &caFile)
    : m_api(VideoModule::load())
{
    m_mpv = createBenchCore(m_api, caFile, {{"vo", "libmpv"}});
}

ContainerMpvWindow::~ContainerMpvWindow()
{
    // The render context must be freed with its OpenGL context current, and before its core ends.
    makeCurrent();
    if (m_render) {
        m_api.renderContextSetUpdateCallback(m_render, nullptr, nullptr);
        m_api.renderContextFree(m_render);
    }
    doneCurrent();
    m_api.terminateDestroy(m_mpv);
}

void ContainerMpvWindow::initializeGL()
{
    mpv_opengl_init_params gl {&procAddress, nullptr};
    mpv_render_param params[] {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    m_api.renderContextCreate(&m_render, m_mpv, params);
    m_api.renderContextSetUpdateCallback(
        m_render,
        [](void *context) {
            auto *window = static_cast<ContainerMpvWindow *>(context);
            // libmpv may call from its own thread, where its API must not be used, so the work is
            // queued to the window's thread.
            QMetaObject::invokeMethod(window, [window] {
                if (window->m_render
                    && (window->m_api.renderContextUpdate(window->m_render)
                        & MPV_RENDER_UPDATE_FRAME)) {
                    window->m_frameWaiting = true;
                    window->update();
                }
            });
        },
        this);
}

void ContainerMpvWindow::paintGL()
{
    // The framebuffer is measured in device pixels: 800 x 450 at ratio 1.5 is 1200 x 675.
    const qreal ratio = devicePixelRatio();
    mpv_opengl_fbo fbo {
        int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    int flip = 1;
    mpv_render_param params[] {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    m_api.renderContextRender(m_render, params);
    // A repaint without a new frame, as after a resize, is not counted, and two updates before one
    // paint count once.
    if (m_frameWaiting) {
        m_frameWaiting = false;
        ++m_frames;
    }
}

} // namespace navro::bench
