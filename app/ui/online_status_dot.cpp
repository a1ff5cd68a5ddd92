/*
 * Paints a presence dot as two discs, the ring colour below and the state colour on top, with
 * sizes derived from the dot or avatar size.
 */
#include "app/ui/online_status_dot.h"

#include "app/ui/style.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace navro::ui {

OnlineStatusDot::OnlineStatusDot(bool online, double size, QColor ringColour, QWidget *parent)
    : QWidget(parent)
    , m_online(online)
    , m_size(std::max(0.0, size))
    , m_ring(ringColour)
{
    // Rounded up, so a dot of 11.2 gets a 12 px widget and is not cut off.
    setFixedSize(int(std::ceil(m_size)), int(std::ceil(m_size)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double OnlineStatusDot::ringWidth() const
{
    // Size 10 gives 2, size 5 is raised to 1.5 and size 20 held at 3.
    return std::clamp(0.2 * m_size, 1.5, 3.0);
}

double OnlineStatusDot::sizeForAvatar(double avatarSize)
{
    // An avatar of 40 gives 11.2; 24 is raised to 8 and 60 held at 14.
    return std::clamp(0.28 * avatarSize, 8.0, 14.0);
}

void OnlineStatusDot::paintEvent(QPaintEvent *)
{
    if (m_size <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double ring = ringWidth();
    p.setPen(Qt::NoPen);
    p.setBrush(m_ring);
    // A full disc, not an outline, so the ring colour shows through a translucent centre.
    p.drawEllipse(QRectF(0, 0, m_size, m_size));
    p.setBrush(m_online ? style::online : style::white(64));
    p.drawEllipse(QRectF(ring, ring, m_size - 2 * ring, m_size - 2 * ring));
}

} // namespace navro::ui
