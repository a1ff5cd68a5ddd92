#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace navro::ui {

// Makes a control that draws no keyboard focus of its own reachable by keyboard: the frame holds
// the control (a margin around it), lets it take the focus with Tab, draws the kit's focus ring
// around it while it has the focus, and turns Enter and Space into `onActivate` and the arrow keys
// into `onArrow` (each only when set).
class FocusRingFrame : public QWidget
{
    Q_OBJECT
public:
    FocusRingFrame(QWidget *control, int radius, int margin = 3, QWidget *parent = nullptr);

    QWidget *control() const { return m_control; }
    void setOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }
    // Called with Qt::Key_Left, Key_Right, Key_Up or Key_Down.
    void setOnArrow(std::function<void(int key)> onArrow) { m_onArrow = std::move(onArrow); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_control;
    int m_radius;
    std::function<void()> m_onActivate;
    std::function<void(int)> m_onArrow;
};

} // namespace navro::ui
