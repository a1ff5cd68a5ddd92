/*
 * Draws a name as text and places a separate child widget after it as the badge. The constructor
 * stores the options and makes the badge only for a verified name, so a null m_badge means that no
 * room is kept for one. Painting and badge placement both start from shownText(), which cuts the
 * name to nameWidth(), and that keeps the badge next to the text as drawn.
 */
#include "app/social/verified_name_label.h"

#include "app/core/common/bidi_isolation.h"
#include "app/social/social_style.h"
#include "app/ui/icon_set.h"

#include <QPainter>

namespace navro {

namespace {

// A widget of its own, so that the tooltip belongs to the badge and not to the name beside it.
class VerifiedBadge : public QWidget
{
public:
    VerifiedBadge(int size, QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(size, size);
        setToolTip(QStringLiteral("Verified"));
        setObjectName(QStringLiteral("verifiedBadge"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        ui::IconSet::paint(p, QStringLiteral("verified"), rect(), social::style::verifiedViolet);
    }
};

} // namespace

VerifiedNameLabel::VerifiedNameLabel(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setFont(m_options.font);
    setAccessibleName(m_options.name);
    if (m_options.verified)
        m_badge = new VerifiedBadge(qMax(1, m_options.badgeSize), this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int VerifiedNameLabel::nameWidth() const
{
    const int badge = m_badge ? m_badge->width() + social::style::verifiedGap : 0;
    // A label narrower than the badge and its gap gets 0 here, not a negative width.
    return qMax(0, width() - badge);
}

QString VerifiedNameLabel::shownText() const
{
    return QFontMetrics(m_options.font).elidedText(m_options.name, Qt::ElideRight, nameWidth());
}

QSize VerifiedNameLabel::sizeHint() const
{
    const QFontMetrics fm(m_options.font);
    // The spare pixel keeps the name whole at its hinted width: an advance of 80 with a 14 px
    // badge hints 99, of which nameWidth() returns 81.
    int w = fm.horizontalAdvance(m_options.name) + 1;
    int h = fm.height();
    if (m_badge) {
        w += social::style::verifiedGap + m_badge->width();
        h = qMax(h, m_badge->height());
    }
    return {w, h};
}

QSize VerifiedNameLabel::minimumSizeHint() const
{
    const QFontMetrics fm(m_options.font);
    // Room for the ellipsis alone, so a layout may squeeze the name away but still keeps space for
    // the badge.
    int w = fm.horizontalAdvance(QStringLiteral("…")) + 1;
    if (m_badge)
        w += social::style::verifiedGap + m_badge->width();
    return {w, sizeHint().height()};
}

void VerifiedNameLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_options.font);
    p.setPen(m_options.colour);
    const QString text = shownText();
    // The isolation is added after the cut, so eliding cannot drop part of it, and shownText()
    // stays free of it.
    p.drawText(
        QRect(0, 0, nameWidth(), height()), Qt::AlignLeft | Qt::AlignVCenter, bidiIsolated(text));
}

void VerifiedNameLabel::resizeEvent(QResizeEvent *)
{
    if (!m_badge)
        return;
    // The badge follows the drawn text, not the right edge: an 80 px name in a 200 px label puts
    // it at x = 84. The cap keeps it inside the label if the cut text measures wider than its
    // room.
    const int textWidth
        = qMin(QFontMetrics(m_options.font).horizontalAdvance(shownText()), nameWidth());
    m_badge->move(textWidth + social::style::verifiedGap, (height() - m_badge->height()) / 2);
}

} // namespace navro
