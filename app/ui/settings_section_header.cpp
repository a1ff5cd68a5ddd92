/*
 * Styles a label once, in its constructor: the font carries size, weight and spacing, the style
 * sheet only colour and padding; 102 of 255 is the 40 %.
 */
#include "app/ui/settings_section_header.h"

#include "app/ui/style.h"
#include "app/ui/style_sheets.h"

namespace navro::ui {

SettingsSectionHeader::SettingsSectionHeader(const QString &text, QWidget *parent)
    : QLabel(text.toUpper(), parent)
{
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(style::textCaption);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    setFont(f);
    setStyleSheet(
        QStringLiteral("color: %1; padding-bottom: 12px;").arg(style::css(style::white(102))));
}

} // namespace navro::ui
