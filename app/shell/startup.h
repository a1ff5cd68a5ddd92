#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class QWidget;

namespace navro {

// The steps of start-up that depend on the build and the machine. defaults() gives the
// product's; tests replace single steps.
struct StartupSteps
{
    // Checks the build-time configuration (AppEnv::validate); throws ConfigurationError.
    std::function<void()> validateConfiguration;
    // Creates and destroys a video engine core; throws on failure.
    std::function<void()> initializeVideoEngine;
    // The application's root view.
    std::function<QWidget *()> createRootView;
    // Tells the user that start-up failed (one error dialog) and ends the application with exit
    // code 1.
    std::function<void(const QString &)> reportFatalError;

    static StartupSteps defaults();
};

// The application library's main: silences diagnostics and runs startApplication in the guarded
// zone, where an error nobody caught is dropped. Returns at once; start-up continues on the event
// loop.
void runApplicationMain(StartupSteps steps = StartupSteps::defaults());

// Start-up, in order: the global error filter; the cache repair (not awaited); window
// management (awaited); the configuration check; the image cache limits; the video engine;
// then the root view goes into the window. A configuration error or a video engine failure ends
// start-up through reportFatalError.
QCoro::Task<void> startApplication(StartupSteps steps);

// The product's reportFatalError: an error dialog with the text, then exit code 1.
void showStartupFailure(const QString &text);

inline constexpr int imageCacheMaximumCount = 300;
inline constexpr qint64 imageCacheMaximumBytes = 125'829'120;

} // namespace navro
