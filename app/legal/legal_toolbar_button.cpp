#include "app/legal/legal_toolbar_button.h"

#include "app/legal/legal_style.h"
#include "app/ui/icon_painter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::legal {

namespace {

constexpr int glyphSize = 16;
constexpr int gap = 6;
constexpr int padding = 10;
constexpr int buttonHeight = 32;

QFont labelFont(const QWidget *w)
{
    QFont font = w->font();
    font.setPixelSize(ui::style::textBody);
    font.setWeight(QFont::Medium);
    return font;
}

void paintCopy(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    ui::IconPainter::setUpGrid(painter, box, colour, 1.9);
    painter.drawRoundedRect(QRectF(8.5, 8.5, 11.5, 12), 2, 2);
    QPainterPath back;
    back.moveTo(15.5, 5.5);
    back.lineTo(15.5, 4.5);
    back.arcTo(QRectF(12.5, 3.5, 3, 3), 0, 90);
    back.lineTo(6, 3.5);
    back.arcTo(QRectF(4, 3.5, 4, 4), 90, 90);
    back.lineTo(4, 15);
    painter.drawPath(back);
    painter.restore();
}

} // namespace

LegalToolbarButton::LegalToolbarButton(Glyph glyph, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
{
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(buttonHeight);
}

void LegalToolbarButton::setGlyph(Glyph glyph)
{
    m_glyph = glyph;
    update();
}

void LegalToolbarButton::setLabel(const QString &label)
{
    setText(label);
    setToolTip(label);
    setAccessibleName(label);
    updateGeometry();
    update();
}

void LegalToolbarButton::setActive(bool active)
{
    m_active = active;
    update();
}

void LegalToolbarButton::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    updateGeometry();
    update();
}

QSize LegalToolbarButton::sizeHint() const
{
    if (m_compact)
        return {buttonHeight, buttonHeight};
    const int textWidth = QFontMetrics(labelFont(this)).horizontalAdvance(text());
    return {padding + glyphSize + gap + textWidth + padding, buttonHeight};
}

void LegalToolbarButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = m_active ? style::accent : (m_hovered ? style::text : style::grey);
    if (m_hovered || m_active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::white(m_active ? 14 : 10));
        painter.drawRoundedRect(QRectF(rect()), ui::style::radiusCard, ui::style::radiusCard);
    }
    if (hasFocus()) {
        painter.setPen(QPen(style::focusRing, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(1, 1, -1, -1), ui::style::radiusCard, ui::style::radiusCard);
    }
    const int iconX = m_compact ? (width() - glyphSize) / 2 : padding;
    const QRectF iconBox(iconX, (buttonHeight - glyphSize) / 2.0, glyphSize, glyphSize);
    switch (m_glyph) {
    case Glyph::search:
        ui::IconPainter::paint(painter, ui::Icon::Search, iconBox, colour);
        break;
    case Glyph::close:
        ui::IconPainter::paint(painter, ui::Icon::CloseNarrow, iconBox, colour);
        break;
    case Glyph::copy:
        paintCopy(painter, iconBox, colour);
        break;
    }
    if (m_compact)
        return;
    painter.setFont(labelFont(this));
    painter.setPen(colour);
    painter.drawText(QRect(padding + glyphSize + gap, 0, width(), buttonHeight),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}

void LegalToolbarButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LegalToolbarButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LegalToolbarButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace navro::legal
