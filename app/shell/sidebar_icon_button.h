#pragma once

#include <QWidget>
#include <functional>

namespace navro::shell {

// A button of the rail: its content centred in a 44 x 44 slot, the hand cursor, a rail tooltip,
// and a tap action. Tab reaches it; Enter or Space taps it while it shows the focus ring.
class SidebarIconButton : public QWidget
{
    Q_OBJECT
public:
    SidebarIconButton(QWidget *content, std::function<void()> onTap, const QString &tooltip,
        QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // The focus ring shown while the button has the keyboard focus.
    QWidget *focusRing() const { return m_ring; }
    void setTooltip(const QString &text);
    QString tooltip() const;
    void click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_ring;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace navro::shell
