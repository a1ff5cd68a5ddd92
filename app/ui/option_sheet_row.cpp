/*
 * Paints one option as a rounded box and runs the row's callback when the left button is released
 * inside the row. The height is fixed at construction from the font, and painting leaves the
 * lowest 8 px empty, so rows stacked without spacing still look apart.
 */
#include "app/ui/option_sheet_row.h"

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>

namespace navro::ui {

OptionSheetRow::OptionSheetRow(
    const QString &option, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_option(option)
    , m_selected(selected)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(sizeHint().height());
}

QSize OptionSheetRow::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(style::textLarge);
    // A font 20 px high gives 20 + 26 + 8 = 54, of which the box takes 46. The width of 200 is
    // just a hint.
    return QSize(200, QFontMetrics(f).height() + 26 + 8); // insets 13 + 8 px below
}

void OptionSheetRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(0.5, 0.5, width() - 1, height() - 8 - 1);
    if (m_selected) {
        p.setPen(QPen(style::accent, 1));
        p.setBrush(style::withAlphaF(style::accent, 0.12));
    } else {
        p.setPen(QPen(style::white(20), 1));
        p.setBrush(style::sheetRowFill);
    }
    p.drawRoundedRect(box, style::radiusPanel, style::radiusPanel);
    QFont f = font();
    f.setPixelSize(style::textLarge);
    p.setFont(f);
    p.setPen(style::primaryText);
    // 42 is the 14 px inset, the 20 px check and 8 px between check and text.
    const QRectF text = box.adjusted(14, 0, m_selected ? -42 : -14, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(f).elidedText(m_option, Qt::ElideRight, int(text.width())));
    if (m_selected)
        IconSet::paint(p, QStringLiteral("check_circle"),
            QRectF(box.right() - 14 - 20, box.center().y() - 10, 20, 20), style::accent);
}

void OptionSheetRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap) {
        // The copy keeps the callable alive if the tap deletes this row.
        auto tap = m_onTap;
        tap();
    }
}

} // namespace navro::ui
