/*
 * Fills a rounded area with the base colour, then with a gradient whose position follows the
 * animation phase.
 */
#include "app/ui/shimmer_effect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace navro::ui {

ShimmerEffect::ShimmerEffect(QWidget *parent, QColor base, QColor highlight, double radius)
    : RepeatingAnimationWidget(1400, parent)
    , m_base(base)
    , m_highlight(highlight)
    , m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShimmerEffect::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect(), m_radius, m_radius);
    p.setClipPath(clip);
    p.fillRect(rect(), m_base);
    // The band travels from beyond the left edge to beyond the right edge.
    const double w = width();
    // At width 200 the centre is at -100 for phase 0, at 100 for 0.5 and nears 300 towards 1.
    const double centre = -0.5 * w + phase() * 2.0 * w;
    QLinearGradient band(centre - w * 0.35, 0, centre + w * 0.35, height() * 0.3);
    // Beyond its ends the gradient repeats the outer stops, both the base colour, so the band
    // fades out with no edge.
    band.setColorAt(0.0, m_base);
    band.setColorAt(0.5, m_highlight);
    band.setColorAt(1.0, m_base);
    p.fillRect(rect(), band);
}

} // namespace navro::ui
