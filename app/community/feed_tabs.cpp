/*
 * Draws a row of options and turns mouse and keyboard input into calls of one callback. Taps and
 * the handled keys end in choose(), which moves the focus mark and reports the index but leaves
 * m_selected alone; the accent fill moves when setSelected() is called. Painting and hit testing
 * share optionRect(), so the drawn option is also the area that reacts. Each option has a
 * selection tween and a hover tween at its own index; they repaint the control as they run, and
 * paintEvent() reads their values.
 */
#include "app/community/feed_tabs.h"

#include "app/community/community_style.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/tween.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace navro::community {

namespace cs = community::style;

namespace {

constexpr int padding = 3;
constexpr int optionRadius = 7;
constexpr int optionPaddingX = 14;
constexpr int iconSize = 15;
constexpr int iconGap = 7;
const QColor frameFill {0x0F, 0x10, 0x15};

QFont optionFont(const QFont &base, bool selected)
{
    QFont f = base;
    f.setPixelSize(qRound(ui::style::textSmallPlus));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    f.setWeight(selected ? QFont::DemiBold : QFont::Medium);
    return f;
}

} // namespace

FeedTabs::FeedTabs(
    QList<Option> options, int selected, std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selected(selected)
    , m_onSelect(std::move(onSelect))
    , m_focusIndex(selected)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (int i = 0; i < m_options.size(); ++i) {
        // The selected option starts at 1.0, so the first paint shows it filled without a fade.
        m_selectedTweens.append(new ui::Tween(i == m_selected ? 1.0 : 0.0, ui::style::motionFastMs,
            ui::easeInOut(), this, [this] { update(); }));
        m_hoverTweens.append(new ui::Tween(
            0.0, ui::style::motionFastMs, ui::easeInOut(), this, [this] { update(); }));
    }
}

void FeedTabs::setSelected(int index)
{
    if (index == m_selected)
        return;
    m_selected = index;
    // The next arrow key then counts from the new selection.
    m_focusIndex = index;
    for (int i = 0; i < m_options.size(); ++i)
        m_selectedTweens[i]->animateTo(i == m_selected ? 1.0 : 0.0);
    update();
}

int FeedTabs::optionWidth(int index) const
{
    // Measured in the selected, heavier weight whatever the state, so the neighbours do not shift
    // when the selection moves. A 40 px label with a glyph needs 28 + 40 + 22 = 90.
    const QFontMetrics fm(optionFont(font(), true));
    int width = 2 * optionPaddingX + fm.horizontalAdvance(m_options[index].label);
    if (m_options[index].glyph)
        width += iconSize + iconGap;
    return width;
}

QRect FeedTabs::optionRect(int index) const
{
    // Options touch without a gap: after a first one of 90, the second starts at 3 + 90 = 93. The
    // index has to be valid, as optionWidth() does not check it.
    int x = padding;
    for (int i = 0; i < index; ++i)
        x += optionWidth(i);
    return QRect(x, padding, optionWidth(index), height() - 2 * padding);
}

QSize FeedTabs::sizeHint() const
{
    int width = 2 * padding;
    for (int i = 0; i < m_options.size(); ++i)
        width += optionWidth(i);
    return QSize(width, QFontMetrics(optionFont(font(), true)).height() + 16 + 2 * padding);
}

int FeedTabs::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (optionRect(i).contains(pos))
            return i;
    return -1;
}

void FeedTabs::setHovered(int index)
{
    if (index == m_hovered)
        return;
    // -1 stands for no option and has no tween, hence the check before and after the change.
    if (m_hovered >= 0)
        m_hoverTweens[m_hovered]->animateTo(0.0);
    m_hovered = index;
    if (m_hovered >= 0)
        m_hoverTweens[m_hovered]->animateTo(1.0);
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FeedTabs::choose(int index)
{
    // Also drops the -1 that indexAt() gives for a release on the frame or outside the control.
    if (index < 0 || index >= m_options.size())
        return;
    m_focusIndex = index;
    update();
    // Runs for the option that is already selected too, so the receiver has to accept repeats.
    if (m_onSelect)
        m_onSelect(index);
}

void FeedTabs::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(indexAt(event->position().toPoint()));
}

void FeedTabs::leaveEvent(QEvent *)
{
    setHovered(-1);
}

void FeedTabs::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        choose(indexAt(event->position().toPoint()));
}

void FeedTabs::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        choose(qMax(0, m_focusIndex - 1));
        return;
    case Qt::Key_Right:
        // Stops at the end instead of wrapping: with three options and the mark on 2, Right calls
        // choose(2) again.
        choose(qMin(int(m_options.size()) - 1, m_focusIndex + 1));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_focusIndex);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void FeedTabs::focusInEvent(QFocusEvent *event)
{
    // The mark can be on an option that did not become the selected one; a new focus starts from
    // the selection again.
    m_focusIndex = m_selected;
    QWidget::focusInEvent(event);
    update();
}

void FeedTabs::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void FeedTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so that the 1 px border covers whole pixels and is not cut at the widget's
    // edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(cs::white(20), 1.0));
    p.setBrush(frameFill);
    p.drawRoundedRect(frame, ui::style::radiusControl, ui::style::radiusControl);
    for (int i = 0; i < m_options.size(); ++i) {
        const Option &option = m_options[i];
        const QRectF r = optionRect(i);
        const double s = m_selectedTweens[i]->value();
        const double h = m_hoverTweens[i]->value();
        const QColor fill = cs::blend(cs::whiteF(0.06 * h), cs::accent, s);
        if (fill.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(r, optionRadius, optionRadius);
        }
        if (hasFocus() && i == m_focusIndex) {
            p.setPen(QPen(ui::style::accentLight, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), optionRadius, optionRadius);
        }
        const QColor text = cs::blend(cs::whiteF(0.60 + 0.25 * h), ui::style::primaryText, s);
        const QColor glyph = cs::blend(cs::whiteF(0.55), ui::style::white(255), s);
        // A font weight cannot fade here, so it switches halfway. The text is measured again in
        // this font because its width can differ from the one optionWidth() reserved.
        const QFont f = optionFont(font(), s >= 0.5);
        p.setFont(f);
        const QFontMetrics fm(f);
        int contentWidth = fm.horizontalAdvance(option.label);
        if (option.glyph)
            contentWidth += iconSize + iconGap;
        // For an option of 90 at x = 3 with content of 62, this gives 48 - 31 = 17, the option's
        // left edge plus its padding of 14.
        double x = r.center().x() - contentWidth / 2.0;
        if (option.glyph) {
            // The glyph callback may leave another pen, brush or transform behind; the label must
            // not inherit it.
            p.save();
            option.glyph(p, QRectF(x, r.center().y() - iconSize / 2.0, iconSize, iconSize), glyph);
            p.restore();
            x += iconSize + iconGap;
        }
        p.setPen(text);
        p.drawText(QRectF(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
            option.label);
    }
}

} // namespace navro::community
