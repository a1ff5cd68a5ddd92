#pragma once

#include "app/playback/view/video_view_module_api.h"

#include <QMetaObject>

namespace navro::playback {

// Makes a render context for `host`'s core with `params` (nullptr when libmpv refuses). libmpv's
// update callback then only queues `view->onUpdateRequested()` on the UI thread; a queued call
// dies with the view.
template<class View>
mpv_render_context *makeRenderContext(
    const NavroVideoViewHost &host, mpv_render_param *params, View *view)
{
    mpv_render_context *render = nullptr;
    if (host.api->renderContextCreate(&render, host.handle, params) < 0)
        return nullptr;
    host.api->renderContextSetUpdateCallback(
        render,
        [](void *context) {
            // On a libmpv thread: no mpv call here.
            auto *target = static_cast<View *>(context);
            QMetaObject::invokeMethod(
                target, [target] { target->onUpdateRequested(); }, Qt::QueuedConnection);
        },
        view);
    return render;
}

} // namespace navro::playback
