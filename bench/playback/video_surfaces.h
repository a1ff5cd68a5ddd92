#pragma once

// The ways libmpv can put video on the screen, each the least that draws, for measuring what
// drawing costs beside the player:
//  - OwnWindowMpv: libmpv's own video output (vo=gpu) in a top-level X window of its own;
//  - NativeChildMpv: the same output drawing into a native child window of ours (the `wid`
//    option), so it sits inside the application's window;
//  - ContainerMpvWindow: the render API drawing straight into a QOpenGLWindow's surface, placed
//    in the widget tree with QWidget::createWindowContainer.
// (The render API in a QOpenGLWidget, as the player draws, is BareMpvView in bench/ttff.)
// Every core loops its file, so an interval never runs past the end of a short clip. libmpv's own
// output is told to take a software OpenGL renderer (which it passes over by itself), as the
// Qt surfaces do on a machine without a GPU.

#include "app/playback/engine/video_module_api.h"

#include <QOpenGLWindow>
#include <QSize>
#include <QWidget>

namespace navro::bench {

// A libmpv core made with the options every surface shares (no configuration files or
// scripts, no audio output, the stream's certificate checked against `caFile`, the file
// looped) and `extra` options, then initialised.
mpv_handle *createBenchCore(const NavroVideoApi &api, const QString &caFile,
    std::initializer_list<std::pair<const char *, QByteArray>> extra);
// A property of `core` as an integer (0 when it has none yet).
qint64 intProperty(const NavroVideoApi &api, mpv_handle *core, const char *name);
void loadFile(const NavroVideoApi &api, mpv_handle *core, const QByteArray &url);

// libmpv drawing with vo=gpu in a window it makes itself, `size` at the screen's top left.
class OwnWindowMpv
{
public:
    OwnWindowMpv(const QString &caFile, QSize size);
    ~OwnWindowMpv();
    mpv_handle *handle() const { return m_mpv; }

private:
    const NavroVideoApi &m_api;
    mpv_handle *m_mpv = nullptr;
};

// A native child window that libmpv (vo=gpu) draws into through `wid`.
class NativeChildMpv : public QWidget
{
public:
    NativeChildMpv(const QString &caFile, QWidget *parent);
    ~NativeChildMpv() override;
    mpv_handle *handle() const { return m_mpv; }

private:
    const NavroVideoApi &m_api;
    mpv_handle *m_mpv = nullptr;
};

// A QOpenGLWindow that libmpv's render API draws into (put it in the widget tree with
// QWidget::createWindowContainer). Counts the paints that drew a new video frame.
class ContainerMpvWindow : public QOpenGLWindow
{
public:
    explicit ContainerMpvWindow(const QString &caFile);
    ~ContainerMpvWindow() override;
    mpv_handle *handle() const { return m_mpv; }
    bool isReady() const { return m_render != nullptr; }
    int framesDrawn() const { return m_frames; }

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
