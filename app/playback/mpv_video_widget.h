#pragma once

#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace navro {

class MpvPlayer;

// The video output of an MpvPlayer: libmpv's render API drawing into this widget's framebuffer,
// scaled to fit inside it with black around. The render context is made in initializeGL, freed
// when the GL context goes (re-parenting to another window makes a new one), when the player goes
// (it must be freed before the core) and with the widget.
class MpvVideoWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit MpvVideoWidget(MpvPlayer *player, QWidget *parent = nullptr);
    ~MpvVideoWidget() override;

    int framesRendered() const { return m_framesRendered; }

signals:
    // A video frame was drawn (the first one marks the time to first frame).
    void frameRendered();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void freeRenderContext();
    void onUpdateRequested();
    QPointer<MpvPlayer> m_player;
    mpv_render_context *m_render = nullptr;
    int m_framesRendered = 0;
    bool m_frameWaiting = false;
};

} // namespace navro
