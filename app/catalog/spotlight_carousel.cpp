/*
 * Shows a looping banner in which all slide images are placed around one animated position, under
 * scrims, an info block, arrows and dots. The arrows, the dots and the timer all go through
 * moveBy, which replaces the position tween, sets m_index at once and refills the info block,
 * while layoutSlides follows the tween's value. During a move m_index is therefore the slide being
 * headed for, and position() is where the pictures are. The timer needs more than one slide and
 * rests while the pointer is inside. A separate skeleton widget draws placeholders in a similar
 * arrangement.
 */
#include "app/catalog/spotlight_carousel.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/hero_action_button.h"
#include "app/catalog/primary_genre_label.h"
#include "app/catalog/shimmer_box.h"
#include "app/catalog/tween.h"
#include "app/ui/focus_ring.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace navro {

namespace cs = catalog::style;

// The slide indicators: the current one 22 wide in the accent colour, the others 6 wide in white
// at 25 %; 5 high, 3 apart on each side; width and colour move over the slide step.
class SpotlightDots : public QWidget
{
public:
    SpotlightDots(int count, std::function<void(int)> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        // One tween per dot, 1 for current and 0 for idle. The first starts at 1 because the
        // carousel opens on slide 0.
        for (int i = 0; i < count; ++i)
            m_widths.append(new Tween(i == 0 ? 1.0 : 0.0, cs::spotlightDotMs, easeOutCubic(), this,
                [this] { update(); }));
        // An idle dot takes 6 + 6 = 12 px and the current one 22 + 6 = 28, so the row needs 12 per
        // dot plus 16: 76 for five. The height leaves 4 px above and below the 5 px bar as extra
        // room for taps.
        setFixedSize(count * 12 + 16, 13);
        setCursor(Qt::PointingHandCursor);
    }
    void setCurrent(int index)
    {
        for (int i = 0; i < m_widths.size(); ++i)
            m_widths[i]->animateTo(i == index ? 1.0 : 0.0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        double x = 0;
        // x is the left edge of a dot's slot, including its gaps. With three dots and the first
        // current, the bars start at 3, 31 and 43.
        for (Tween *t : std::as_const(m_widths)) {
            const double v = t->value();
            const double w = 6 + 16 * v;
            QColor c = cs::accent;
            const QColor idle = cs::whiteF(0.25);
            // Mixes all four channels by the same value as the width: halfway, a dot is 14 wide
            // and its alpha is 0.625.
            c = QColor::fromRgbF(float(idle.redF() + (c.redF() - idle.redF()) * v),
                float(idle.greenF() + (c.greenF() - idle.greenF()) * v),
                float(idle.blueF() + (c.blueF() - idle.blueF()) * v),
                float(idle.alphaF() + (1.0 - idle.alphaF()) * v));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(QRectF(x + 3, 4, w, 5), 2.5, 2.5);
            x += w + 6;
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!rect().contains(event->position().toPoint()))
            return;
        double x = 0;
        for (int i = 0; i < m_widths.size(); ++i) {
            // The same slot widths as in paintEvent, read from the running tweens, so a tap during
            // the animation hits the dot drawn there. The two have to change together. The gaps
            // belong to the slots, which leaves no dead space between dots.
            const double w = 6 + 16 * m_widths[i]->value() + 6;
            if (event->position().x() >= x && event->position().x() < x + w) {
                m_onTap(i);
                return;
            }
            x += w;
        }
    }

private:
    std::function<void(int)> m_onTap;
    QList<Tween *> m_widths;
};

namespace {

// The two scrims over the slides, from the left and from the bottom, in the page colour.
class SpotlightScrim : public QWidget
{
public:
    explicit SpotlightScrim(QWidget *parent)
        : QWidget(parent)
    {
        // Lets clicks through to the carousel, which opens the slide.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor bg = cs::pageBackground;
        QLinearGradient left(0, 0, width(), 0);
        left.setColorAt(0.0, bg);
        left.setColorAt(0.42, ui::style::withAlphaF(bg, 0.95));
        left.setColorAt(0.70, ui::style::withAlphaF(bg, 0.40));
        left.setColorAt(1.0, ui::style::withAlphaF(bg, 0.0));
        p.fillRect(rect(), left);
        // Starts at the bottom edge and runs upwards: in a widget 400 high, the stop at 0.35 lies
        // at y = 260. It is painted over the first gradient, so the two darken each other where
        // they overlap.
        QLinearGradient bottom(0, height(), 0, 0);
        bottom.setColorAt(0.0, bg);
        bottom.setColorAt(0.35, ui::style::withAlphaF(bg, 0.85));
        bottom.setColorAt(0.75, ui::style::withAlphaF(bg, 0.20));
        bottom.setColorAt(1.0, ui::style::withAlphaF(bg, 0.0));
        p.fillRect(rect(), bottom);
    }
};

// A chip of the info block.
QLabel *chip(const QString &text, bool accent)
{
    // Created without a parent; the row it is added to gives it one. Plain text keeps markup in a
    // title's data from being interpreted.
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    // The four-argument arg() fills %1 to %4 first, then the two single calls fill the lowest
    // numbers left, %5 and %6. A new placeholder has to respect that order.
    const QString look = QStringLiteral("color: %1; background: %2; border: 1px solid %3; "
                                        "border-radius: %5px; padding: 3px 8px; font-size: %6px; "
                                        "font-weight: %4;");
    label->setStyleSheet(
        (accent ? look.arg(ui::style::css(cs::editionBadgeText),
             ui::style::css(ui::style::withAlphaF(cs::accent, 0.22)),
             ui::style::css(ui::style::withAlphaF(cs::accent, 0.5)), QStringLiteral("700"))
                : look.arg(ui::style::css(cs::whiteF(0.85)), ui::style::css(cs::whiteF(0.08)),
                    ui::style::css(cs::whiteF(0.12)), QStringLiteral("600")))
            .arg(ui::style::radiusBadge)
            .arg(ui::style::textCaption));
    return label;
}

// A round 38 px arrow button.
class ArrowButton : public QWidget
{
public:
    ArrowButton(QString icon, const QString &tip, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_onTap(std::move(onTap))
    {
        setFixedSize(38, 38);
        setToolTip(tip);
        setAccessibleName(tip);
        setCursor(Qt::PointingHandCursor);
        // A Tab stop with the kit's ring (a click leaves the focus where it was); Enter and Space
        // press it. Its own keys only: the arrows stay the cards' way between rows.
        setFocusPolicy(Qt::TabFocus);
        // 19 is half the side, matching the round shape.
        new ui::FocusRing(this, 19);
        // The copy keeps the function alive during the call even if the call deletes this button;
        // an empty function is skipped.
        ui::KeyActivation::attach(this, [this] {
            if (auto tap = m_onTap)
                tap();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cs::whiteF(0.14), 1.0));
        p.setBrush(ui::style::blackF(underMouse() ? 150.0 / 255.0 : 110.0 / 255.0));
        // The half pixel inset keeps the 1 px outline inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        ui::IconSet::paint(p, m_icon, QRectF(9, 9, 20, 20), cs::white(255));
    }
    // The fill depends on underMouse(), so entering and leaving each need a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    // The event stays accepted, as the base class is not called. The release therefore does not
    // travel on to the carousel, whose own handler would open the slide.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QString m_icon;
    std::function<void()> m_onTap;
};

} // namespace

int SpotlightCarousel::shortestStep(int from, int to, int count)
{
    if (count <= 0)
        return 0;
    // C++ keeps the sign of the dividend in %, hence the added count. With five slides, 4 to 0
    // gives 1, while 0 to 4 gives 4, which is more than half and becomes -1. With an even count
    // the exact half goes forwards: 0 to 2 of four is +2.
    int step = ((to - from) % count + count) % count;
    if (step > count / 2)
        step -= count;
    return step;
}

QString SpotlightCarousel::rankChipText(int index)
{
    return QStringLiteral("#") + QString::number(index + 1) + QStringLiteral(" SPOTLIGHT");
}

SpotlightCarousel::SpotlightCarousel(QList<ContentItem> featured, OpenAction open, QWidget *parent)
    : QWidget(parent)
    , m_slides(featured.mid(0, cs::spotlightMaxSlides))
    , m_open(std::move(open))
    , m_timer(new QTimer(this))
{
    setFixedHeight(cs::spotlightHeight);
    // One image per slide in the same order: layoutSlides uses a single index for both lists.
    for (const ContentItem &item : std::as_const(m_slides)) {
        ui::RoundedNetworkImage::Options options;
        options.cacheWidth = 2560;
        options.cacheHeight = 1440;
        auto *image = new ui::RoundedNetworkImage(item.cover.value_or(item.image), options, this);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_images.append(image);
    }
    m_scrim = new SpotlightScrim(this);

    m_info = new QWidget(this);
    auto *info = new QVBoxLayout(m_info);
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(14);
    m_chips = new QWidget(m_info);
    // The layout installs itself on m_chips; updateInfo empties and refills it for each slide.
    new QHBoxLayout(m_chips);
    m_chips->layout()->setContentsMargins(0, 0, 0, 0);
    m_chips->layout()->setSpacing(8);
    info->addWidget(m_chips);
    m_title = new QLabel(m_info);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(ui::text::spotlightTitle.font(m_title->font()));
    m_title->setStyleSheet(
        QStringLiteral("color: ") + ui::style::css(cs::white(255)) + QLatin1Char(';'));
    info->addWidget(m_title);
    m_overview = new QLabel(m_info);
    m_overview->setTextFormat(Qt::PlainText);
    m_overview->setWordWrap(true);
    QFont overviewFont = m_overview->font();
    overviewFont.setPixelSize(ui::style::textLarge);
    m_overview->setFont(overviewFont);
    m_overview->setStyleSheet(
        QStringLiteral("color: ") + ui::style::css(cs::whiteF(0.72)) + QLatin1Char(';'));
    info->addWidget(m_overview);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addWidget(new HeroActionButton(
        QStringLiteral("Watch Now"), QStringLiteral("play_arrow"), true,
        [this] {
            // With no slides m_index is still 0, so the check keeps the button from reading past
            // the end of the list.
            if (m_index < m_slides.size())
                m_open(m_slides[m_index]);
        },
        m_info));
    buttons->addWidget(new HeroActionButton(
        QStringLiteral("Details"), QStringLiteral("outlined/info"), false,
        [this] {
            if (m_index < m_slides.size())
                m_open(m_slides[m_index]);
        },
        m_info));
    buttons->addStretch(1);
    info->addLayout(buttons);

    m_previous = new ArrowButton(
        QStringLiteral("chevron_left"), QStringLiteral("Previous Spotlight"),
        [this] { previous(); }, this);
    m_next = new ArrowButton(
        QStringLiteral("chevron_right"), QStringLiteral("Next Spotlight"), [this] { next(); },
        this);
    m_dots = new SpotlightDots(
        int(m_slides.size()), [this](int i) { goTo(i); }, this);

    // Rests at slide 0. moveBy replaces this tween on each move, so no pointer to it may be kept
    // elsewhere.
    m_position
        = new Tween(0.0, cs::spotlightMoveMs, easeOutCubic(), this, [this] { layoutSlides(); });
    m_timer->setInterval(cs::spotlightAdvanceMs);
    connect(m_timer, &QTimer::timeout, this, [this] { advance(); });
    if (m_slides.size() > 1)
        m_timer->start();
    // Has to come last: it also runs the resize layout, which uses the scrim, the arrows, the dots
    // and the position tween.
    updateInfo();
}

void SpotlightCarousel::moveBy(int step, int durationMs, bool linear)
{
    if (m_slides.isEmpty() || step == 0)
        return;
    const int count = int(m_slides.size());
    // A move that starts while another runs starts where the slides are now, on its way to the
    // slide after the one the running move was heading for: nothing jumps. Both ends are shifted
    // by whole loops so that the target is a slide's own index (the slides wrap round the loop).
    double from = m_position->value();
    double target = m_position->target() + step;
    // Stepping on from 4 of five slides gives target 5 and loops 5, so the move runs from -1 to 0.
    // Stepping back from 0 gives target -1 and, by floor, loops -5: the move runs from 5 to 4.
    // Truncating instead would leave that target at -1.
    const double loops = std::floor(target / count) * count;
    from -= loops;
    target -= loops;
    // The curve is chosen per move: linear for arrows and dots, ease-out cubic for the timer.
    delete m_position;
    // The old value and target were read above, before the delete. A tween cannot be replaced from
    // within its own callback this way, so layoutSlides must not lead back here.
    m_position
        = new Tween(from, durationMs, linear ? QEasingCurve(QEasingCurve::Linear) : easeOutCubic(),
            this, [this] { layoutSlides(); });
    // Adding count handles steps below zero: 0 with step -1 becomes 4 of five.
    m_index = ((m_index + step) % count + count) % count;
    m_position->animateTo(target);
    updateInfo();
    // Sent as the move begins, not when the pictures arrive.
    emit indexChanged(m_index);
}

double SpotlightCarousel::position() const
{
    // Fractional during a move, and it may lie outside the slide indexes, such as -1 at the start
    // of a move from the last slide to the first.
    return m_position->value();
}

void SpotlightCarousel::next()
{
    moveBy(1, cs::spotlightStepMs, true);
    // Starting a running timer restarts it, so a manual step is followed by a full interval. While
    // the pointer is inside, the restart is left to leaveEvent.
    if (!m_paused && m_slides.size() > 1)
        m_timer->start();
}

void SpotlightCarousel::previous()
{
    moveBy(-1, cs::spotlightStepMs, true);
    if (!m_paused && m_slides.size() > 1)
        m_timer->start();
}

void SpotlightCarousel::goTo(int index)
{
    // Counts from m_index, the slide being headed for, just as moveBy adds the step to the running
    // target. Tapping the current dot gives step 0 and moves nothing.
    moveBy(shortestStep(m_index, index, int(m_slides.size())), cs::spotlightStepMs, true);
    if (!m_paused && m_slides.size() > 1)
        m_timer->start();
}

void SpotlightCarousel::advance()
{
    // The timer repeats by itself, so it needs no restart here.
    moveBy(1, cs::spotlightMoveMs, false);
}

void SpotlightCarousel::layoutSlides()
{
    const int count = int(m_slides.size());
    if (count == 0)
        return;
    const double position = m_position->value();
    for (int i = 0; i < count; ++i) {
        // The slide's offset from the position, taken round the loop to the nearest copy.
        double offset = i - position;
        // Halfway from slide 4 to slide 0 of five, the position is -0.5. Slide 4 has offset 4.5,
        // which becomes -0.5, and slide 0 has 0.5, so in a carousel 1000 wide they sit at x = -500
        // and 500.
        offset -= count * std::round(offset / count);
        ui::RoundedNetworkImage *image = m_images[i];
        image->setGeometry(int(std::lround(offset * width())), 0, width(), height());
        // A slide a full width or more away is hidden, which leaves at most two showing.
        image->setVisible(std::abs(offset) < 1.0);
    }
}

void SpotlightCarousel::updateInfo()
{
    if (m_slides.isEmpty())
        return;
    const ContentItem &item = m_slides[m_index];
    QLayout *row = m_chips->layout();
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted, the
    // widget first while the item can still name it. The stretch has no widget, and deleting null
    // does nothing.
    while (QLayoutItem *child = row->takeAt(0)) {
        delete child->widget();
        delete child;
    }
    row->addWidget(chip(rankChipText(m_index), true));
    if (!item.type.isEmpty())
        row->addWidget(chip(item.type.toUpper(), false));
    row->addWidget(chip(QStringLiteral("SUB & DUB"), false));
    row->addWidget(chip(primaryGenreLabel(item), false));
    if (item.voteAverage > 0)
        row->addWidget(
            chip(QStringLiteral("★ ") + QString::number(item.voteAverage, 'f', 1), false));
    // The cast holds because the constructor installs a QHBoxLayout; QLayout itself has no
    // addStretch().
    static_cast<QHBoxLayout *>(row)->addStretch(1);
    m_title->setText(item.title);
    // Caps the title at two lines plus 4 px: a line spacing of 40 gives 84. The overview below is
    // capped at three in the same way.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 2 + 4);
    m_overview->setVisible(!item.overview.isEmpty());
    m_overview->setText(item.overview);
    m_overview->setMaximumHeight(QFontMetrics(m_overview->font()).lineSpacing() * 3 + 4);
    m_dots->setCurrent(m_index);
    m_info->adjustSize();
    // New texts change the height of the info block, and its place and that of the arrows depend
    // on it. The handler ignores its argument, which is why null can be passed; it has to stay
    // that way.
    resizeEvent(nullptr);
}

void SpotlightCarousel::resizeEvent(QResizeEvent *)
{
    layoutSlides();
    m_scrim->setGeometry(rect());
    // 96 is the 48 px margin on both sides: a carousel 700 wide gives 604. The floor of 100 below
    // keeps the width positive in a very narrow one.
    const int infoWidth = std::min(660, width() - 96);
    m_info->setFixedWidth(std::max(100, infoWidth));
    // The width is fixed first because the height of wrapped text depends on it, and the
    // bottom-aligned move below needs the final height.
    m_info->adjustSize();
    m_info->move(48, height() - 40 - m_info->height());
    // The arrows sit at mid-height, or just above the info block when that reaches the middle (a
    // short carousel, a long title): never over its chips and texts.
    int arrowY = (height() - m_previous->height()) / 2;
    // At height 400 with an info block 260 high, the block starts at y = 100 and this is 100 - 8 -
    // 38 = 54, so the arrows move up from 181 to 54.
    const int aboveInfo = m_info->y() - 8 - m_previous->height();
    if (arrowY > aboveInfo)
        arrowY = std::max(8, aboveInfo);
    m_previous->move(14, arrowY);
    m_next->move(width() - 14 - m_next->width(), arrowY);
    m_dots->move(width() - 48 - m_dots->width(), height() - 40 - m_dots->height());
    // Sets the stacking: the images are not raised and stay lowest, then come the scrim, the info
    // block and the controls.
    m_scrim->raise();
    m_info->raise();
    m_previous->raise();
    m_next->raise();
    m_dots->raise();
}

// Moving onto a child such as an arrow sends no leave event to the carousel, so the pause lasts
// while its buttons are in use.
void SpotlightCarousel::enterEvent(QEnterEvent *)
{
    m_paused = true;
    m_timer->stop();
}

void SpotlightCarousel::leaveEvent(QEvent *)
{
    m_paused = false;
    if (m_slides.size() > 1)
        m_timer->start();
}

void SpotlightCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    // Clicks on the picture arrive here because the images and the scrim let the mouse through.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_index < m_slides.size())
        m_open(m_slides[m_index]);
}

SpotlightSkeleton::SpotlightSkeleton(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // A darker panel, so that the placeholder bars on it stand out.
    auto *panel = new ui::ShimmerEffect(this, ui::style::panelFill, cs::spotlightShimmerHighlight);
    panel->setFixedHeight(480);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *bars = new QVBoxLayout(panel);
    bars->setContentsMargins(48, 0, 0, 48);
    bars->setSpacing(12);
    // Pushes the bars down to the 48 px bottom margin, in keeping with the info block of the real
    // carousel.
    bars->addStretch(1);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The boxes have no parent yet; they get the panel as parent once addLayout joins this row to
    // its layout.
    for (int w : {110, 70, 90})
        chips->addWidget(new ShimmerBox(w, 22, ui::style::radiusBadge));
    chips->addStretch(1);
    bars->addLayout(chips);
    bars->addWidget(new ShimmerBox(460, 38, ui::style::radiusCard));
    bars->addWidget(new ShimmerBox(300, 38, ui::style::radiusCard));
    bars->addWidget(new ShimmerBox(560, 14, ui::style::radiusSmall));
    bars->addWidget(new ShimmerBox(420, 14, ui::style::radiusSmall));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addWidget(new ShimmerBox(140, 44, ui::style::radiusCard));
    buttons->addWidget(new ShimmerBox(120, 44, ui::style::radiusCard));
    buttons->addStretch(1);
    bars->addLayout(buttons);
    column->addWidget(panel);
    auto *chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    chipRow->setSpacing(8);
    // The boxes have fixed sizes, so the row needs at least 7 * 80 + 6 * 8 = 608 px plus the side
    // padding. The stretch after them takes the remaining width and keeps them to the left.
    for (int i = 0; i < 7; ++i)
        chipRow->addWidget(new ShimmerBox(80, 34, ui::style::radiusBadge));
    chipRow->addStretch(1);
    column->addLayout(chipRow);
}

} // namespace navro
