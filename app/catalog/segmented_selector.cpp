/*
 * Draws a row of options by hand and fades between their idle, hovered and selected looks. Each
 * option has two tweens at its own index, one for selection and one for hover, and paintEvent
 * blends colours from their values. A click or arrow key only calls the change action; the look
 * and the stored value change when the owner answers with setSelected(). Painting, hit testing and
 * the size hint share optionWidth() and optionRect(), so they agree on where an option lies.
 */
#include "app/catalog/segmented_selector.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/tween.h"
#include "app/ui/style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro {

namespace cs = catalog::style;

namespace {

QFont optionFont(const QFont &base, bool selected)
{
    QFont f = base;
    f.setPixelSize(qRound(cs::optionFontPx));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    // The weight has just two states, which is why paintEvent switches it halfway through the
    // fade.
    f.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return f;
}

} // namespace

SegmentedSelector::SegmentedSelector(QList<SegmentOption> options, QVariant selected,
    ChangeAction onChange, std::optional<int> height, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selected(std::move(selected))
    , m_onChange(std::move(onChange))
    , m_height(height)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The tween lists must stay as long as m_options, since the other methods index them together.
    // A selected option starts at 1.0, so the first paint shows it without a fade.
    for (const SegmentOption &option : std::as_const(m_options)) {
        m_selectedTweens.append(new Tween(option.value == m_selected ? 1.0 : 0.0,
            cs::selectorAnimationMs, easeInOut(), this, [this] { update(); }));
        m_hoverTweens.append(
            new Tween(0.0, cs::selectorAnimationMs, easeInOut(), this, [this] { update(); }));
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Does not call the change action, so the owner can call it from inside that action without a
// loop. A value that matches no option fades them all to idle.
void SegmentedSelector::setSelected(const QVariant &value)
{
    m_selected = value;
    for (int i = 0; i < m_options.size(); ++i)
        m_selectedTweens[i]->animateTo(m_options[i].value == m_selected ? 1.0 : 0.0);
    update();
}

void SegmentedSelector::setOptionLabel(int index, const QString &label)
{
    if (index < 0 || index >= m_options.size() || m_options[index].label == label)
        return;
    m_options[index].label = label;
    // The new label changes the width: updateGeometry() tells a surrounding layout, and
    // adjustSize() resizes the widget at once.
    updateGeometry();
    adjustSize();
    update();
}

// Looks at the selection tweens only; a hover fade does not count.
bool SegmentedSelector::isAnimating() const
{
    for (const Tween *tween : m_selectedTweens)
        if (tween->isRunning())
            return true;
    return false;
}

int SegmentedSelector::optionWidth(int index) const
{
    const SegmentOption &option = m_options[index];
    // Measured in the selected, heavier weight whatever the state, so the options do not shift
    // sideways when the selection moves.
    const QFontMetrics fm(optionFont(font(), true));
    int width = 2 * cs::optionPaddingX + fm.horizontalAdvance(option.label);
    if (option.icon)
        width += cs::optionIconSize + cs::optionIconGap;
    return width;
}

QRect SegmentedSelector::optionRect(int index) const
{
    // Options stand edge to edge, so each one starts where the widths before it end.
    int x = cs::selectorPadding;
    for (int i = 0; i < index; ++i)
        x += optionWidth(i);
    const int h = height() - 2 * cs::selectorPadding;
    return QRect(x, cs::selectorPadding, optionWidth(index), h);
}

QSize SegmentedSelector::sizeHint() const
{
    int width = 2 * cs::selectorPadding;
    for (int i = 0; i < m_options.size(); ++i)
        width += optionWidth(i);
    // Without a given height the row fits its text: a font height of 17 gives 17 + 16 + 2 * 3 =
    // 39.
    const int h = m_height.value_or(
        QFontMetrics(optionFont(font(), true)).height() + 16 + 2 * cs::selectorPadding);
    return QSize(width, h);
}

int SegmentedSelector::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (optionRect(i).contains(pos))
            return i;
    // Reached for the padding around the options; setHovered() takes -1 as no option.
    return -1;
}

void SegmentedSelector::setHovered(int index)
{
    // Mouse moves arrive in great number; leaving here keeps them from restarting a fade already
    // under way.
    if (index == m_hovered)
        return;
    if (m_hovered >= 0)
        m_hoverTweens[m_hovered]->animateTo(0.0);
    m_hovered = index;
    if (m_hovered >= 0)
        m_hoverTweens[m_hovered]->animateTo(1.0);
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SegmentedSelector::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(indexAt(event->position().toPoint()));
}

void SegmentedSelector::leaveEvent(QEvent *)
{
    setHovered(-1);
}

void SegmentedSelector::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = indexAt(event->position().toPoint());
    if (index >= 0 && m_onChange)
        m_onChange(m_options[index].value);
}

void SegmentedSelector::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Arrows held with a modifier and all other keys go to the base class, which leaves them to
    // the parent widgets.
    if (event->modifiers() != Qt::NoModifier || (key != Qt::Key_Left && key != Qt::Key_Right)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the selection is already at an end, so the arrow does not travel on and
    // move something else.
    event->accept();
    // Stays -1 when the selected value matches no option, and the arrows then do nothing.
    int current = -1;
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i].value == m_selected)
            current = i;
    const int next = current + (key == Qt::Key_Left ? -1 : 1);
    // No wrapping: Left on the first option gives -1 and Right on the last gives the option count,
    // and both fail this test.
    if (current >= 0 && next >= 0 && next < m_options.size() && m_onChange) {
        const ChangeAction change = m_onChange; // the owner may replace this selector
        change(m_options[next].value);
    }
}

void SegmentedSelector::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(cs::white(20), 1.0));
    p.setBrush(cs::selectorFill);
    p.drawRoundedRect(frame, cs::selectorRadius, cs::selectorRadius);
    for (int i = 0; i < m_options.size(); ++i) {
        const SegmentOption &option = m_options[i];
        const QRectF r = optionRect(i);
        // Both run from 0 to 1. As s nears 1 the accent colours take over and the hover part fades
        // out of the result.
        const double s = m_selectedTweens[i]->value();
        const double h = m_hoverTweens[i]->value();
        // Fill: the accent when selected, white at 6 % while hovered otherwise.
        const QColor idleFill = cs::whiteF(0.06 * h);
        const QColor fill = ui::style::blend(idleFill, cs::accent, s);
        if (fill.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, cs::optionRadius, cs::optionRadius);
        }
        // Idle text goes from 60 % to 85 % white as the pointer comes over it.
        const QColor idleText = cs::whiteF(0.60 + 0.25 * h);
        const QColor text = ui::style::blend(idleText, ui::style::primaryText, s);
        const QColor icon = ui::style::blend(cs::whiteF(0.55), ui::style::white(255), s);
        const QFont f = optionFont(font(), s >= 0.5);
        p.setFont(f);
        // Measured in the weight being drawn, unlike optionWidth(), so the icon and label stay
        // centred in a cell sized for the heavier one.
        const QFontMetrics fm(f);
        int contentWidth = fm.horizontalAdvance(option.label);
        if (option.icon)
            contentWidth += cs::optionIconSize + cs::optionIconGap;
        double x = r.center().x() - contentWidth / 2.0;
        if (option.icon) {
            ui::IconSet::paint(p, *option.icon,
                QRectF(x, r.center().y() - cs::optionIconSize / 2.0, cs::optionIconSize,
                    cs::optionIconSize),
                icon);
            x += cs::optionIconSize + cs::optionIconGap;
        }
        p.setPen(text);
        p.drawText(QRectF(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
            option.label);
    }
}

} // namespace navro
