/*
 * Breaks plain text into lines, caps their number and paints them at a fixed step. Measuring and
 * painting both go through layoutFor(), which remembers the last width and otherwise asks
 * layoutText(), a cache shared by the labels; breakLines() does the work on a miss. heightFor()
 * uses the same shared cache and line step, so a list can reserve exactly the height the label
 * later asks for. The shared cache has no lock, so calls need to stay on one thread.
 */
#include "app/community/clamped_text_label.h"

#include "app/core/common/bidi_isolation.h"

#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace navro::community {

ClampedTextLabel::ClampedTextLabel(const QString &text, const QFont &font, const QColor &colour,
    int maxLines, double lineHeight, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_colour(colour)
    , m_maxLines(maxLines)
    , m_lineHeight(lineHeight)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Clicks and hovering go to the widget underneath, such as the one the label sits on.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClampedTextLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Forgets the remembered lines before updateGeometry(), since the parent's layout will then
    // ask for a height that must come from the new text.
    m_cachedWidth = -1;
    updateGeometry();
    update();
}

int ClampedTextLabel::lineStep() const
{
    return lineStepFor(m_font, m_lineHeight);
}

int ClampedTextLabel::lineStepFor(const QFont &font, double lineHeight)
{
    const QFontMetricsF metrics(font);
    // pixelSize() is -1 for a font set in points; 4/3 turns points into pixels at 96 dpi, so 12
    // points count as 16. The larger of the font's own height and the factor wins: a 14 pixel font
    // with factor 1.5 and a natural height of 17 steps by 21.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4 / 3;
    return int(std::ceil(qMax(metrics.height(), size * lineHeight)));
}

ClampedTextLabel::Layout ClampedTextLabel::layoutFor(int width) const
{
    if (width == m_cachedWidth)
        return m_cached;
    m_cached = layoutText(m_text, m_font, m_maxLines, width);
    m_cachedWidth = width;
    return m_cached;
}

namespace {

// Holds what decides the line breaks. Colour and line height are left out because they do not
// change them; a new setting that affects breaking must be added here and to qHash().
struct LayoutKey
{
    QString text;
    QFont font;
    int maxLines;
    int width;
    bool operator==(const LayoutKey &) const = default;
};

size_t qHash(const LayoutKey &key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.maxLines, key.width);
}

} // namespace

ClampedTextLabel::Layout ClampedTextLabel::layoutText(
    const QString &text, const QFont &font, int maxLines, int width)
{
    // The lines of a few thousand cards' texts at a width or two.
    static QCache<LayoutKey, Layout> known(4096);
    LayoutKey key {text, font, maxLines, width};
    if (const Layout *hit = known.object(key))
        return *hit;
    Layout result = breakLines(text, font, maxLines, width);
    // The cache takes ownership and may drop entries on a later insert, so callers get a copy and
    // never a pointer into it.
    known.insert(std::move(key), new Layout(result));
    return result;
}

ClampedTextLabel::Layout ClampedTextLabel::breakLines(
    const QString &text, const QFont &font, int maxLines, int width)
{
    Layout result;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (int p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(qMax(1, width));
            // With maxLines 3 this holds once two lines are stored, so the line just created is
            // the third and last. It is built from the remaining text of the paragraph, not from
            // the wrapped piece, so that eliding can fill the width.
            if (maxLines > 0 && result.lines.size() == maxLines - 1) {
                // The last line: the rest of the text, cut to the width with an ellipsis.
                QString rest = paragraphs[p].mid(line.textStart());
                const bool moreParagraphs = p + 1 < paragraphs.size();
                const bool cut
                    = moreParagraphs || line.textStart() + line.textLength() < paragraphs[p].size();
                if (cut) {
                    // The ellipsis is appended first because the rest may fit the width while more
                    // paragraphs follow: "Hello" then becomes "Hello…". The check after it covers
                    // a result that lost the ellipsis.
                    rest = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, width);
                    if (!rest.endsWith(QChar(0x2026)))
                        rest += QChar(0x2026);
                }
                result.lines.append(rest);
                result.clamped = cut;
                layout.endLayout();
                return result;
            }
            result.lines.append(paragraphs[p].mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (paragraphs[p].isEmpty() && result.lines.size() < (maxLines > 0 ? maxLines : 1 << 30))
            result.lines.append(QString());
    }
    return result;
}

int ClampedTextLabel::heightFor(
    const QString &text, const QFont &font, int maxLines, double lineHeight, int width)
{
    if (text.isEmpty())
        return 0;
    return int(layoutText(text, font, maxLines, width).lines.size())
        * lineStepFor(font, lineHeight);
}

QStringList ClampedTextLabel::visibleLines(int width) const
{
    return layoutFor(width).lines;
}

bool ClampedTextLabel::isClamped(int width) const
{
    return layoutFor(width).clamped;
}

int ClampedTextLabel::heightForWidth(int width) const
{
    if (m_text.isEmpty())
        return 0;
    return int(layoutFor(width).lines.size()) * lineStep();
}

QSize ClampedTextLabel::sizeHint() const
{
    // Before the label has a width, 300 stands in so that the height hint is based on some
    // wrapping.
    const int w = width() > 0 ? width() : 300;
    return {w, heightForWidth(w)};
}

QSize ClampedTextLabel::minimumSizeHint() const
{
    // Width 0 lets a layout shrink the label freely; the height still follows the current width.
    return {0, heightForWidth(width() > 0 ? width() : 300)};
}

void ClampedTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    const QFontMetricsF metrics(m_font);
    const int step = lineStep();
    // Baseline within a step: half of the spare height, then the ascent. Step 21, height 17 and
    // ascent 13 give 15, so the second line's baseline is at 36.
    const double offset = (step - metrics.height()) / 2 + metrics.ascent();
    const QStringList lines = layoutFor(width()).lines;
    // Isolation is applied only while drawing, so visibleLines() and the caches keep the plain
    // text.
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QPointF(0, i * step + offset), bidiIsolated(lines[i]));
}

} // namespace navro::community
