#pragma once

// Whether this process's OpenGL draws on the CPU (Mesa's llvmpipe and softpipe, the older
// software rasteriser, or no OpenGL at all), asked once of a context of its own. Header-only:
// the video view module and the web player module each ask it, and neither links the other.

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <optional>

namespace navro::playback {

inline bool openGlDrawsOnCpu()
{
    static std::optional<bool> onCpu;
    if (onCpu)
        return *onCpu;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    QByteArray renderer;
    if (context.create() && context.makeCurrent(&surface)) {
        renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
        context.doneCurrent();
    }
    onCpu = renderer.isEmpty() || renderer.contains("llvmpipe") || renderer.contains("softpipe")
        || renderer.contains("Software Rasterizer") || renderer.contains("SWR");
    return *onCpu;
}

} // namespace navro::playback
