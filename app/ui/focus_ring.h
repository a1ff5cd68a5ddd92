#pragma once

#include <QRect>
#include <QWidget>

namespace navro::ui {

// The keyboard focus ring of a control: drawn above the control's content (in accentLight, the
// kit's ring width) while the control has the focus, around the whole control or a part of it
// (setRingRect, in the control's coordinates). It follows the control's focus by itself; mouse
// events go through it.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    FocusRing(QWidget *control, double radius);

    // The part of the control the ring goes round; an empty rect means the whole control.
    void setRingRect(const QRect &rect);
    bool isShown() const { return isVisible(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();

    QWidget *m_control;
    double m_radius;
    QRect m_ringRect;
};

} // namespace navro::ui
