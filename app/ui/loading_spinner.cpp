/*
 * Draws a progress arc: a sweep from the top for a set fraction, or else one that turns and
 * stretches with the base class's phase().
 */
#include "app/ui/loading_spinner.h"

#include "app/ui/motion_settings.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace navro::ui {

LoadingSpinner::LoadingSpinner(int size, QColor colour, double strokeWidth, QWidget *parent)
    : RepeatingAnimationWidget(1100, parent)
    , m_colour(colour)
    , m_stroke(strokeWidth)
{
    setFixedSize(std::max(0, size), std::max(0, size));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LoadingSpinner::setValue(std::optional<double> fraction)
{
    m_value = fraction;
    update();
}

void LoadingSpinner::paintEvent(QPaintEvent *)
{
    if (width() <= m_stroke * 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_colour, m_stroke, Qt::SolidLine, Qt::FlatCap);
    p.setPen(pen);
    const QRectF r
        = QRectF(rect()).adjusted(m_stroke / 2, m_stroke / 2, -m_stroke / 2, -m_stroke / 2);
    if (m_value) {
        const double f = clampUnit(*m_value);
        // Angles are sixteenths of a degree and negative spans run clockwise: 0.25 gives -1440, a
        // quarter turn from the top.
        p.drawArc(r, 90 * 16, -qRound(f * 360 * 16));
        return;
    }
    const double ph = phase();
    const int start = qRound((90 - ph * 360) * 16);
    // The length goes from 60 degrees at phase 0 to 260 at phase 0.5 and back.
    const int span = -qRound((60 + 200 * std::abs(std::sin(ph * std::numbers::pi))) * 16);
    p.drawArc(r, start, span);
}

} // namespace navro::ui
