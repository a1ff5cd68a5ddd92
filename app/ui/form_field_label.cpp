/*
 * Styles a QLabel once, at construction: the font through QFont, the colour through a style sheet.
 */
#include "app/ui/form_field_label.h"

#include "app/ui/style.h"

namespace navro::ui {

FormFieldLabel::FormFieldLabel(const QString &label, QWidget *parent)
    : QLabel(label, parent)
{
    // Markup in a label shows as typed, not as rich text.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(style::textBody);
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    setFont(f);
    setStyleSheet(QStringLiteral("color: white;"));
    setContentsMargins(0, 0, 0, 8);
}

} // namespace navro::ui
