#include "app/playback/heap_trimmer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace navro {

namespace {

// Long enough for what the teardown frees after its last step (the widgets deleted later, the
// engine's threads finishing) to be trimmed with it.
constexpr int kSettleMs = 500;

QPointer<QTimer> g_timer;

} // namespace

void HeapTrimmer::trimSoon()
{
    if (!QCoreApplication::instance())
        return;
    if (!g_timer) {
        g_timer = new QTimer(QCoreApplication::instance());
        g_timer->setSingleShot(true);
        g_timer->setInterval(kSettleMs);
        QObject::connect(g_timer, &QTimer::timeout, [] {
#ifdef __GLIBC__
            // Off the UI thread: a trim of a large heap takes tens of milliseconds.
            QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
        });
    }
    g_timer->start();
}

} // namespace navro
