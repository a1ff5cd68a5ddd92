/*
 * Paints a round icon button or a wider labelled one and turns a left click or key press into its
 * callback. Mouse and keys both end in click, which checks the enabled flag. The enabled,
 * highlighted and hovered flags choose the colours in paintEvent, so changing one asks for a
 * repaint. The size is fixed once in the constructor, as the label has no setter.
 */
#include "app/manga/reader_icon_button.h"

#include "app/manga/manga_style.h"
#include "app/ui/focus_ring.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace ms = manga::style;

ReaderIconButton::ReaderIconButton(
    QString glyph, const QString &tooltip, std::function<void()> onTap, QWidget *parent)
    : ReaderIconButton(glyph, QString(), tooltip, std::move(onTap), parent)
{ }

ReaderIconButton::ReaderIconButton(QString glyph, const QString &label, const QString &tooltip,
    std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_label(label)
    , m_onTap(std::move(onTap))
{
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Reached by Tab with the kit's ring (a click leaves the focus on the page, which turns the
    // pages by keyboard); Enter and Space press it, every other key goes on to the reader.
    setFocusPolicy(Qt::TabFocus);
    new ui::FocusRing(this, ms::readerIconButtonSize / 2.0);
    // The font must be set before sizeHint measures the label with it.
    if (!m_label.isEmpty()) {
        QFont f = font();
        f.setPixelSize(ui::style::textBody);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }
    setFixedSize(sizeHint());
}

QSize ReaderIconButton::sizeHint() const
{
    if (m_label.isEmpty())
        return {ms::readerIconButtonSize, ms::readerIconButtonSize};
    // 30 is 12 before the icon, 6 between icon and text, and 12 after the text.
    return {ms::readerIconSize + 30 + fontMetrics().horizontalAdvance(m_label),
        ms::readerIconButtonSize - 4};
}

// Uses its own flag, not QWidget's enabled state, so an inactive button still gets events and Tab
// focus.
void ReaderIconButton::setActive(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ReaderIconButton::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void ReaderIconButton::click()
{
    if (m_enabled && m_onTap) {
        // Runs a copy, so the callback lives to its end even if the tap deletes this button;
        // nothing here touches the button afterwards.
        auto tap = m_onTap;
        tap();
    }
}

void ReaderIconButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Auto-repeats of a held key fall through and are ignored, so holding Enter presses once.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        && !event->isAutoRepeat()) {
        click();
        return;
    }
    event->ignore();
}

void ReaderIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 px so that the outline is not cut at the edge.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = m_label.isEmpty() ? area.height() / 2 : 10;
    if (m_highlighted) {
        p.setPen(QPen(ms::accent, 1));
        p.setBrush(ms::readerModeActiveFill);
        p.drawRoundedRect(area, radius, radius);
    } else if (m_hovered && m_enabled) {
        p.setPen(Qt::NoPen);
        p.setBrush(ms::readerButtonHover);
        p.drawRoundedRect(area, radius, radius);
    }
    // Disabled wins over highlighted for the colour.
    const QColor colour = !m_enabled ? ms::readerDisabledIcon
                                     : (m_highlighted ? ms::accent : ui::style::white(255));
    const double icon = ms::readerIconSize;
    const double left = m_label.isEmpty() ? (width() - icon) / 2 : 12;
    ui::IconSet::paint(p, m_glyph, QRectF(left, (height() - icon) / 2, icon, icon), colour);
    if (!m_label.isEmpty()) {
        p.setPen(colour);
        p.drawText(QRectF(left + icon + 6, 0, width() - left - icon - 6, height()),
            Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }
}

void ReaderIconButton::mousePressEvent(QMouseEvent *event)
{
    // Accepted, so the press does not go on to the parent.
    event->accept();
}

void ReaderIconButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Letting go outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void ReaderIconButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void ReaderIconButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

} // namespace navro
