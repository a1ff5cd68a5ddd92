#pragma once

#include "app/platform/plugin.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace navro::platform {

enum class TitleBarStyle {
    Normal,
    Hidden,
};

// The application's window: its frame, size, position and state, as the application sees it.
// The host's implementation drives the one top-level window.
class WindowManager : public QObject, public Plugin
{
    Q_OBJECT

public:
    // Prepares the window layer; start-up waits for it before anything else touches the window.
    virtual QCoro::Task<void> ensureInitialized() = 0;
    // Completes once the window's content is in place and it may be shown. The caller then
    // shows the window itself (show()); the options it sets before are in force for the first
    // frame.
    virtual QCoro::Task<void> waitUntilReadyToShow() = 0;

    // The content of the window (the application's root view); the window takes ownership.
    virtual void setRootView(QWidget *view) = 0;

    virtual void setTitleBarStyle(TitleBarStyle style) = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isMinimized() const = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void minimize() = 0;
    // Back to the normal state from minimised or maximised.
    virtual void restore() = 0;
    // The frame's geometry in logical pixels (screen coordinates).
    virtual QRect bounds() const = 0;
    virtual void setBounds(const QRect &bounds) = 0;
    virtual void setMinimumSize(const QSize &size) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    virtual void setSkipTaskbar(bool skip) = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual QString title() const = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual bool isVisible() const = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void close() = 0;
    // Starts moving the window with the pointer (from a custom title bar).
    virtual void startDragging() = 0;

signals:
    void fullScreenChanged(bool fullScreen);
    void maximizedChanged(bool maximized);
    void minimizedChanged(bool minimized);
    void focusChanged(bool focused);
};

} // namespace navro::platform
