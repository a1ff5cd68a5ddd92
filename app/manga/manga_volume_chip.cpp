/*
 * Draws a pill-shaped button that runs a callback. The mouse and KeyActivation both go through
 * click(), which leaves the selection alone; the owner changes that with setSelected(). The size
 * is fixed once, from the label in bold, so selecting a chip does not shift its neighbours.
 */
#include "app/manga/manga_volume_chip.h"

#include "app/manga/manga_style.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace ms = manga::style;

MangaVolumeChip::MangaVolumeChip(const QString &label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(ui::style::textBody);
    setFont(f);
    // The font has to be set before this, as sizeHint() measures with it. The next line needs the
    // fixed height: 32 gives a radius of 16.
    setFixedSize(sizeHint());
    ui::KeyActivation::install(this, height() / 2.0, [this] { click(); });
}

QSize MangaVolumeChip::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    return {QFontMetrics(bold).horizontalAdvance(m_label) + 28, 32};
}

void MangaVolumeChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void MangaVolumeChip::click()
{
    if (m_onTap) {
        // The callback may delete this chip, and its stored function with it; the local copy lasts
        // until the call returns.
        auto tap = m_onTap;
        tap();
    }
}

void MangaVolumeChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(ms::accent);
    } else {
        p.setPen(QPen(ms::detailsChipBorder, 1));
        p.setBrush(ms::detailsChipFill);
    }
    p.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    QFont f = font();
    f.setBold(m_selected);
    p.setFont(f);
    p.setPen(m_selected ? ui::style::primaryText : ms::whiteF(0.8));
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

void MangaVolumeChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the chip cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

} // namespace navro
