/*
 * Paints an address with an arrow and turns a left click or a key press into activate(), which
 * tells listeners first and then opens the mail. sizeHint and paintEvent measure with the widget's
 * own font and the same constants, so they must change together.
 */
#include "app/legal/support_mail_link.h"

#include "app/legal/legal_style.h"
#include "app/legal/mail_link.h"
#include "app/ui/key_activation.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::legal {

namespace {
constexpr int arrowGap = 6;
constexpr int arrowSize = 9;
constexpr int ringPadding = 4; // room round the text for the focus ring
} // namespace

SupportMailLink::SupportMailLink(QString address, QWidget *parent)
    : QWidget(parent)
    , m_address(std::move(address))
{
    // Set on the widget itself, so that measuring and painting both pick it up through font().
    QFont f = font();
    f.setPixelSize(style::bodySize - 1);
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_address);
    // A click opens the mail without ringing the link.
    ui::KeyActivation::install(
        this, 3, [this] { activate(); }, Qt::TabFocus);
}

QSize SupportMailLink::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_address) + arrowGap + arrowSize + 2 + 2 * ringPadding,
        fm.height() + 4 + 2 * ringPadding};
}

void SupportMailLink::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(style::text);
    p.setFont(font());
    const QFontMetrics fm(font());
    // Centres the text: with height 30, ascent 14 and descent 4 the baseline is 20, leaving 6
    // above and below.
    const int baseline = (height() + fm.ascent() - fm.descent()) / 2;
    p.drawText(ringPadding, baseline, m_address);

    const qreal x = ringPadding + fm.horizontalAdvance(m_address) + arrowGap;
    const qreal top = baseline - fm.ascent() * 0.75;
    QPen pen(style::linkArrow, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(x, top + arrowSize), QPointF(x + arrowSize, top));
    p.drawLine(QPointF(x + 3, top), QPointF(x + arrowSize, top));
    p.drawLine(QPointF(x + arrowSize, top), QPointF(x + arrowSize, top + arrowSize - 3));
}

void SupportMailLink::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the widget does nothing, so a press can be cancelled by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void SupportMailLink::activate()
{
    emit activated(m_address);
    openMailLink(m_address);
}

} // namespace navro::legal
