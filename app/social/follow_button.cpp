/*
 * Sizes and paints a follow button in three looks and turns clicks and keys into taps. The follow
 * state lives in the FollowToggle the button creates: its stateChanged signal runs refresh, which
 * renews cursor, enabled state, accessible name and size and asks for a repaint. Input runs the
 * other way: a left click or an activation key ends in startTap, which gives the toggle a message
 * sink and then starts its toggle task. sizeHint and the paint methods work out the same widths
 * separately, so a changed gap or font belongs in both.
 */
#include "app/social/follow_button.h"

#include "app/core/common/detached.h"
#include "app/social/social_style.h"
#include "app/ui/icon_set.h"
#include "app/ui/navigator.h"
#include "app/ui/style.h"
#include "app/ui/toast_service.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro {

namespace st = social::style;

namespace {

QColor followingText()
{
    return ui::style::whiteF(st::followingTextOpacity);
}

} // namespace

// m_variant is worked out from m_options after the move, which holds because m_options is declared
// before it in the class. An explicit variant wins over the compact flag: variant text with
// compact true gives text.
FollowButton::FollowButton(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_variant(m_options.variant.value_or(
          m_options.compact ? FollowButtonVariant::compact : FollowButtonVariant::filled))
{
    FollowToggle::Options toggle;
    toggle.userId = m_options.userId;
    toggle.initialFollowing = m_options.initialFollowing;
    toggle.onChanged = m_options.onChanged;
    toggle.confirm = m_options.confirm;
    toggle.session = m_options.session;
    // The toggle is a child of the button and must exist before the first refresh, since label,
    // labelFont and sizeHint all read the state from it.
    m_toggle = new FollowToggle(std::move(toggle), this);
    connect(m_toggle, &FollowToggle::stateChanged, this, &FollowButton::refresh);
    setAttribute(Qt::WA_Hover);
    // Tab reaches the button but a click does not focus it, so a mouse press leaves no focus ring
    // behind.
    setFocusPolicy(Qt::TabFocus);
    refresh();
}

void FollowButton::startTap()
{
    // The tap's messages go through the page navigator that holds the button when it is
    // pressed: it stays when the page rebuilds the button or closes meanwhile.
    QPointer<QWidget> context = ui::Navigator::of(this);
    // Outside a navigator the button itself carries the messages, and they are dropped once it is
    // gone.
    if (!context)
        context = this;
    // The sink captures the guarded context and not the button, so it can be called after the
    // button is destroyed. It is set before toggle starts, so the tap has it for its first
    // message.
    m_toggle->setToastSink([context](FollowToggle::ToastKind kind, const QString &message,
                               const std::optional<QString> &title) {
        if (!context)
            return;
        switch (kind) {
        case FollowToggle::ToastKind::success:
            ui::showSuccessToast(context, message, title);
            break;
        case FollowToggle::ToastKind::info:
            ui::showInfoToast(context, message, title);
            break;
        case FollowToggle::ToastKind::warning:
            ui::showWarningToast(context, message, title);
            break;
        case FollowToggle::ToastKind::error:
            ui::showErrorToast(context, message, title);
            break;
        }
    });
    detached(m_toggle->toggle());
}

QString FollowButton::label() const
{
    const std::optional<bool> f = m_toggle->following();
    if (!f)
        return {};
    return *f ? QStringLiteral("Following") : QStringLiteral("Follow");
}

// Measuring and drawing of the label both take this font. In the text look it depends on the
// state, so a flip changes the size and weight as well as the word.
QFont FollowButton::labelFont() const
{
    QFont f = font();
    switch (m_variant) {
    case FollowButtonVariant::compact:
        f.setPixelSize(qRound(st::compactFollowFontPx));
        f.setWeight(QFont::DemiBold);
        break;
    case FollowButtonVariant::filled:
        f.setPixelSize(qRound(st::filledFollowFontPx));
        f.setWeight(QFont::DemiBold);
        break;
    case FollowButtonVariant::text:
        // An unknown state takes the "Follow" font here, but the text look draws nothing then.
        if (m_toggle->following().value_or(false)) {
            f.setPixelSize(qRound(st::textFollowFontPx));
            f.setWeight(QFont::DemiBold);
        } else {
            f.setPixelSize(qRound(st::textFollowActionFontPx));
            f.setWeight(QFont::Bold);
            f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
        }
        break;
    }
    return f;
}

// Adds up what the paint methods lay side by side. A filled button with a label 60 wide gets 60 +
// filledFollowIconPx + 6, then the padding twice and 2 more. The width and height options replace
// the computed values, except for the text look in the unknown state, which takes no room at all.
QSize FollowButton::sizeHint() const
{
    const std::optional<bool> f = m_toggle->following();
    if (m_variant == FollowButtonVariant::text) {
        if (!f)
            return {0, 0};
        QFont prefixFont = font();
        prefixFont.setPixelSize(qRound(st::textFollowFontPx));
        int w = m_options.prefix.isEmpty()
            ? 0
            : QFontMetrics(prefixFont).horizontalAdvance(m_options.prefix);
        if (*f)
            w += st::textFollowCheckPx + 3;
        w += QFontMetrics(labelFont()).horizontalAdvance(label()) + 2;
        return {m_options.width.value_or(w), m_options.height.value_or(20)};
    }
    const bool compact = m_variant == FollowButtonVariant::compact;
    const int h
        = m_options.height.value_or(compact ? st::compactFollowHeight : st::filledFollowHeight);
    const int padding = compact ? st::compactFollowPadding : st::filledFollowPadding;
    int content = 0;
    if (!f) {
        // The widths of the grey bars that paintBox draws while the state is unknown, so the two
        // places must change together.
        content = compact ? 38 : 58;
    } else {
        content = QFontMetrics(labelFont()).horizontalAdvance(label());
        if (!compact)
            content += st::filledFollowIconPx + 6;
    }
    return {m_options.width.value_or(content + 2 * padding + 2), h};
}

// Renews all that depends on the follow state. The size is fixed again on each call because the
// label grows from "Follow" to "Following" and the text look goes from nothing to its full width.
void FollowButton::refresh()
{
    const bool known = m_toggle->following().has_value();
    setCursor(known ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A disabled widget gets no clicks or keys, so the boxed looks cannot be tapped before the
    // state is known. The text look stays enabled, but its computed size is then zero.
    setEnabled(known || m_variant == FollowButtonVariant::text);
    setAccessibleName(label());
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

void FollowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_variant == FollowButtonVariant::text)
        paintText(p);
    else
        paintBox(p);
}

// Draws prefix, check and label from left to right, moving x on by the widths that sizeHint added
// up. Hovering brightens the check and the label, while the prefix keeps its colour.
void FollowButton::paintText(QPainter &p)
{
    const std::optional<bool> f = m_toggle->following();
    if (!f)
        return;
    qreal x = 0;
    const QRectF r = rect();
    if (!m_options.prefix.isEmpty()) {
        QFont prefixFont = font();
        prefixFont.setPixelSize(qRound(st::textFollowFontPx));
        p.setFont(prefixFont);
        p.setPen(ui::style::whiteF(st::followPrefixOpacity));
        const int w = QFontMetrics(prefixFont).horizontalAdvance(m_options.prefix);
        p.drawText(QRectF(x, 0, w, r.height()), Qt::AlignVCenter | Qt::AlignLeft, m_options.prefix);
        x += w;
    }
    const QFont f2 = labelFont();
    p.setFont(f2);
    QColor colour = *f ? followingText() : st::followViolet;
    if (m_hovered)
        colour = colour.lighter(115);
    if (*f) {
        ui::IconSet::paint(p, QStringLiteral("check"),
            QRectF(x, (r.height() - st::textFollowCheckPx) / 2, st::textFollowCheckPx,
                st::textFollowCheckPx),
            colour);
        x += st::textFollowCheckPx + 3;
    }
    p.setPen(colour);
    p.drawText(QRectF(x, 0, r.width() - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft, label());
}

void FollowButton::paintBox(QPainter &p)
{
    const bool compact = m_variant == FollowButtonVariant::compact;
    const qreal radius = compact ? st::compactFollowRadius : st::filledFollowRadius;
    // Half a pixel in on each side puts the one pixel border on whole pixels: a button 100 wide
    // gets a box from 0.5 to 99.5, and its border is not cut at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const std::optional<bool> f = m_toggle->following();
    // The placeholder has no label, icon or focus ring, so it returns before those are drawn.
    if (!f) {
        p.setPen(QPen(ui::style::whiteF(st::followingBorderOpacity), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, radius, radius);
        const QSizeF bar = compact ? QSizeF(38, 8) : QSizeF(58, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::style::whiteF(st::followPlaceholderOpacity));
        p.drawRoundedRect(
            QRectF(box.center() - QPointF(bar.width() / 2, bar.height() / 2), bar), 4, 4);
        return;
    }
    QColor text;
    if (*f) {
        p.setPen(QPen(ui::style::whiteF(st::followingBorderOpacity), 1));
        // The outlined look reacts to hovering only; a press changes nothing in it.
        p.setBrush(m_hovered ? ui::style::whiteF(0.05) : QColor(Qt::transparent));
        text = followingText();
    } else {
        p.setPen(Qt::NoPen);
        QColor fill = st::followViolet;
        // Tested before hovering, because a button under the mouse is usually both and the press
        // has to show.
        if (m_pressed)
            fill = fill.darker(112);
        else if (m_hovered)
            fill = fill.lighter(110);
        p.setBrush(fill);
        text = ui::style::primaryText;
    }
    p.drawRoundedRect(box, radius, radius);
    if (hasFocus()) {
        p.setPen(QPen(ui::style::accentLight, ui::style::focusRingWidth));
        p.setBrush(Qt::NoBrush);
        // The ring lies one pixel inside the box with a radius one smaller, so its corners run
        // parallel to those of the box.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    const QFont font = labelFont();
    const QString text2 = label();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text2);
    qreal contentWidth = textWidth;
    if (!compact)
        contentWidth += st::filledFollowIconPx + 6;
    // Icon, gap and label are centred as one block: in a compact box centred at 50, a label 40
    // wide starts at 30.
    qreal x = box.center().x() - contentWidth / 2;
    if (!compact) {
        const QRectF iconBox(x, box.center().y() - st::filledFollowIconPx / 2.0,
            st::filledFollowIconPx, st::filledFollowIconPx);
        if (*f)
            ui::IconSet::paint(p, QStringLiteral("check"), iconBox, text);
        else
            ui::IconSet::paint(p, QStringLiteral("person_add"), iconBox, text);
        x += st::filledFollowIconPx + 6;
    }
    p.setFont(font);
    p.setPen(text);
    p.drawText(
        QRectF(x, box.top(), textWidth + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text2);
}

void FollowButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void FollowButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    // The press is forgotten too, so a release that arrives after the mouse has left starts no
    // tap.
    m_pressed = false;
    update();
}

void FollowButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    // Accepted for every mouse button, which keeps the press from a parent that reacts to clicks,
    // such as a list row that opens a profile.
    event->accept();
}

void FollowButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is copied before it is cleared, so the pressed look ends even when the release
    // turns out not to count as a click.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    event->accept();
    // A click needs a press that began here and a left release inside the button; dragging off
    // before letting go cancels it.
    if (wasPressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        startTap();
}

void FollowButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        startTap();
        return;
    }
    // Other keys go to the base class, which ignores them so that they travel on to the parent.
    // The activation keys stop here and do not also trigger the parent.
    QWidget::keyPressEvent(event);
}

} // namespace navro
