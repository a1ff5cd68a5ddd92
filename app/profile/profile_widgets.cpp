/*
 * Builds the small widgets that pages are put together from: labels, cards, buttons, progress
 * bars, spinners and headings. The classes in the unnamed namespace are handed out as QWidget or
 * QLabel, so later text changes go through setElidedText() and setHeaderTexts(), which find the
 * real type again. Both kinds of button are plain QWidgets that paint themselves and handle mouse,
 * keyboard and hover. ProfileButton draws its action, busy flag and enabled state together in
 * isActive(), which decides its look, cursor, focus policy and whether a press counts.
 */
#include "app/profile/profile_widgets.h"

#include "app/core/common/bidi_isolation.h"
#include "app/social/page_header_bar.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/plain_tool_tip.h"
#include "app/ui/style.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace navro::profile {

namespace cs = ui::style;

namespace {

// Starts from the application's default font, so the family follows the application and only size
// and weight are set. QFont ignores a pixel size of zero or less.
QFont fontOf(int px, int weight)
{
    QFont font;
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// A label that elides its whole text to the width it is given.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        // Keeps markup in the text literal; the default format would guess and could render it as
        // rich text.
        setTextFormat(Qt::PlainText);
        setMinimumWidth(10);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        setToolTip(ui::plainToolTip(text));
        refresh();
    }

    // Measures the whole text, not the shortened one on display. Otherwise a label that was once
    // cut would ask only for its cut width and would not grow back when room appears. The 2 px are
    // slack against rounding.
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
    }
    // Lets a layout squeeze the label far below its text width, which is what makes eliding
    // happen.
    QSize minimumSizeHint() const override { return {10, QLabel::sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // The cut depends on the width, so it is made again for each new size. The size hint does
        // not depend on the cut, so this does not feed back into the layout's wishes.
        QLabel::resizeEvent(event);
        refresh();
    }

public:
    void setFullText(const QString &text)
    {
        m_full = text;
        setToolTip(ui::plainToolTip(text));
        // The size hint follows m_full, so the layout has to ask for it again.
        updateGeometry();
        refresh();
    }

private:
    void refresh()
    {
        // Elides the raw text first and isolates the result, so the cut cannot remove anything the
        // isolation adds. The width is taken as at least 10, matching the minimum.
        setText(
            bidiIsolated(fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(10, width()))));
    }
    QString m_full;
};

// A rounded background panel without a layout of its own; whoever creates it adds the layout and
// the children.
class CardFrame : public QWidget
{
public:
    CardFrame(QWidget *parent, int radius, bool highlighted)
        : QWidget(parent)
        , m_radius(radius)
        , m_highlighted(highlighted)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_highlighted ? cs::withAlphaF(cs::accent, 0.10) : cs::cardFill;
        const QColor border
            = m_highlighted ? cs::withAlphaF(cs::accent, 0.45) : cs::white(cs::panelBorderAlpha);
        p.setPen(QPen(border, 1.0));
        p.setBrush(fill);
        // A 1 px pen is centred on the path. Moving the path in by half a pixel keeps the whole
        // stroke inside the widget and on full pixels; without it the outer half would be clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    int m_radius;
    bool m_highlighted;
};

// A square button that shows just an icon. The tooltip doubles as the accessible name, since there
// is no text for a screen reader to read. An empty action is allowed: the button then still shows
// hover and focus but does nothing.
class IconButton : public QWidget
{
public:
    IconButton(QString icon, const QString &tooltip, std::function<void()> onPress, int size,
        int iconSize, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_onPress(std::move(onPress))
        , m_iconSize(iconSize)
    {
        setFixedSize(size, size);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cs::white(m_hovered ? 40 : 20), 1.0));
        p.setBrush(cs::white(m_hovered ? 18 : 8));
        p.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cs::radiusCard, cs::radiusCard);
        // Centres the icon: a 36 px button with an 18 px icon gets an inset of 9 on each side.
        const double inset = (width() - m_iconSize) / 2.0;
        ui::IconSet::paint(p, m_icon, QRectF(inset, inset, m_iconSize, m_iconSize),
            isEnabled() ? cs::iconGrey : cs::whiteF(0.25));
        if (hasFocus()) {
            p.setPen(QPen(cs::accentLight, cs::focusRingWidth));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(
                QRectF(rect()).adjusted(1, 1, -1, -1), cs::radiusCard - 1, cs::radiusCard - 1);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_onPress
            && isEnabled()) {
            m_onPress();
            return;
        }
        // The base class ignores keys it does not handle, so they travel on to the parent, for
        // example Escape.
        QWidget::keyPressEvent(event);
    }
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release and only inside the button, so a user can still cancel by dragging off
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onPress && isEnabled())
            m_onPress();
    }

private:
    QString m_icon;
    std::function<void()> m_onPress;
    int m_iconSize;
    bool m_hovered = false;
};

// A rounded track with a filled part. Progress is a fraction, clamped to 0 to 1, so 1.4 draws a
// full bar; it is fixed at construction, and a new value needs a new widget.
class ProgressBar : public QWidget
{
public:
    ProgressBar(double progress, const QColor &colour, int height, QWidget *parent)
        : QWidget(parent)
        , m_progress(std::clamp(progress, 0.0, 1.0))
        , m_colour(colour)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const double r = height() / 2.0;
        p.setBrush(cs::white(20));
        p.drawRoundedRect(QRectF(rect()), r, r);
        // The filled part is at least as wide as it is high, so its round ends keep their shape.
        // On a track of 200 x 6, progress 0.01 draws 6 px instead of 2, and 0.5 draws 100. Zero
        // draws no fill at all.
        if (m_progress > 0) {
            p.setBrush(m_colour);
            p.drawRoundedRect(
                QRectF(0, 0, std::max(height() * 1.0, width() * m_progress), height()), r, r);
        }
    }

private:
    double m_progress;
    QColor m_colour;
};

} // namespace

ProfileButton::ProfileButton(const QString &text, std::optional<QString> icon, bool filled,
    std::function<void()> onPress, QWidget *parent, int height)
    : QWidget(parent)
    , m_text(text)
    , m_icon(icon)
    , m_filled(filled)
    , m_onPress(std::move(onPress))
{
    setFixedHeight(height);
    setAccessibleName(text);
    setFont(fontOf(13, 600));
    // Has to follow setFont(), because the hint measures the text with the current font. The
    // minimum keeps a layout from squeezing the button below its text.
    setMinimumWidth(sizeHint().width());
    m_spinner = new ui::LoadingSpinner(18, ui::style::white(255), 2.0, this);
    m_spinner->hide();
    refreshInteraction();
}

QSize ProfileButton::sizeHint() const
{
    // Text, then 15 px icon and 8 px gap if there is an icon, then 32 px of side padding: a 60 px
    // text gives 115 with an icon and 92 without. paintEvent() uses the same 15 and 8, so change
    // them together. The busy state plays no part, so turning busy does not shift the layout.
    return {fontMetrics().horizontalAdvance(m_text) + (m_icon ? 15 + 8 : 0) + 32, height()};
}

// An empty function is valid and makes the button inactive until another is set.
void ProfileButton::setOnPress(std::function<void()> onPress)
{
    m_onPress = std::move(onPress);
    refreshInteraction();
}

void ProfileButton::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    m_spinner->setVisible(busy);
    // Centred here as well as in resizeEvent(), so the spinner is in place even if no resize
    // follows.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    refreshInteraction();
}

// Mouse, keyboard and painting all ask this one test. It also guarantees that m_onPress is set
// before it is called; calling an empty std::function would throw.
bool ProfileButton::isActive() const
{
    return isEnabled() && bool(m_onPress) && !m_busy;
}

// Has to run after each change to something isActive() reads; otherwise the cursor, the Tab order
// and the colours keep showing the former state.
void ProfileButton::refreshInteraction()
{
    const bool active = isActive();
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(active ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void ProfileButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt also sends this event when a parent is enabled or disabled, so the button follows its
    // surroundings without a call of its own.
    if (event->type() == QEvent::EnabledChange)
        refreshInteraction();
}

void ProfileButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void ProfileButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A button that cannot be pressed (no action, disabled, or busy) is drawn faint.
    const bool active = isActive();
    // m_hovered only tracks the pointer and stays true while the button is busy or disabled.
    // Combining it here hides the hover look meanwhile and brings it back by itself when the
    // button is active again.
    const bool hovered = m_hovered && active;
    QColor text = ui::style::primaryText;
    if (m_filled) {
        p.setPen(Qt::NoPen);
        // A busy button keeps 60 % of the accent colour, so it looks at work, while one without an
        // action or disabled drops to 35 % and also gets dimmer text.
        QColor fill = cs::accent;
        if (!active)
            fill = cs::withAlphaF(cs::accent, m_busy ? 0.6 : 0.35);
        else if (hovered)
            fill = fill.lighter(110);
        p.setBrush(fill);
        if (!active && !m_busy)
            text = cs::whiteF(0.55);
    } else {
        p.setPen(QPen(cs::white(hovered ? 60 : (active ? 36 : 18)), 1.0));
        p.setBrush(hovered ? cs::white(10) : Qt::transparent);
        text = cs::whiteF(active ? 0.85 : 0.35);
    }
    p.drawRoundedRect(box, cs::radiusControl, cs::radiusControl);
    if (hasFocus()) {
        p.setPen(QPen(cs::accentLight, cs::focusRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(
            box.adjusted(1.5, 1.5, -1.5, -1.5), cs::radiusControl - 1.5, cs::radiusControl - 1.5);
    }
    // Text and icon are left out while busy because the spinner, a child widget painted over this
    // one, takes the middle.
    if (m_busy)
        return;
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    const int total = textWidth + (m_icon ? 15 + 8 : 0);
    // Icon and text are centred as one block. At width 200 with a 60 px text and an icon, the
    // block is 83 wide, the icon starts at 58 and the text at 81.
    int x = (width() - total) / 2;
    if (m_icon) {
        ui::IconSet::paint(p, *m_icon, QRectF(x, (height() - 15) / 2.0, 15, 15), text);
        x += 15 + 8;
    }
    p.setPen(text);
    // drawText() clips to its rectangle; the 2 extra pixels keep the last glyph whole when its ink
    // passes the measured advance.
    p.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

void ProfileButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void ProfileButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void ProfileButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && isActive())
        m_onPress();
}

void ProfileButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // While inactive, these keys fall through to the base class and so can reach the parent.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && isActive()) {
        m_onPress();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The colour goes into the palette's WindowText role, which QLabel draws its text with, so no
// style sheet is involved. The label does not shorten its text; elidedLabel() is for places where
// the width may run out.
QLabel *ProfileWidgets::label(
    const QString &text, int px, const QColor &colour, int weight, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(bidiIsolated(text));
    l->setFont(fontOf(px, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

// Change the text of this label through setElidedText(). A direct setText() would be overwritten
// at the next resize, when the label elides its stored full text again.
QLabel *ProfileWidgets::elidedLabel(
    const QString &text, int px, const QColor &colour, int weight, QWidget *parent)
{
    auto *l = new ElidedLabel(text, parent);
    l->setFont(fontOf(px, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    return l;
}

QLabel *ProfileWidgets::label(const QString &text, const ui::TextStyle &style, QWidget *parent)
{
    // Font sizes here are whole pixels, so a fractional style size is rounded: 12.5 becomes 13.
    return label(text, qRound(style.size), style.colour, int(style.weight), parent);
}

QLabel *ProfileWidgets::elidedLabel(
    const QString &text, const ui::TextStyle &style, QWidget *parent)
{
    return elidedLabel(text, qRound(style.size), style.colour, int(style.weight), parent);
}

QLabel *ProfileWidgets::icon(QString icon, int size, const QColor &colour, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // The colour is baked into the pixmap, so a different colour needs a new pixmap.
    l->setPixmap(ui::IconSet::pixmap(icon, size, colour));
    l->setFixedSize(size, size);
    return l;
}

QWidget *ProfileWidgets::pageHeader(
    const QString &title, const QString &subtitle, std::function<void()> onRefresh, QWidget *parent)
{
    QList<QWidget *> actions;
    // An empty onRefresh leaves the header without the button. With one, the object name lets
    // findChild() locate it.
    if (onRefresh) {
        auto *refresh = iconButton(
            QStringLiteral("refresh"), QStringLiteral("Refresh"), std::move(onRefresh));
        refresh->setObjectName(QStringLiteral("refresh"));
        actions.append(refresh);
    }
    return new PageHeaderBar(title, subtitle, actions, parent);
}

void ProfileWidgets::setHeaderTexts(QWidget *header, const QString &title, const QString &subtitle)
{
    // pageHeader() returns a bare QWidget, so the type is recovered here. A null pointer or
    // another kind of widget is left alone.
    if (auto *bar = qobject_cast<PageHeaderBar *>(header)) {
        bar->setTitle(title);
        bar->setSubtitle(subtitle);
    }
}

QWidget *ProfileWidgets::iconButton(QString icon, const QString &tooltip,
    std::function<void()> onPress, QWidget *parent, int size, int iconSize)
{
    return new IconButton(icon, tooltip, std::move(onPress), size, iconSize, parent);
}

QWidget *ProfileWidgets::spinner(int size, QWidget *parent)
{
    // The box may be stretched by a layout while the spinner keeps its size and stays in the
    // centre.
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ui::LoadingSpinner(size, cs::accent, 2.5, box), 0, Qt::AlignCenter);
    return box;
}

QWidget *ProfileWidgets::card(QWidget *parent, int radius, bool highlighted)
{
    return new CardFrame(parent, radius, highlighted);
}

ProfileButton *ProfileWidgets::button(const QString &text, std::optional<QString> icon, bool filled,
    std::function<void()> onPress, QWidget *parent, int height)
{
    return new ProfileButton(text, icon, filled, std::move(onPress), parent, height);
}

void ProfileWidgets::setElidedText(QLabel *label, const QString &text)
{
    // ElidedLabel has no Q_OBJECT macro, so qobject_cast cannot identify it and dynamic_cast is
    // needed. An ordinary label simply gets the text, and null does nothing.
    if (auto *elided = dynamic_cast<ElidedLabel *>(label))
        elided->setFullText(text);
    else if (label)
        label->setText(text);
}

QWidget *ProfileWidgets::progressBar(
    double progress, const QColor &colour, int height, QWidget *parent)
{
    return new ProgressBar(progress, colour, height, parent);
}

QWidget *ProfileWidgets::sectionHeading(
    const QString &title, const QString &trailing, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label(title, cs::textTitle, ui::style::primaryText, 700, box));
    // The stretch takes the spare width, so the title stays at the left edge and the trailing text
    // at the right.
    row->addStretch();
    if (!trailing.isEmpty())
        row->addWidget(label(trailing, cs::textSmall, cs::whiteF(0.5), 400, box));
    return box;
}

} // namespace navro::profile
