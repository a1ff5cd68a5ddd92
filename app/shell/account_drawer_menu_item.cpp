/*
 * Draws one drawer row by hand, without child widgets: paintEvent works out the place of the fill,
 * focus ring, icon, texts and chevron from the widget's rectangle. Mouse and keyboard both end in
 * click(), which runs the callback given at construction. Hover is held twice: m_hovered switches
 * colours at once, while a tween fades the background. The width decides the subtitle's line
 * count, resizeEvent turns that count into a height, and paintEvent asks for the same count, so
 * text and row height agree.
 */
#include "app/shell/account_drawer_menu_item.h"

#include "app/ui/style.h"
#include "app/ui/text_style.h"
#include "app/ui/tween.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

namespace navro::shell {

namespace {

QFont subtitleFontOf(const QFont &base)
{
    QFont f = base;
    f.setPointSizeF(ui::text::drawerSubtitle.size);
    return f;
}

// The width the title and subtitle have in a row of that width: the row's insets, the icon box and
// its gap, the chevron and its gap.
double textWidthFor(double width)
{
    // Both insets of 20 are 10 px on each side, first the row's and then the content's. A row 286
    // px wide leaves 181 px. The sum must match the geometry in paintEvent, or the line count
    // would be chosen for a width that is not the one drawn.
    return width - 20 - 20 - 32 - 12 - 15 - 6;
}

} // namespace

AccountDrawerMenuItem::AccountDrawerMenuItem(QString icon, const QString &title,
    const QString &subtitle, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_onTap(std::move(onTap))
{
    setFixedHeight(baseHeight);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    // Each tween step asks for a repaint, and paintEvent reads the tween's current value.
    m_hover = new ui::Tween(
        0.0, ui::style::drawerItemHoverMs, QEasingCurve::Linear, this, [this] { update(); });
}

int AccountDrawerMenuItem::subtitleLines() const
{
    // Measures the whole subtitle as one unwrapped line. The answer stops at 2 even for text that
    // would need more; paintEvent then elides the second line.
    const QFontMetricsF metrics(subtitleFontOf(font()));
    return metrics.horizontalAdvance(m_subtitle) <= textWidthFor(width()) ? 1 : 2;
}

void AccountDrawerMenuItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A subtitle too long for one line takes a second one (the row grows by it) rather than
    // being cut short.
    const int extra
        = subtitleLines() > 1 ? qCeil(QFontMetricsF(subtitleFontOf(font())).lineSpacing()) : 0;
    // setFixedHeight brings another resize event. The width is unchanged then, so the second pass
    // finds the height already right and the recursion ends.
    if (height() != baseHeight + extra)
        setFixedHeight(baseHeight + extra);
}

void AccountDrawerMenuItem::setHovered(bool hovered)
{
    // Repeated calls with the same state leave a running fade alone.
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_hover->animateTo(hovered ? 1.0 : 0.0);
    // The fade covers only the background; the icon, title and chevron colours follow m_hovered
    // and change with this repaint.
    update();
}

void AccountDrawerMenuItem::click()
{
    // The callback may be empty, and calling an empty std::function throws.
    if (m_onTap)
        m_onTap();
}

void AccountDrawerMenuItem::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void AccountDrawerMenuItem::leaveEvent(QEvent *)
{
    setHovered(false);
}

void AccountDrawerMenuItem::keyPressEvent(QKeyEvent *event)
{
    // Enter on the numeric keypad carries KeypadModifier, so it is masked out to count as a plain
    // key. Shift+Enter or Ctrl+Space still goes to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AccountDrawerMenuItem::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void AccountDrawerMenuItem::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void AccountDrawerMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and only inside the row, so dragging off before letting go cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void AccountDrawerMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The row sits 10 px in from the card's sides, 2 px of space above and below.
    const QRectF row = QRectF(rect()).adjusted(10, 2, -10, -2);
    const double hover = m_hover->value();
    // The fill's opacity runs from 0 to 5% with the tween, so it stays visible while fading out
    // after the pointer has left.
    if (hover > 0.0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::style::whiteF(0.05 * hover));
        painter.drawRoundedRect(row, ui::style::radiusControl, ui::style::radiusControl);
    }
    if (hasFocus()) {
        // A pen is centred on its path; moving the path in by half the pen's width keeps the whole
        // ring inside the row.
        const double inset = ui::style::focusRingWidth / 2;
        painter.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row.adjusted(inset, inset, -inset, -inset),
            ui::style::radiusControl, ui::style::radiusControl);
    }
    // At the base height of 52 the row is 48 high and this box 32, exactly the icon box. In a
    // taller row the icon box stays 32 px and is centred.
    const QRectF content = row.adjusted(10, 8, -10, -8);
    const QRectF iconBox(content.left(), content.center().y() - 16, 32, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        m_hovered ? ui::style::withAlphaF(ui::style::accent, 0.18) : ui::style::raisedFill);
    painter.drawRoundedRect(iconBox, ui::style::radiusCard, ui::style::radiusCard);
    const QRectF glyph(iconBox.center().x() - 8.5, iconBox.center().y() - 8.5, 17, 17);
    ui::IconSet::paint(
        painter, m_icon, glyph, m_hovered ? ui::style::accent : ui::style::whiteF(0.60));

    const double textLeft = iconBox.right() + 12;
    const double chevronSize = 15;
    const QRectF chevron(content.right() - chevronSize, content.center().y() - chevronSize / 2,
        chevronSize, chevronSize);
    // Comes to the same width as textWidthFor(width()), on which the line count rests.
    const double textWidth = chevron.left() - 6 - textLeft;

    QFont titleFont = font();
    titleFont.setPixelSize(ui::style::textBody);
    titleFont.setWeight(QFont::Medium);
    const QFont subtitleFont = subtitleFontOf(font());
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const int lines = subtitleLines();
    // The second term is zero for one line. For two it adds one line spacing, the amount by which
    // resizeEvent made the row taller before rounding up.
    const double subtitleHeight
        = subtitleMetrics.height() + (lines - 1) * subtitleMetrics.lineSpacing();
    const double blockHeight = titleMetrics.height() + 1 + subtitleHeight;
    // Title, 1 px gap and subtitle are centred as one block, so both row heights keep the text
    // level with the icon.
    const double top = content.center().y() - blockHeight / 2;

    painter.setFont(titleFont);
    painter.setPen(m_hovered ? ui::style::primaryText : ui::style::whiteF(0.85));
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(ui::style::whiteF(0.45));
    const QRectF subtitleBox(textLeft, top + titleMetrics.height() + 1, textWidth, subtitleHeight);
    if (lines == 1) {
        painter.drawText(subtitleBox, Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
    } else {
        // Word-wrapped into the two lines, the second cut short only if even they are too few.
        QTextLayout layout(m_subtitle, subtitleFont);
        // The layout only finds where the first line breaks. One line is created, and whatever it
        // did not take becomes the second line.
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(textWidth);
        layout.endLayout();
        // The text taken by the first line can end with the space at the break; trimming both
        // parts keeps that space out of the drawn lines.
        const QString head = m_subtitle.left(first.textLength()).trimmed();
        const QString rest = subtitleMetrics.elidedText(
            m_subtitle.mid(first.textLength()).trimmed(), Qt::ElideRight, textWidth);
        painter.drawText(
            QRectF(subtitleBox.left(), subtitleBox.top(), textWidth, subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, head);
        painter.drawText(
            QRectF(subtitleBox.left(), subtitleBox.top() + subtitleMetrics.lineSpacing(), textWidth,
                subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, rest);
    }
    ui::IconSet::paint(painter, QStringLiteral("chevron_right"), chevron,
        m_hovered ? ui::style::whiteF(0.7) : ui::style::whiteF(0.3));
}

} // namespace navro::shell
