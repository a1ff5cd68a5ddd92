/*
 * Styles a plain QLabel once, at construction, with the pixel size and text colour taken from the
 * shared catalog style.
 */
#include "app/catalog/info_section_label.h"

#include "app/catalog/catalog_style.h"

namespace navro {

namespace cs = catalog::style;

InfoSectionLabel::InfoSectionLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // QLabel would otherwise guess the format and could render markup found in the text.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(cs::infoSectionFontPx);
    f.setWeight(QFont::Medium);
    setFont(f);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, cs::infoSectionText);
    setPalette(palette);
}

} // namespace navro
