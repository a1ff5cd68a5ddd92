/*
 * Draws a toolbar button by hand and keeps its tooltip, accessible name and size in step with its
 * label. The setters and the pointer handlers store a state and ask for a repaint; paintEvent then
 * derives the colours, the background and the icon's position from the stored states. sizeHint and
 * paintEvent share the same constants and label font, so a change to the layout in one must be
 * made in the other too.
 */
#include "app/legal/legal_toolbar_button.h"

#include "app/legal/legal_style.h"
#include "app/ui/icon_set.h"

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

// The glyph box has a fixed size, so a repaint is enough; setLabel and setCompact can also change
// the width and must tell the layout.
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

// A compact button is a 32 by 32 square. Otherwise the width is 10 + 16 + 6 + text + 10, so a
// label 50 wide gives 92.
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
    // Active wins over hovered, both here and in the strength of the background.
    const QColor colour = m_active ? style::accent : (m_hovered ? style::text : style::grey);
    if (m_hovered || m_active) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::white(m_active ? 14 : 10));
        painter.drawRoundedRect(QRectF(rect()), ui::style::radiusCard, ui::style::radiusCard);
    }
    if (hasFocus()) {
        painter.setPen(QPen(style::focusRing, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        // Pulled in by 1 on all sides to leave the stroke room inside the widget's edge.
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(1, 1, -1, -1), ui::style::radiusCard, ui::style::radiusCard);
    }
    const int iconX = m_compact ? (width() - glyphSize) / 2 : padding;
    const QRectF iconBox(iconX, (buttonHeight - glyphSize) / 2.0, glyphSize, glyphSize);
    const char *name = m_glyph == Glyph::search ? "search"
        : m_glyph == Glyph::close               ? "close"
                                                : "content_copy";
    ui::IconSet::paint(painter, QLatin1String(name), iconBox, colour);
    if (m_compact)
        return;
    painter.setFont(labelFont(this));
    painter.setPen(colour);
    painter.drawText(QRect(padding + glyphSize + gap, 0, width(), buttonHeight),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}

void LegalToolbarButton::keyPressEvent(QKeyEvent *event)
{
    // The base class is left to handle Space; Return and Enter click at once and go no further, so
    // a parent does not see them as well.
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
