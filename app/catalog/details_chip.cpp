/*
 * Draws a fact chip and reports the size it needs. The size hint and the painting each add up the
 * same padding, glyph and gap constants and go through chipFont(), so a change to one has to be
 * matched in the other or the text no longer fits. The fixed size policy makes layouts keep to the
 * hint.
 */
#include "app/catalog/details_chip.h"

#include "app/catalog/details_style.h"
#include "app/ui/text_style.h"

#include <QFontMetrics>
#include <QPainter>

namespace navro {

namespace {

constexpr int paddingX = 10;
constexpr int glyph = 14;
constexpr int glyphGap = 6;

QFont chipFont(QFont font)
{
    return ui::text::detailsChip.withWeight(QFont::Medium).font(font);
}

} // namespace

DetailsChip::DetailsChip(const QString &text, std::optional<QString> icon, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_icon(icon)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize DetailsChip::sizeHint() const
{
    const QFontMetrics metrics(chipFont(font()));
    // A text 50 wide gives 70, or 90 with an icon.
    int width = 2 * paddingX + metrics.horizontalAdvance(m_text);
    if (m_icon)
        width += glyph + glyphGap;
    return {width, details::style::chipHeight};
}

void DetailsChip::paintEvent(QPaintEvent *)
{
    namespace st = details::style;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(st::whiteF(0.12), 1.0));
    painter.setBrush(st::whiteF(0.08));
    // Half a pixel in on each side keeps the 1-wide border inside the widget.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::chipRadius, st::chipRadius);
    int x = paddingX;
    if (m_icon) {
        const QColor glyphColour
            = *m_icon == QStringLiteral("star") ? st::starYellow : st::whiteF(0.8);
        ui::IconSet::paint(
            painter, *m_icon, QRectF(x, (height() - glyph) / 2.0, glyph, glyph), glyphColour);
        x += glyph + glyphGap;
    }
    painter.setFont(chipFont(font()));
    painter.setPen(st::whiteF(0.9));
    // With an icon the text starts at 30; the added 1 leaves a spare pixel beyond the measured
    // width.
    painter.drawText(QRect(x, 0, width() - x - paddingX + 1, height()),
        Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace navro
