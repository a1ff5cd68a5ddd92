#include "app/playback/mpv_video_widget.h"

#include "app/platform/shared_gl_contexts.h"
#include "app/playback/engine/video_module_api.h"
#include "app/playback/heap_trimmer.h"
#include "app/playback/mpv_player.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace navro {

namespace {

void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

MpvVideoWidget::MpvVideoWidget(MpvPlayer *player, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_player(player)
{
    // Before the first GL surface of the process: the web player, if it is ever loaded, needs
    // its contexts shared with ours.
    platform::ensureSharedGlContexts();
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(player, &MpvPlayer::aboutToBeDestroyed, this, [this] {
        freeRenderContext();
        m_player = nullptr;
    });
}

MpvVideoWidget::~MpvVideoWidget()
{
    freeRenderContext();
    // The GL context goes in the base class's destructor, when this part is gone already: its
    // aboutToBeDestroyed must no longer reach freeRenderContext.
    if (QOpenGLContext *gl = context())
        disconnect(gl, nullptr, this, nullptr);
    // Its frame buffer goes with the widget, after the player in the usual order.
    HeapTrimmer::trimSoon();
}

void MpvVideoWidget::freeRenderContext()
{
    if (!m_render || !m_player)
        return;
    makeCurrent();
    const NavroVideoApi &api = m_player->api();
    // Returns only when the callback is not running; a queued update dies with the widget.
    api.renderContextSetUpdateCallback(m_render, nullptr, nullptr);
    api.renderContextFree(m_render);
    m_render = nullptr;
    m_player->setRenderContextReady(false);
    doneCurrent();
}

void MpvVideoWidget::initializeGL()
{
    if (!m_player || m_render)
        return;
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
        &MpvVideoWidget::freeRenderContext, Qt::DirectConnection);
    mpv_opengl_init_params glInit {&procAddress, nullptr};
    int advanced = 0;
    mpv_render_param params[] {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const NavroVideoApi &api = m_player->api();
    if (api.renderContextCreate(&m_render, m_player->handle(), params) < 0) {
        m_render = nullptr;
        return;
    }
    api.renderContextSetUpdateCallback(
        m_render,
        [](void *context) {
            // On a libmpv thread: only queue a repaint.
            QMetaObject::invokeMethod(static_cast<MpvVideoWidget *>(context),
                &MpvVideoWidget::onUpdateRequested, Qt::QueuedConnection);
        },
        this);
    m_player->setRenderContextReady(true);
}

void MpvVideoWidget::onUpdateRequested()
{
    if (m_render && m_player
        && (m_player->api().renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME)) {
        m_frameWaiting = true;
        update();
    }
}

void MpvVideoWidget::paintGL()
{
    if (!m_render || !m_player) {
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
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
    m_player->api().renderContextRender(m_render, params);
    if (m_frameWaiting) {
        m_frameWaiting = false;
        ++m_framesRendered;
        emit frameRendered();
    }
}

} // namespace navro
