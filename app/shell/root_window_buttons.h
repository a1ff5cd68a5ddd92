#pragma once

#include <QPointer>
#include <QWidget>

namespace navro::platform {
class WindowManager;
}

namespace navro::ui {
class Navigator;
class TitleBarButton;
} // namespace navro::ui

namespace navro::shell {

// The window buttons (minimise, maximise/restore, close) over the pages pushed on the root
// navigator: the player, the notifications page and the reader cover the whole window, title bar
// included, and the system title bar is hidden, so without these the window could not be
// minimised or closed from there. They sit where the title bar has them, above every page, and
// show whenever a page covers the first one (the agreement gate or the shell, which draw their
// own title bar); in full screen they hide.
class RootWindowButtons : public QWidget
{
    Q_OBJECT
public:
    // `host` is the widget the root navigator fills (the buttons go in its top-right corner).
    // Window operations go to `windowManager`, else to the registry's.
    RootWindowButtons(ui::Navigator *rootNavigator, QWidget *host,
        platform::WindowManager *windowManager = nullptr);

    ui::TitleBarButton *minimizeButton() const { return m_minimize; }
    ui::TitleBarButton *maximizeButton() const { return m_maximize; }
    ui::TitleBarButton *closeButton() const { return m_close; }
    // Whether they should show now (a page covers the first one, not in full screen).
    bool wanted() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    platform::WindowManager *windowManager() const;
    void refresh();

    QPointer<ui::Navigator> m_navigator;
    platform::WindowManager *m_windowManager;
    ui::TitleBarButton *m_minimize;
    ui::TitleBarButton *m_maximize;
    ui::TitleBarButton *m_close;
};

} // namespace navro::shell
