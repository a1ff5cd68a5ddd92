#include "app/startup.h"

#include "app/app_root.h"
#include "app/core/cache/cache_recovery.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/common/detached.h"
#include "app/core/common/log.h"
#include "app/core/config/app_env.h"
#include "app/core/net/network_start_hold.h"
#include "app/first_paint_watcher.h"
#include "app/global_error_filter.h"
#include "app/leftover_cleanup.h"
#include "app/platform/app_entry_point.h"
#include "app/platform/package_info.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/window_manager.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/video_engine.h"
#include "app/shell/sidebar_rules.h"
#include "app/social/avatar_images.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/stock_widget_theme.h"
#include "app/ui/style.h"

#include <QCoreApplication>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace navro {

namespace {

// Whatever escapes start-up ends the application through the error dialog, with the error's
// text when it has one: a start-up that failed half-way would otherwise leave a process running
// with no window and nothing said.
QCoro::Task<void> guardedStart(StartupSteps steps)
{
    const auto reportFatalError = steps.reportFatalError;
    QString failure;
    try {
        co_await startApplication(std::move(steps));
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        if (failure.isEmpty())
            failure = unexpectedStartupErrorText();
    } catch (...) {
        failure = unexpectedStartupErrorText();
    }
    if (!failure.isEmpty() && reportFatalError)
        reportFatalError(failure);
}

// The video engine is checked once the window has drawn its first frame, in a child process, so
// that its module and libmpv's libraries stay out of this one until the player needs them; a
// failure still ends the application through the error dialog.
QCoro::Task<void> checkVideoEngine(StartupSteps steps)
{
    if (!steps.checkVideoEngine)
        co_return;
    const QString error = co_await steps.checkVideoEngine();
    // A check cut short by the application going away (its process ends with the application
    // object) is no verdict, and nothing may be shown while the program tears itself down.
    if (!error.isEmpty() && QCoreApplication::instance() && !QCoreApplication::closingDown())
        steps.reportFatalError(error);
}

} // namespace

StartupSteps StartupSteps::defaults()
{
    return StartupSteps {
        [] { AppEnv::validate(); },
        []() -> QCoro::Task<QString> {
            // The host program runs the check when started with the check switch alone. A program
            // that runs the application inside itself (a demo or a test) is not the host and
            // would start another copy of itself: it checks on a worker thread instead.
            const QString host
                = QCoreApplication::instance()->property(platform::hostProgramProperty).toString();
            if (host.isEmpty())
                return runVideoEngineCheckOffThread([] { initializeVideoEngine(); });
            return runVideoEngineCheck(
                host, {QString::fromLatin1(platform::videoEngineCheckSwitch)});
        },
        []() -> QWidget * { return shell::createAppRoot(); },
        [](const QString &text) { showStartupFailure(text); },
        [] { PlaybackSettingsService::instance().load(); },
        // The session began when the product's steps were made, before anything was written.
        [sessionStart = QDateTime::currentDateTimeUtc()] {
            LeftoverCleanup::startInBackground(sessionStart);
        },
    };
}

void runApplicationMain(StartupSteps steps)
{
    // The application object (the UI binding) is the host's; nothing runs without it.
    if (!QCoreApplication::instance())
        return;
    silenceDiagnostics();
    // One dark theme for everything Qt draws itself (menus, tool tips, fields, file dialogs),
    // given before the first window is made.
    ui::StockWidgetTheme::applyToApplication();
    // The shell's first frame shows a default picture (the rail's avatar, a guest's until the
    // session is restored); it is decoded beside the shell's build.
    preloadDefaultAvatarPictures(shell::SidebarRules::avatarName(shell::SidebarAuthView {}));
    detached(guardedStart(std::move(steps)));
}

QCoro::Task<void> startApplication(StartupSteps steps)
{
    installBuildHostMap();
    installGlobalErrorFilter();
    detached(checkAndRepairOnStartup());

    platform::WindowManager &windowManager = platform::registry().windowManager();
    co_await windowManager.ensureInitialized();

    try {
        steps.validateConfiguration();
    } catch (const ConfigurationError &error) {
        steps.reportFatalError(QString::fromUtf8(error.what()));
        co_return;
    }

    cache::ImageMemoryCache::instance().setMaximumCount(imageCacheMaximumCount);
    cache::ImageMemoryCache::instance().setMaximumBytes(imageCacheMaximumBytes);

    if (steps.startPlaybackSettingsLoad)
        steps.startPlaybackSettingsLoad();

    // The first frame goes on screen before the network (TLS, certificates, connections) is set
    // up; a window that never paints still gets its network after networkStartHoldLimit.
    net::NetworkStartHold::instance().hold();
    QTimer::singleShot(
        networkStartHoldLimit, &net::NetworkStartHold::instance(), &net::NetworkStartHold::release);
    QWidget *rootView = steps.createRootView();
    windowManager.setRootView(rootView);
    FirstPaintWatcher::watch(rootView, [] { net::NetworkStartHold::instance().release(); });
    if (steps.removeLeftovers)
        FirstPaintWatcher::watch(rootView, steps.removeLeftovers);
    FirstPaintWatcher::watch(rootView,
        [steps = std::move(steps)]() mutable { detached(checkVideoEngine(std::move(steps))); });
}

void installBuildHostMap(const QMap<QString, QUrl> &entries, net::HostMap &map)
{
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QUrl probe(QStringLiteral("https://") + it.key() + QStringLiteral("/"));
        if (map.apply(probe) == probe)
            map.map(it.key(), it.value());
    }
}

void showStartupFailure(const QString &text)
{
    QString title = QStringLiteral("Navro Zuzad");
    try {
        title = platform::registry().packageInfo().appName();
    } catch (...) { }
    // No window of the application exists yet: a small window of its own, in the window's dark
    // colour, holds the kit's dialog. Its button, Escape or closing the window ends the program.
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("startupFailureWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ui::style::windowBackground);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->resize(560, 320);
    window->show();
    QObject::connect(window, &QObject::destroyed, [] { QCoreApplication::exit(1); });
    QPointer<QWidget> guard(window);
    const auto end = [guard] {
        if (guard)
            guard->close();
    };
    ui::OverlayDialog::ask(window,
        {QStringLiteral("The application could not start."), text, QStringLiteral("OK"), QString(),
            false},
        end, end);
}

} // namespace navro
