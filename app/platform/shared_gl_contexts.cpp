#include "app/platform/shared_gl_contexts.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Qt's setter of the process-wide share context. Qt GUI exports it but leaves it out of its
// public headers; it is what Qt itself calls at start when Qt::AA_ShareOpenGLContexts is set.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace navro::platform {

bool ensureSharedGlContexts()
{
    if (QOpenGLContext::globalShareContext())
        return true;
    if (!QCoreApplication::instance())
        return false;
    // Kept until the process ends, as Qt keeps the one it makes itself: surfaces that share with
    // it may live until the application object goes.
    auto *context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        delete context;
        return false;
    }
    // The web engine, when it is loaded, checks for this context (not for the attribute
    // Qt::AA_ShareOpenGLContexts, which Qt refuses to take once the application object exists).
    qt_gl_set_global_share_context(context);
    return true;
}

} // namespace navro::platform
