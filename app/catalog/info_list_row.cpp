/*
 * Lays out and paints a list row by hand: an icon box, a title, a subtitle and an optional
 * chevron, with the trailing widget as a real child placed by resizeEvent. The height calculation
 * and the painting both take their width from textWidth and their breaks from wrappedLines, so the
 * space reserved matches the lines drawn. Paddings and gaps are applied in textWidth, resizeEvent
 * and paintEvent, which have to change together. The mouse handlers keep the hover and press state
 * that paintEvent shows.
 */
#include "app/catalog/info_list_row.h"

#include "app/catalog/catalog_style.h"
#include "app/core/common/bidi_isolation.h"
#include "app/ui/style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace navro {

namespace cs = catalog::style;

// Line limits below 1 are raised to 1, so later code can count on room for one line. An empty
// onTap gives a row that keeps the normal cursor.
InfoListRow::InfoListRow(Options options, QWidget *parent)
    : QWidget(parent)
    , m_icon(options.icon)
    , m_title(std::move(options.title))
    , m_subtitle(std::move(options.subtitle))
    , m_trailing(options.trailing)
    , m_onTap(std::move(options.onTap))
    , m_titleLines(std::max(1, options.titleLines))
    , m_subtitleLines(std::max(1, options.subtitleLines))
{
    // From here the row owns the widget and deletes it with itself.
    if (m_trailing)
        m_trailing->setParent(this);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QFont InfoListRow::titleFont() const
{
    QFont f = font();
    f.setPixelSize(cs::infoTitleFontPx);
    f.setWeight(QFont::Medium);
    return f;
}

QFont InfoListRow::subtitleFont() const
{
    QFont f = font();
    f.setPixelSize(cs::infoSubtitleFontPx);
    return f;
}

// Returns at most maxLines lines, and none for empty text or no width. If the text breaks into
// three lines and two are allowed, the first is kept as it is and the second holds all the rest,
// cut to the width.
QStringList InfoListRow::wrappedLines(
    const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // This call does the breaking, so it must come before textLength is read and before the
        // next createLine.
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).simplified();
            // simplified turns line breaks in the rest into single spaces, so it stays on one
            // line; a rest that fits comes back without an ellipsis.
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// What remains after the icon side and the right side. With 60 on the left and 40 on the right, a
// row of 360 leaves 260; a row too narrow gives 0, for which wrappedLines returns nothing.
int InfoListRow::textWidth(int rowWidth) const
{
    int right = cs::infoRowPaddingX;
    if (m_trailing)
        right += cs::infoRowGap + m_trailing->sizeHint().width();
    if (showsChevron())
        right += cs::infoChevronGap + cs::infoChevronSize;
    const int left = cs::infoRowPaddingX + cs::infoIconBox + cs::infoRowGap;
    return std::max(0, rowWidth - left - right);
}

// The title counts as one line at least, even when it is empty or has no width. One title line of
// 20 and two subtitle lines of 16 make 20 + 2 + 32 = 54; without a subtitle the gap of 2 is
// dropped as well.
int InfoListRow::textHeight(int rowWidth) const
{
    const int titleCount = m_titleLines == 1
        ? 1
        : std::max(
            1, int(wrappedLines(m_title, titleFont(), textWidth(rowWidth), m_titleLines).size()));
    int height = QFontMetrics(titleFont()).height() * titleCount;
    const QStringList subtitle
        = wrappedLines(m_subtitle, subtitleFont(), textWidth(rowWidth), m_subtitleLines);
    if (!subtitle.isEmpty())
        height += 2 + int(subtitle.size()) * QFontMetrics(subtitleFont()).lineSpacing();
    return height;
}

QStringList InfoListRow::subtitleLines() const
{
    return wrappedLines(m_subtitle, subtitleFont(), textWidth(width()), m_subtitleLines);
}

QStringList InfoListRow::titleLines() const
{
    // A single line is cut directly and always gives one entry, matching the count of 1 in
    // textHeight.
    if (m_titleLines == 1) {
        const QFontMetrics metrics(titleFont());
        return {metrics.elidedText(m_title, Qt::ElideRight, textWidth(width()))};
    }
    return wrappedLines(m_title, titleFont(), textWidth(width()), m_titleLines);
}

// The tallest of icon box, text and trailing widget decides, with the padding added above and
// below.
int InfoListRow::heightForWidth(int width) const
{
    int content = std::max(cs::infoIconBox, textHeight(width));
    if (m_trailing)
        content = std::max(content, m_trailing->sizeHint().height());
    return content + 2 * cs::infoRowPaddingY;
}

QSize InfoListRow::sizeHint() const
{
    const int width = 360;
    return QSize(width, heightForWidth(width));
}

QSize InfoListRow::minimumSizeHint() const
{
    // This width leaves textWidth at 0, so the height here covers one title line and no subtitle.
    const int width = cs::infoRowPaddingX * 2 + cs::infoIconBox + cs::infoRowGap;
    return QSize(width, heightForWidth(width));
}

void InfoListRow::resizeEvent(QResizeEvent *)
{
    if (!m_trailing)
        return;
    const QSize size = m_trailing->sizeHint();
    // Works inwards from the right edge with the same amounts textWidth subtracts. In a row of 360
    // with padding 16, 24 for the chevron and its gap, and a widget 40 wide, the widget starts at
    // 280.
    int right = width() - cs::infoRowPaddingX;
    if (showsChevron())
        right -= cs::infoChevronGap + cs::infoChevronSize;
    m_trailing->setGeometry(
        right - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void InfoListRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pressed fill wins over the hover fill, and a row without an action shows neither.
    if (isTappable() && (m_hovered || m_pressed))
        p.fillRect(rect(), m_pressed ? cs::rowPressedFill : cs::rowHoverFill);

    const QRectF box(
        cs::infoRowPaddingX, (height() - cs::infoIconBox) / 2.0, cs::infoIconBox, cs::infoIconBox);
    p.setPen(Qt::NoPen);
    p.setBrush(cs::infoIconFill);
    p.drawRoundedRect(box, cs::infoIconRadius, cs::infoIconRadius);
    const double inset = (cs::infoIconBox - cs::infoIconSize) / 2.0;
    ui::IconSet::paint(p, m_icon, box.adjusted(inset, inset, -inset, -inset), cs::infoIconColour);

    const int x = cs::infoRowPaddingX + cs::infoIconBox + cs::infoRowGap;
    const int w = textWidth(width());
    // Centres title and subtitle as one block, using the same height that heightForWidth reserved.
    int y = (height() - textHeight(width())) / 2;
    const QFont title = titleFont();
    const QFontMetrics titleMetrics(title);
    p.setFont(title);
    p.setPen(ui::style::primaryText);
    for (const QString &line : titleLines()) {
        p.drawText(QRect(x, y, w, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            bidiIsolated(line));
        y += titleMetrics.height();
    }
    // The same gap as in textHeight; without a subtitle nothing is drawn after it.
    y += 2;
    const QFont subtitle = subtitleFont();
    const QFontMetrics subtitleMetrics(subtitle);
    p.setFont(subtitle);
    p.setPen(cs::infoSubtitleText);
    for (const QString &line : subtitleLines()) {
        p.drawText(QRect(x, y, w, subtitleMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
            bidiIsolated(line));
        y += subtitleMetrics.lineSpacing();
    }

    if (showsChevron()) {
        const QRectF chevron(width() - cs::infoRowPaddingX - cs::infoChevronSize,
            (height() - cs::infoChevronSize) / 2.0, cs::infoChevronSize, cs::infoChevronSize);
        ui::IconSet::paint(p, QStringLiteral("chevron_right"), chevron, cs::infoChevron);
    }
}

void InfoListRow::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

// The press is dropped too, so a release after leaving does not run the action.
void InfoListRow::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_pressed = false;
    update();
}

void InfoListRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isTappable()) {
        m_pressed = true;
        update();
    }
}

// The press is cleared before the action runs, and no member is touched after it. Releasing
// another button also clears it, so the left release that follows does nothing.
void InfoListRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    update();
    if (pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint())) {
        const auto tap = m_onTap; // the action may close the page that holds the row
        tap();
    }
}

} // namespace navro
