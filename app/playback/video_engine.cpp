#include "app/playback/video_engine.h"

#include "app/playback/video_engine_error.h"
#include "app/playback/video_module.h"

#include <QCoreApplication>
#include <QCoro/QCoroThread>
#include <QThread>
#include <clocale>
#include <memory>

namespace navro {

void initializeVideoEngine()
{
    const NavroVideoApi &mpv = VideoModule::load();
    mpv_handle *core = mpv.create();
    if (!core)
        throw VideoEngineError("the video engine (libmpv) could not create a player core");
    int result = 0;
    for (const auto &[name, value] : {std::pair {"config", "no"}, std::pair {"load-scripts", "no"},
             std::pair {"ytdl", "no"}, std::pair {"vo", "null"}, std::pair {"ao", "null"}}) {
        result = mpv.setOptionString(core, name, value);
        if (result < 0)
            break;
    }
    if (result >= 0)
        result = mpv.initialize(core);
    const std::string reason = result < 0 ? mpv.errorString(result) : "";
    mpv.terminateDestroy(core);
    if (result < 0)
        throw VideoEngineError("the video engine (libmpv) could not be initialised: " + reason);
}

QCoro::Task<QString> runVideoEngineCheckOffThread(std::function<void()> check)
{
    // libmpv refuses to start under any other numeric locale; set once, on the UI thread.
    std::setlocale(LC_NUMERIC, "C");
    auto error = std::make_shared<QString>();
    QThread *thread = QThread::create([check = std::move(check), error] {
        try {
            check();
        } catch (const std::exception &e) {
            *error = QString::fromUtf8(e.what());
            if (error->isEmpty())
                *error = QStringLiteral("the video engine could not be started");
        } catch (...) {
            *error = QStringLiteral("the video engine could not be started");
        }
    });
    thread->start();
    // Leaving the event loop while the check runs must wait for it: libmpv's libraries set up
    // process-wide state (the TLS library's tables) on that thread, and the exit handlers tearing
    // that state down at the same moment crash the program on its way out.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, thread, [thread] { thread->wait(); });
    // The thread has no parent and is only deleted here, so it outlives the wait.
    co_await qCoro(thread).waitForFinished();
    thread->deleteLater();
    co_return *error;
}

} // namespace navro
