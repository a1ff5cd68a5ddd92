/*
 * Paints its own single line of text, cutting it to the width at hand on each paint.
 */
#include "app/ui/section_caption.h"

#include "app/ui/style.h"

#include <QPainter>

namespace navro::ui {

SectionCaption::SectionCaption(const QString &label, QWidget *parent)
    : QLabel(parent)
    , m_text(label.toUpper())
{
    QFont f = font();
    f.setPixelSize(style::textTiny);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    setFont(f);
    setText(m_text);
    setTextFormat(Qt::PlainText);
    setMinimumWidth(0);
    // Ignored lets a layout make the caption narrower than its text; paintEvent then elides, where
    // a normal label would hold the row open.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(qRound(QFontMetrics(f).height() * 1.2));
}

void SectionCaption::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(style::mutedText);
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
}

} // namespace navro::ui
