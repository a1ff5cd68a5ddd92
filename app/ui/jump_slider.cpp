/*
 * Replaces QSlider's mouse handling with one drag that starts at the pressed point. The base
 * class's slider-down flag links the handlers: a left press sets it, and moves and the release are
 * ignored without it.
 */
#include "app/ui/jump_slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace navro::ui {

JumpSlider::JumpSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{ }

int JumpSlider::valueAt(double x) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const QRect groove
        = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // The distance the thumb's left edge can travel. A 200 px groove and a 20 px thumb give 180; a
    // pointer 100 px into the groove gives position 90, the middle of the range.
    const int span = std::max(1, groove.width() - handle.width());
    const int position = std::clamp(qRound(x - groove.left() - handle.width() / 2.0), 0, span);
    return QStyle::sliderValueFromPosition(minimum(), maximum(), position, span);
}

void JumpSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || maximum() <= minimum()) {
        event->ignore();
        return;
    }
    event->accept();
    // Set before the position, since sliderMoved is emitted only while the slider is down.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
}

void JumpSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position().x()));
}

void JumpSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderDown(false);
}

} // namespace navro::ui
