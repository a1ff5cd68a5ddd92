#include "app/playback/video_engine.h"

#include "app/core/common/log.h"
#include "app/core/common/signal_wait.h"
#include "app/playback/video_engine_error.h"
#include "app/playback/video_module.h"

#include <QCoreApplication>
#include <QCoro/QCoroThread>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <clocale>
#include <memory>

namespace navro {

namespace {

// What a check that ended with `exitCode` reported: its last line on the standard error.
QString reportedFailure(const QByteArray &standardError, int exitCode)
{
    const QList<QByteArray> lines = standardError.trimmed().split('\n');
    const QString last = QString::fromUtf8(lines.constLast()).trimmed();
    if (!last.isEmpty())
        return last;
    return QStringLiteral("the video engine check failed (exit code %1)").arg(exitCode);
}

} // namespace

void initializeVideoEngine()
{
    // libmpv refuses to start under any other numeric locale.
    std::setlocale(LC_NUMERIC, "C");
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

QCoro::Task<QString> runVideoEngineCheck(
    QString program, QStringList arguments, std::chrono::milliseconds timeLimit)
{
    // Owned by the application object: a check still running at exit ends with it.
    QPointer<QProcess> process = new QProcess(QCoreApplication::instance());
    struct Release
    {
        QPointer<QProcess> &process;
        ~Release()
        {
            if (process)
                process->deleteLater();
        }
    } release {process};
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, arguments, QIODevice::ReadOnly);
    // One wait covers both ends: a program that cannot start and a check that has finished leave
    // the process not running.
    const QDeadlineTimer deadline(timeLimit);
    while (process && process->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        // Resumes from the event loop, once the process has reported its end in full (its exit
        // status is set after its state changes), or as soon as the process is gone.
        co_await untilSignal(process.data(), &QProcess::stateChanged, left);
    }
    if (!process)
        co_return QString();
    if (process->state() != QProcess::NotRunning) {
        log("VideoEngine", QStringLiteral("the video engine check did not finish in time"));
        process->kill();
        co_return QString();
    }
    if (process->error() == QProcess::FailedToStart) {
        co_return QStringLiteral("the video engine check could not be started: ")
            + process->errorString();
    }
    if (process->exitStatus() == QProcess::CrashExit)
        co_return QStringLiteral("the video engine check stopped unexpectedly");
    if (process->exitCode() != 0)
        co_return reportedFailure(process->readAllStandardError(), process->exitCode());
    co_return QString();
}

} // namespace navro
