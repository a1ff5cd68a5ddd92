#include "app/social/level_ring_painter.h"

#include "app/social/social_style.h"
#include "app/ui/style.h"

#include <QPainter>
#include <cmath>

namespace navro {

namespace st = social::style;

LevelRingPainter::LevelRingPainter(double progress, bool isMaxLevel)
    : m_progress(progress)
    , m_isMaxLevel(isMaxLevel)
{ }

double LevelRingPainter::sweepDegrees(double progress)
{
    if (std::isnan(progress))
        return 360.0;
    return std::clamp(progress, 0.0, 1.0) * 360.0;
}

void LevelRingPainter::paint(QPainter &p, const QSizeF &size) const
{
    const double side = std::min(std::abs(size.width()), std::abs(size.height()));
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double radius = std::max(0.0, (side - st::levelRingStroke) / 2.0);
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ui::style::white(st::levelRingTrackAlpha), st::levelRingStroke));
    p.drawEllipse(circle);
    const double sweep = sweepDegrees(m_progress);
    if (sweep > 0) {
        p.setPen(QPen(m_isMaxLevel ? st::levelRingAmber : st::levelRingViolet, st::levelRingStroke,
            Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
        p.drawArc(circle, 90 * 16, -int(std::round(sweep * 16)));
    }
    p.restore();
}

bool LevelRingPainter::shouldRepaint(const LevelRingPainter &old) const
{
    if (std::isnan(m_progress) || std::isnan(old.m_progress))
        return true;
    return m_progress != old.m_progress || m_isMaxLevel != old.m_isMaxLevel;
}

} // namespace navro
