#pragma once

// A plain (raster) widget the video is drawn into by libmpv's software renderer: the frame is
// converted and scaled on the CPU straight into an image the widget paints. On a machine whose
// OpenGL is itself a software rasteriser this is far cheaper than an OpenGL widget, whose
// every frame the window composes on the CPU again (the video texture and the window's other
// widgets, both over the whole window); the widgets above the video (translucent layers,
// controls, dialogs) are painted over it as over any widget.

#include "app/playback/view/video_view_module_api.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace navro::playback {

class SoftwareVideoView final : public QWidget
{
public:
    SoftwareVideoView(QWidget *parent, const NavroVideoViewHost &host);
    ~SoftwareVideoView() override;

    // The player goes: the render context is freed and the view draws black from then on.
    void detach();
    // libmpv has something new to draw (called on the UI thread).
    void onUpdateRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct FreeBuffer
    {
        void operator()(uchar *data) const;
    };

    void freeRenderContext();
    // Draws the current frame into the image (made again at the widget's pixel size).
    void renderFrame();

    NavroVideoViewHost m_host;
    bool m_attached = true;
    mpv_render_context *m_render = nullptr;
    bool m_frameWaiting = false;
    // The frame, at the widget's size in device pixels; its rows start on 64-byte boundaries,
    // which the renderer's vector code needs to write in place.
    std::unique_ptr<uchar, FreeBuffer> m_pixels;
    QImage m_frame;
    bool m_frameStale = true;
};

} // namespace navro::playback
