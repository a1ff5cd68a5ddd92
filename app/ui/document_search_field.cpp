/*
 * Draws its own rounded box and icon, then lets QLineEdit paint the text, cursor and selection on
 * top. The constructor's margins and palette make room for that background and keep it visible.
 */
#include "app/ui/document_search_field.h"

#include "app/ui/icon_set.h"
#include "app/ui/style.h"

#include <QPainter>

namespace navro::ui {

DocumentSearchField::DocumentSearchField(const QString &hint, QWidget *parent)
    : QLineEdit(parent)
{
    setPlaceholderText(hint);
    setFixedHeight(40);
    setFrame(false);
    // The icon spans 11 to 28 px, so text starting after 38 keeps clear of it.
    setTextMargins(38, 0, 10, 0);
    QFont f = font();
    f.setPixelSize(style::textLarge);
    f.setWeight(QFont::Medium);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, style::primaryText);
    pal.setColor(QPalette::PlaceholderText, style::mutedText);
    // An opaque base would let QLineEdit paint over the box drawn beneath it.
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Highlight, style::accent);
    setPalette(pal);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void DocumentSearchField::paintEvent(QPaintEvent *event)
{
    {
        // Scoped so this painter ends before QLineEdit opens its own on the same widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const double pen = focused ? 1.5 : 1.0;
        p.setPen(QPen(focused ? style::accent : style::white(31), pen));
        p.setBrush(style::cardFill);
        p.drawRoundedRect(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2),
            style::radiusSmall, style::radiusSmall);
        IconSet::paint(p, QStringLiteral("search"), QRectF(11, (height() - 17) / 2.0, 17, 17),
            style::mutedText);
    }
    QLineEdit::paintEvent(event);
}

void DocumentSearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Repaints the whole field, as the border's colour and width depend on focus.
    update();
}

void DocumentSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}

} // namespace navro::ui
