/*
 * Draws a three-quarter ring whose start angle follows an endlessly repeating animation from 0 to
 * 360 degrees, one turn a second. Each new value requests a repaint, and the show and hide events
 * start and stop the animation.
 */
#include "app/legal/legal_spinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace navro::legal {

LegalSpinner::LegalSpinner(const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_colour(colour)
    , m_turn(new QVariantAnimation(this))
{
    setFixedSize(36, 36);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // A loop count of -1 repeats until stop is called.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void LegalSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_colour, 3.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The inset of 4 pixels leaves room for half the pen width, 1.75 pixels, so the stroke is not
    // cut off.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes the
    // ring turn clockwise. At 90 degrees the start is -1440.
    const int start = int(-m_turn->currentValue().toDouble() * 16);
    p.drawArc(r, start, 270 * 16);
}

void LegalSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void LegalSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

} // namespace navro::legal
