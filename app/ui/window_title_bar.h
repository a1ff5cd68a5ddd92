#pragma once

#include <QWidget>

namespace navro::platform {
class WindowManager;
}

namespace navro::ui {

class TitleBarButton;

// The application's own title bar (the system one is hidden): 32 px on the window background,
// the product title centred in a drag area, then minimise, maximise/restore and close. Pressing
// and moving in the drag area drags the window unless it is full screen; a double click there
// maximises or restores. Usable outside the shell (the agreement gate shows it too). Window
// operations go to the given window manager, else to the registry's; failures change nothing.
class WindowTitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit WindowTitleBar(
        QWidget *parent = nullptr, platform::WindowManager *windowManager = nullptr);

    static const QString title;

    // Maximises a restored window, restores a maximised one.
    void toggleMaximize();
    TitleBarButton *minimizeButton() const { return m_minimize; }
    TitleBarButton *maximizeButton() const { return m_maximize; }
    TitleBarButton *closeButton() const { return m_close; }
    QRect dragArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    platform::WindowManager *windowManager() const;

    platform::WindowManager *m_windowManager;
    TitleBarButton *m_minimize;
    TitleBarButton *m_maximize;
    TitleBarButton *m_close;
    bool m_pressed = false;
    QPoint m_pressPos;
};

} // namespace navro::ui
