/*
 * A button that paints itself from two flags, hovered and pressed, which the pointer events set
 * before asking for a repaint. A left press followed by a release inside the button runs the
 * callback, and so does the key handler attached in the constructor. sizeHint() and paintEvent()
 * use the same font and offsets and must change together.
 */
#include "app/ui/text_pill_button.h"

#include "app/ui/focus_ring.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro::ui {

namespace {

QFont labelFont()
{
    QFont f;
    f.setPixelSize(style::textBody);
    f.setWeight(QFont::DemiBold);
    return f;
}

} // namespace

TextPillButton::TextPillButton(
    const QString &label, std::function<void()> onTap, std::optional<QString> icon, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_onTap(std::move(onTap))
    , m_icon(icon)
{
    setFixedHeight(40);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached by Tab (a click leaves the focus where it was), with the kit's ring; Enter and
    // Space press it.
    setFocusPolicy(Qt::TabFocus);
    new FocusRing(this, style::radiusCard);
    KeyActivation::attach(this, [this] {
        // The copy keeps the callable alive while it runs, even if it deletes the button.
        if (auto tap = m_onTap)
            tap();
    });
}

void TextPillButton::setLabel(const QString &label)
{
    m_label = label;
    // The size policy is fixed, so the layout has to ask sizeHint() again for the width to follow
    // the label.
    updateGeometry();
    update();
}

QSize TextPillButton::sizeHint() const
{
    const int text = QFontMetrics(labelFont()).horizontalAdvance(m_label);
    // With an icon and a 60 px label this gives 117. paintEvent() then starts the text at 41 and
    // has 64 px for it, so nothing is elided at this size.
    return QSize(16 + (m_icon ? 17 + 8 : 0) + text + 16, 40);
}

void TextPillButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(style::whiteF(0.08), 1));
    p.setBrush(style::whiteF(m_pressed ? 0.12 : m_hovered ? 0.08 : 0.04));
    p.drawRoundedRect(r, style::radiusCard, style::radiusCard);
    int x = 16;
    if (m_icon) {
        IconSet::paint(p, *m_icon, QRectF(x, (height() - 17) / 2.0, 17, 17), style::iconGrey);
        x += 17 + 8;
    }
    p.setFont(labelFont());
    p.setPen(style::primaryText);
    p.drawText(QRect(x, 0, width() - x - 12, height()), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, width() - x - 12));
}

void TextPillButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void TextPillButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void TextPillButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void TextPillButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is cleared first, so a release outside the button cancels the press.
    const bool wasPressed = std::exchange(m_pressed, false);
    update();
    if (wasPressed && rect().contains(event->position().toPoint()) && m_onTap) {
        auto tap = m_onTap;
        tap();
    }
}

} // namespace navro::ui
