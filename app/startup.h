#pragma once

#include "app/core/config/app_env.h"
#include "app/core/net/host_map.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>

class QWidget;

namespace navro {

// The steps of start-up that depend on the build and the machine. defaults() gives the
// product's; tests replace single steps.
struct StartupSteps
{
    // Checks the build-time configuration (AppEnv::validate); throws ConfigurationError.
    std::function<void()> validateConfiguration;
    // Checks that the video engine works (loads the video module, creates and destroys a core)
    // in a child process, once the window has drawn its first frame; completes with what failed,
    // empty when it works.
    std::function<QCoro::Task<QString>()> checkVideoEngine;
    // The application's root view.
    std::function<QWidget *()> createRootView;
    // Tells the user that start-up failed (one error dialog) and ends the application with exit
    // code 1.
    std::function<void(const QString &)> reportFatalError;
    // Starts loading the playback settings without waiting (screens cope with "not loaded yet").
    std::function<void()> startPlaybackSettingsLoad;
    // Removes what an earlier run that did not end normally left behind (LeftoverCleanup), off
    // the UI thread; started once the window has drawn its first frame.
    std::function<void()> removeLeftovers;

    static StartupSteps defaults();
};

// The application library's main: silences diagnostics and runs startApplication. An error
// nobody caught during start-up ends the application through reportFatalError, with the error's
// text (unexpectedStartupErrorText() when it has none). Returns at once; start-up continues on
// the event loop.
void runApplicationMain(StartupSteps steps = StartupSteps::defaults());

// Start-up, in order: the build's host map (before anything reaches the network); the global
// error filter; the cache repair (not awaited); window
// management (awaited); the configuration check; the image cache limits; the playback settings
// load (not awaited); then the root view goes into the window, with the application's requests
// held until its first frame (net::NetworkStartHold). After the window's first frame the
// leftovers of an earlier run are removed and the video engine is checked in a child process
// (neither awaited; the player loads the engine into this process when it is first used). A
// configuration error or a video engine failure ends the application through reportFatalError.
QCoro::Task<void> startApplication(StartupSteps steps);

// Points each host of `entries` (the build's host map) at its target in `map`. A host that is
// already mapped keeps its target: a test's stand-in, mapped at run time, wins over the build.
void installBuildHostMap(const QMap<QString, QUrl> &entries = AppEnv::buildHostMap(),
    net::HostMap &map = net::HostMap::instance());

// What reportFatalError is given for an error that escaped start-up without a text of its own.
inline QString unexpectedStartupErrorText()
{
    return QStringLiteral("An unexpected error stopped the application while it was starting.");
}

// The product's reportFatalError: an error dialog with the text, then exit code 1.
void showStartupFailure(const QString &text);

// The longest start-up holds the network when the window draws no frame.
inline constexpr std::chrono::milliseconds networkStartHoldLimit {2000};

inline constexpr int imageCacheMaximumCount = 300;
inline constexpr qint64 imageCacheMaximumBytes = 125'829'120;

} // namespace navro
