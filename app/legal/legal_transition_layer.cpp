/*
 * Paints one or two card pixmaps at a progress that the caller sets step by step; there is no
 * timer here. showCross or showExit picks the mode, rewinds to 0 and brings the layer to the
 * front, setProgress moves it on, and clear hides it. paintEvent derives the opacities, offsets
 * and scale from the mode, the target rectangle and the progress.
 */
#include "app/legal/legal_transition_layer.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

namespace navro::legal {

LegalTransitionLayer::LegalTransitionLayer(QWidget *parent)
    : QWidget(parent)
{
    // Pointer events pass through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void LegalTransitionLayer::showCross(const QPixmap &from, const QPixmap &to, const QRect &target)
{
    m_mode = Mode::cross;
    m_from = from;
    m_to = to;
    m_target = target;
    m_t = 0.0;
    show();
    raise();
    update();
}

void LegalTransitionLayer::showExit(const QPixmap &card, const QRect &target)
{
    m_mode = Mode::exit;
    m_from = card;
    m_to = {};
    m_target = target;
    m_t = 0.0;
    show();
    raise();
    update();
}

void LegalTransitionLayer::setProgress(double t)
{
    m_t = qBound(0.0, t, 1.0);
    update();
}

void LegalTransitionLayer::clear()
{
    m_mode = Mode::none;
    m_from = {};
    m_to = {};
    hide();
}

void LegalTransitionLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_mode == Mode::cross) {
        QPainterPath card;
        card.addRoundedRect(QRectF(m_target).adjusted(1, 1, -1, -1), m_radius, m_radius);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(card);
        p.fillRect(m_target, m_fill);
        const qreal slide = m_target.width() * 0.05;
        // The two opacities add up to 1. Halfway, at 0.5, the old content is at 0.125 and the new
        // at 0.875; with a target 400 wide the slide is 20, so they sit 17.5 and 2.5 to the right.
        const double out = QEasingCurve(QEasingCurve::InCubic).valueForProgress(1.0 - m_t);
        const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_t);
        if (!m_from.isNull()) {
            p.setOpacity(out);
            p.drawPixmap(QPointF(m_target.left() + (1.0 - out) * slide, m_target.top()), m_from);
        }
        if (!m_to.isNull()) {
            p.setOpacity(in);
            p.drawPixmap(QPointF(m_target.left() + (1.0 - in) * slide, m_target.top()), m_to);
        }
    } else if (m_mode == Mode::exit && !m_from.isNull()) {
        QEasingCurve easeIn(QEasingCurve::BezierSpline);
        easeIn.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        const double opacity = 1.0 - easeIn.valueForProgress(m_t);
        QEasingCurve grow(QEasingCurve::BezierSpline);
        grow.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
        const double scale = 1.0 + 0.1 * grow.valueForProgress(m_t);
        p.setOpacity(opacity);
        // Moving the centre to the origin and back makes the scale work around the centre; at the
        // end the card is 1.1 times its size and fully transparent.
        p.translate(QRectF(m_target).center());
        p.scale(scale, scale);
        p.translate(-QRectF(m_target).center());
        p.drawPixmap(m_target.topLeft(), m_from);
    }
}

} // namespace navro::legal
