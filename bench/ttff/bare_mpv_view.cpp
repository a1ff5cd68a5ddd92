/*
 * Plays a URL with libmpv inside an OpenGL widget, without sound, and tells when a new frame has
 * been drawn. The constructor sets up the player; initializeGL() attaches a renderer to it. After
 * that mpv's update callback schedules paintGL(), which draws, counts the frame and fires onFrame
 * once.
 */
#include "bench/ttff/bare_mpv_view.h"

#include "app/playback/video_module.h"

#include <QOpenGLContext>
#include <clocale>
#include <cstdlib>

namespace navro::bench {

namespace {

void *procAddress(void *, const char *name)
{
    return reinterpret_cast<void *>(QOpenGLContext::currentContext()->getProcAddress(name));
}

} // namespace

BareMpvView::BareMpvView(const QString &caFile, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_api(VideoModule::load())
{
    // libmpv refuses to create a player under a numeric locale other than C, so this precedes
    // create().
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = m_api.create();
    m_api.setOptionString(m_mpv, "vo", "libmpv");
    m_api.setOptionString(m_mpv, "ao", "null");
    m_api.setOptionString(m_mpv, "config", "no");
    m_api.setOptionString(m_mpv, "tls-verify", "yes");
    m_api.setOptionString(m_mpv, "tls-ca-file", caFile.toUtf8().constData());
    m_api.initialize(m_mpv);
}

BareMpvView::~BareMpvView()
{
    // Freeing the renderer needs its GL context current, and must come before the player is
    // destroyed.
    makeCurrent();
    if (m_render)
        m_api.renderContextFree(m_render);
    doneCurrent();
    m_api.terminateDestroy(m_mpv);
}

void BareMpvView::open(const QByteArray &url)
{
    const char *cmd[] = {"loadfile", url.constData(), nullptr};
    m_api.command(m_mpv, cmd);
}

QSize BareMpvView::videoSize() const
{
    // A property mpv cannot give yet comes back null and counts as 0.
    const auto property = [this](const char *name) {
        char *text = m_api.getPropertyString(m_mpv, name);
        const int value = text ? std::atoi(text) : 0;
        if (text)
            m_api.free(text);
        return value;
    };
    return QSize(property("width"), property("height"));
}

void BareMpvView::initializeGL()
{
    mpv_opengl_init_params gl {&procAddress, nullptr};
    mpv_render_param params[] {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    m_api.renderContextCreate(&m_render, m_mpv, params);
    m_api.renderContextSetUpdateCallback(
        m_render,
        [](void *context) {
            auto *view = static_cast<BareMpvView *>(context);
            // mpv may call from any thread and forbids its API inside the callback, so the work
            // moves to the view's thread.
            QMetaObject::invokeMethod(view, [view] {
                if (view->m_api.renderContextUpdate(view->m_render) & MPV_RENDER_UPDATE_FRAME) {
                    view->m_frameWaiting = true;
                    view->update();
                }
            });
        },
        this);
}

void BareMpvView::paintGL()
{
    mpv_opengl_fbo fbo {int(defaultFramebufferObject()), width(), height(), 0};
    int flip = 1;
    mpv_render_param params[] {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flip}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    m_api.renderContextRender(m_render, params);
    // Paints Qt starts itself, such as after a resize, redraw the picture but are not counted.
    if (!m_frameWaiting)
        return;
    m_frameWaiting = false;
    ++m_frames;
    if (onFrame) {
        // Emptied before the call, so done() can set a new onFrame for a later frame.
        auto done = std::move(onFrame);
        onFrame = nullptr;
        done();
    }
}

} // namespace navro::bench
