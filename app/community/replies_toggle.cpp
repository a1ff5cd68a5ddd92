/*
 * Draws a text button with an arrow whose angle follows a tween. setState() is the one entry point
 * for new data: it stores the count and the open state, rebuilds the text and starts the turn.
 * paintEvent() then reads the tween's value on each repaint the tween asks for.
 */
#include "app/community/replies_toggle.h"

#include "app/community/discussion_style.h"
#include "app/ui/style.h"
#include "app/ui/tween.h"

#include <QPainter>
#include <QPainterPath>

namespace navro::community {

RepliesToggle::RepliesToggle(QWidget *parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(ui::style::textSmall);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    m_turn = new ui::Tween(
        0.0, discussion::toggleTurnMs, QEasingCurve::Linear, this, [this] { update(); });
}

QString RepliesToggle::label(qint64 replyCount, bool shown)
{
    if (shown)
        return QStringLiteral("Hide replies");
    if (replyCount == 1)
        return QStringLiteral("View 1 reply");
    return QStringLiteral("View ") + QString::number(replyCount) + QStringLiteral(" replies");
}

void RepliesToggle::setState(qint64 replyCount, bool shown)
{
    const bool turned = shown != m_shown;
    m_count = replyCount;
    m_shown = shown;
    setText(label(replyCount, shown));
    // With no replies the button hides itself, even when shown is true.
    setVisible(replyCount > 0);
    if (turned)
        m_turn->animateTo(shown ? 1.0 : 0.0);
    updateGeometry();
    update();
}

QSize RepliesToggle::sizeHint() const
{
    // The extra 20 px hold the arrow: its centre is 9 px after the text and it reaches 4 px
    // further, which leaves about 6 px free.
    return {fontMetrics().horizontalAdvance(text()) + 20, 24};
}

void RepliesToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = underMouse() ? discussion::accent.lighter(120) : discussion::accent;
    p.setPen(colour);
    const int textWidth = fontMetrics().horizontalAdvance(text());
    p.drawText(QRect(0, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    p.translate(textWidth + 9, height() / 2.0);
    // The origin was moved to the arrow's centre first, so it turns in place: 0 points down, 1
    // points up.
    p.rotate(180.0 * m_turn->value());
    QPainterPath arrow;
    arrow.moveTo(-4, -2);
    arrow.lineTo(0, 2);
    arrow.lineTo(4, -2);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
}

} // namespace navro::community
