#pragma once

// Bare libmpv in a QOpenGLWidget, the least that draws a frame: mpv_create with vo=libmpv (no
// configuration files, no audio output), the render context in initializeGL, loadfile. The
// baseline the player's benchmarks measure themselves against.

#include "app/playback/engine/video_module_api.h"

#include <QOpenGLWidget>
#include <functional>

namespace navro::bench {

class BareMpvView : public QOpenGLWidget
{
public:
    // `caFile`: the CA the stream's server certificate is checked against.
    explicit BareMpvView(const QString &caFile, QWidget *parent = nullptr);
    ~BareMpvView() override;

    // Whether the render context exists (after the first initializeGL).
    bool isReady() const { return m_render != nullptr; }
    void open(const QByteArray &url);
    // Called once, after the next paint that drew a new video frame.
    std::function<void()> onFrame;
    int framesDrawn() const { return m_frames; }
    mpv_handle *handle() const { return m_mpv; }
    // The video's size as libmpv reports it (empty before the stream's headers are read).
    QSize videoSize() const;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    const NavroVideoApi &m_api;
    mpv_handle *m_mpv = nullptr;
    mpv_render_context *m_render = nullptr;
    bool m_frameWaiting = false;
    int m_frames = 0;
};

} // namespace navro::bench
