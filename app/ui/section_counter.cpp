/*
 * Paints a position counter and, to its right, the heading at that position. setSections stores
 * the list and index and asks for a repaint; the texts are worked out again in paintEvent, so no
 * derived text has to be kept in step.
 */
#include "app/ui/section_counter.h"

#include "app/ui/style.h"

#include <QPainter>

namespace navro::ui {

SectionCounter::SectionCounter(const QStringList &headings, int index, QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(20);
    setSections(headings, index);
}

void SectionCounter::setSections(const QStringList &headings, int index)
{
    m_headings = headings;
    m_index = index;
    update();
}

QString SectionCounter::counterText(int index, int count)
{
    if (count < 2)
        return QString();
    // The index counts from 0 and the shown number from 1: index 2 of 12 gives "03 / 12". Two
    // digits is a minimum, so 100 stays "100".
    return QStringLiteral("%1 / %2")
        .arg(index + 1, 2, 10, QLatin1Char('0'))
        .arg(count, 2, 10, QLatin1Char('0'));
}

QString SectionCounter::counterText() const
{
    return counterText(m_index, int(m_headings.size()));
}

void SectionCounter::paintEvent(QPaintEvent *)
{
    const QString counter = counterText();
    if (counter.isEmpty())
        return;
    QPainter p(this);
    QFont f = font();
    f.setPixelSize(style::textSmall);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(style::accent);
    const int counterWidth = QFontMetrics(f).horizontalAdvance(counter);
    p.drawText(QRect(0, 0, counterWidth, height()), Qt::AlignVCenter, counter);
    QFont hf = font();
    hf.setPixelSize(style::textLarge);
    hf.setLetterSpacing(QFont::AbsoluteSpacing, -0.1);
    p.setFont(hf);
    p.setPen(style::primaryText);
    const int x = counterWidth + 10;
    // value() returns an empty string for an index outside the list, so the heading is then blank.
    const QString heading = m_headings.value(m_index);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(hf).elidedText(heading, Qt::ElideRight, width() - x));
}

} // namespace navro::ui
