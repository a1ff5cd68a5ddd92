// The video view module: the widget libmpv's render API draws into. With a hardware OpenGL
// driver it is an OpenGL widget; where OpenGL is itself drawn on the CPU (or missing), a plain
// widget fed by libmpv's software renderer, which costs a fraction of the CPU there.
#include "app/playback/opengl_on_cpu.h"
#include "app/playback/view/render_context.h"
#include "app/playback/view/software_video_view.h"
#include "app/playback/view/video_view_module_api.h"

#include <QByteArray>
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QWindow>

namespace {

using navro::playback::openGlDrawsOnCpu;
using navro::playback::SoftwareVideoView;

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

class VideoView final : public QOpenGLWidget
{
public:
    VideoView(QWidget *parent, const NavroVideoViewHost &host)
        : QOpenGLWidget(parent)
        , m_host(host)
        , m_attached(true)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    ~VideoView() override
    {
        freeRenderContext();
        // The GL context goes in the base class's destructor, when this part is gone already:
        // its aboutToBeDestroyed must no longer reach freeRenderContext.
        if (QOpenGLContext *gl = context())
            QObject::disconnect(gl, nullptr, this, nullptr);
    }

    void detach()
    {
        freeRenderContext();
        m_attached = false;
    }

protected:
    void initializeGL() override
    {
        if (!m_attached || m_render)
            return;
        connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VideoView::freeRenderContext,
            Qt::DirectConnection);
        mpv_opengl_init_params glInit {&procAddress, nullptr};
        int advanced = 0;
        mpv_render_param params[] {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        m_render = navro::playback::makeRenderContext(m_host, params, this);
        if (!m_render)
            return;
        m_host.renderContextReady(m_host.context, true);
    }

    void paintGL() override
    {
        if (!m_render) {
            QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const qreal ratio = devicePixelRatioF();
        mpv_opengl_fbo fbo {
            int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
        int flip = 1;
        mpv_render_param params[] {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        m_host.api->renderContextRender(m_render, params);
        if (m_frameWaiting) {
            m_frameWaiting = false;
            m_host.frameRendered(m_host.context);
        }
    }

public:
    // libmpv has something new to draw (called on the UI thread).
    void onUpdateRequested()
    {
        if (m_render && (m_host.api->renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME)) {
            m_frameWaiting = true;
            update();
        }
    }

private:
    void freeRenderContext()
    {
        if (!m_render)
            return;
        makeCurrent();
        // Returns only when the callback is not running; a queued update dies with the view.
        m_host.api->renderContextSetUpdateCallback(m_render, nullptr, nullptr);
        m_host.api->renderContextFree(m_render);
        m_render = nullptr;
        doneCurrent();
        if (m_attached)
            m_host.renderContextReady(m_host.context, false);
    }

    NavroVideoViewHost m_host;
    bool m_attached;
    mpv_render_context *m_render = nullptr;
    bool m_frameWaiting = false;
};

// Whether `widget`'s window composes its widgets with OpenGL already: once a window has held an
// OpenGL (or other render-to-texture) widget, Qt keeps composing it that way, and there a plain
// widget costs the same composition and more (its whole area is uploaded again on every frame),
// so the OpenGL view is the cheaper one. (The web player's view leaves its window as it was where
// OpenGL draws on the CPU: it composes in software there.)
bool windowComposesWithOpenGl(const QWidget *widget)
{
    const QWidget *top = widget ? widget->window() : nullptr;
    const QWindow *handle = top ? top->windowHandle() : nullptr;
    return handle && handle->surfaceType() == QSurface::OpenGLSurface;
}

bool softwareView(const QWidget *parent)
{
    const QByteArray chosen = qgetenv(NAVRO_VIDEO_VIEW_ENVIRONMENT);
    if (chosen == "software")
        return true;
    if (chosen == "opengl")
        return false;
    return openGlDrawsOnCpu() && !windowComposesWithOpenGl(parent);
}

QWidget *createView(QWidget *parent, NavroVideoViewHost host)
{
    if (softwareView(parent))
        return new SoftwareVideoView(parent, host);
    return new VideoView(parent, host);
}

void detachView(QWidget *view)
{
    if (auto *video = dynamic_cast<VideoView *>(view))
        video->detach();
    else if (auto *software = dynamic_cast<SoftwareVideoView *>(view))
        software->detach();
}

bool drawsWithOpenGl(const QWidget *parent)
{
    return !softwareView(parent);
}

const NavroVideoViewApi g_api {
    NAVRO_VIDEO_VIEW_MODULE_VERSION, &createView, &drawsWithOpenGl, &detachView};

} // namespace

extern "C" __attribute__((visibility("default"))) const NavroVideoViewApi *navro_video_view_module()
{
    return &g_api;
}
