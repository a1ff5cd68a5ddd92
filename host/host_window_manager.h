/*
 * Carries the application's window requests to one HostWindow and turns that window's events, seen
 * through an event filter, into change signals. Awaiting waitUntilReadyToShow before the window is
 * ready holds its own first show, so the caller must then call show().
 */
#pragma once

#include "app/platform/window_manager.h"

#include <QPointer>

namespace navro::host {

class HostWindow;

// The window-management plug-in over the host's window.
class HostWindowManager : public platform::WindowManager
{
    Q_OBJECT

public:
    explicit HostWindowManager(HostWindow *window);

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow() override;
    void setRootView(QWidget *view) override;
    void setTitleBarStyle(platform::TitleBarStyle style) override;
    void setFullScreen(bool fullScreen) override;
    bool isFullScreen() const override;
    bool isMaximized() const override;
    bool isMinimized() const override;
    void maximize() override;
    void unmaximize() override;
    void minimize() override;
    void restore() override;
    QRect bounds() const override;
    void setBounds(const QRect &bounds) override;
    void setMinimumSize(const QSize &size) override;
    void setBackgroundColor(const QColor &color) override;
    void setSkipTaskbar(bool skip) override;
    void setAlwaysOnTop(bool onTop) override;
    QString title() const override;
    void setTitle(const QString &title) override;
    bool isVisible() const override;
    void show() override;
    void focus() override;
    void close() override;
    void startDragging() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFlag(Qt::WindowType flag, bool on);

    // Not owned; null once the window is gone, and calls then do nothing or return empty values.
    QPointer<HostWindow> m_window;
    // States at the last change event; the XOR with the new ones picks the signals, so maximized
    // to maximized plus full screen emits fullScreenChanged alone.
    Qt::WindowStates m_lastStates;
};

} // namespace navro::host
