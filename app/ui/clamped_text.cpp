/*
 * Wraps text with QTextLayout and draws the resulting lines itself. Measuring and painting both go
 * through linesFor(), so the height asked for a width matches the lines drawn at it.
 */
#include "app/ui/clamped_text.h"

#include "app/core/common/bidi_isolation.h"

#include <QPainter>
#include <QTextLayout>

namespace navro::ui {

// A maxLines below 1 becomes 1; linesFor() relies on this, since with 0 its last-line test would
// never match.
ClampedText::ClampedText(
    const QString &text, int maxLines, const QFont &font, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(qMax(1, maxLines))
    , m_colour(colour)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

QStringList ClampedText::linesFor(int width) const
{
    QStringList lines;
    if (width <= 0)
        return lines;
    const QFontMetrics fm(font());
    QString flat = m_text;
    // One character for one, so the text wraps as a single paragraph.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With a limit of 3 this is reached with two lines stored; elidedText() leaves the rest
        // unchanged if it fits.
        if (lines.size() == m_maxLines - 1) {
            // The last line takes the rest, cut with an ellipsis.
            lines << fm.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        lines << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QStringList ClampedText::shownLines() const
{
    return linesFor(width());
}

int ClampedText::heightForWidth(int width) const
{
    // At least one line high, even where linesFor() returns none, as for a width of 0.
    const int count = qMax<qsizetype>(1, linesFor(width).size());
    return count * QFontMetrics(font()).lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    // Wide enough for one line plus a spare pixel, up to 600; longer text gets the height of its
    // wrapped lines.
    const int w = qMin(QFontMetrics(font()).horizontalAdvance(m_text) + 1, 600);
    return {w, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const
{
    return {40, QFontMetrics(font()).lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_colour);
    const QFontMetrics fm(font());
    int y = 0;
    for (const QString &line : shownLines()) {
        // Isolation is applied only for drawing, so shownLines() returns the bare text.
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
            bidiIsolated(line));
        y += fm.lineSpacing();
    }
}

} // namespace navro::ui
