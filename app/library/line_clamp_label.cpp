/*
 * Wraps a text to the widget's width and paints it on a limited number of lines. linesFor does the
 * wrapping, and both painting and heightForWidth rely on it, so the height reported to a layout
 * fits the lines drawn. Nothing is cached: a paint or a height query lays the text out again.
 */
#include "app/library/line_clamp_label.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace navro::library {

LineClampLabel::LineClampLabel(
    const QString &text, int maxLines, int pixelSize, int weight, QColor colour, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(std::max(1, maxLines))
    , m_colour(colour)
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    setFont(f);
    setAccessibleName(text);
    // Mouse events pass to the widget beneath, so a label on a clickable parent does not swallow
    // the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList LineClampLabel::linesFor(int width) const
{
    QStringList lines;
    if (width <= 0 || m_text.isEmpty())
        return lines;
    const QFontMetricsF fm(font());
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font());
    layout.beginLayout();
    while (lines.size() < m_maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With m_maxLines 2, the line made while `lines` holds one is the last. If text remains
        // after it, everything from its start is elided, not just the wrapped part, so the
        // ellipsis can fall in mid-word near the right edge.
        const bool last = lines.size() == m_maxLines - 1;
        if (last && line.textStart() + line.textLength() < flat.size())
            lines << fm.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
        else
            lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList LineClampLabel::shownLines() const
{
    return linesFor(width());
}

int LineClampLabel::heightForWidth(int width) const
{
    // An empty text or a width of 0 gives no lines but still takes the height of one. The sum is
    // rounded up: three lines of 16.5 make 50.
    const int count = std::max<qsizetype>(1, linesFor(width).size());
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * count));
}

QSize LineClampLabel::sizeHint() const
{
    // The conversion drops the fraction and 2 makes up for it: an advance of 250.7 gives 252.
    // Longer texts stop at 600 and wrap.
    const int w = std::min(600, int(QFontMetricsF(font()).horizontalAdvance(m_text)) + 2);
    return {w, heightForWidth(std::max(w, 1))};
}

QSize LineClampLabel::minimumSizeHint() const
{
    return {40, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void LineClampLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_colour);
    p.setFont(font());
    const QFontMetricsF fm(font());
    double y = 0;
    for (const QString &line : shownLines()) {
        p.drawText(QRectF(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

} // namespace navro::library
