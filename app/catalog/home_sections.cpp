/*
 * Builds the parts of the home page that hold no loaded titles: the genre chips with the reload
 * button, the footer, the error view and the loading skeletons. Each widget assembles its children
 * in its constructor and hands user actions to the callbacks it was given, so it knows nothing of
 * the page's state. The callbacks are called without a test for empty, so a caller must pass real
 * ones. Later changes come from two places: setSelected on the chip bar, which runs the chips'
 * tweens, and the footer's resizeEvent, which turns its layout.
 */
#include "app/catalog/home_sections.h"

#include "app/catalog/catalog_style.h"
#include "app/catalog/hero_action_button.h"
#include "app/catalog/shimmer_box.h"
#include "app/catalog/tween.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/logo_monogram_painter.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace navro {

namespace cs = catalog::style;

namespace {

// One genre chip: accent fill, weight 600 and white text when selected; a dark fill with a thin
// light border, weight 400 and white at 75 % otherwise; the badge radius; the base motion step.
class GenreChip : public QWidget
{
public:
    // The tween starts at its end value, 1 for the selected chip and 0 for the others. Its value
    // is the blend factor that paintEvent reads, and its callback only asks for a repaint.
    GenreChip(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_label(label)
        , m_onTap(std::move(onTap))
        , m_selection(new Tween(selected ? 1.0 : 0.0, cs::genreChipAnimationMs, easeInOut(), this,
              [this] { update(); }))
    {
        setCursor(Qt::PointingHandCursor);
        // The width is measured at the heavier of the two weights whatever the state, so the label
        // fits in both and the row does not shift when the selection moves. A label 50 wide gives
        // a chip of 80 by 34, 15 free on each side.
        QFont f = font();
        f.setPixelSize(ui::style::textBody);
        f.setWeight(QFont::DemiBold);
        setFixedSize(QFontMetrics(f).horizontalAdvance(label) + 30, 34);
        ui::KeyActivation::install(this, ui::style::radiusBadge, [this] {
            // The copy keeps the callable alive until it returns, even if the tap destroys this
            // chip and its m_onTap.
            auto tap = m_onTap;
            tap();
        });
    }
    // Sets the tween's target; the colours follow as the tween requests repaints. A tap does not
    // call this itself, so the owner has to pass the new selection back through the bar.
    void setSelected(bool selected) { m_selection->animateTo(selected ? 1.0 : 0.0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At 0 the border is white at 10 %, at 0.5 it is 5 %, and at 1 it has faded out under the
        // accent fill.
        const double s = m_selection->value();
        p.setPen(QPen(cs::whiteF(0.10 * (1.0 - s)), 1.0));
        p.setBrush(ui::style::blend(cs::chipFill, cs::accent, s));
        // The 1 px pen is centred on the path, so half a pixel of inset keeps the whole stroke
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusBadge,
            ui::style::radiusBadge);
        QFont f = font();
        f.setPixelSize(ui::style::textBody);
        // The weight cannot be blended as the colours are, so it switches once, halfway through
        // the animation.
        f.setWeight(s >= 0.5 ? QFont::DemiBold : QFont::Normal);
        p.setFont(f);
        p.setPen(ui::style::blend(cs::whiteF(0.75), ui::style::primaryText, s));
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }
    // The tap counts on release and only with the pointer still on the chip, so sliding off before
    // letting go cancels it.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QString m_label;
    std::function<void()> m_onTap;
    Tween *m_selection;
};

} // namespace

// The chips are made in the order of the labels, and that position is both what onSelect receives
// and what setSelected counts. A selected value outside the list leaves every chip unselected.
GenreChipBar::GenreChipBar(const QStringList &labels, int selected,
    std::function<void(int)> onSelect, std::function<void()> onReload, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    row->setSpacing(8);
    for (int i = 0; i < labels.size(); ++i)
        row->addWidget(new GenreChip(
            labels[i], i == selected, [onSelect, i] { onSelect(i); }, this));
    // Added to the layout's spacing of 8, this puts the button 12 after the last chip.
    row->addSpacing(4);
    auto *reload = new QPushButton(this);
    reload->setObjectName(QStringLiteral("reloadHome"));
    reload->setToolTip(QStringLiteral("Reload home"));
    reload->setFixedSize(36, 36);
    reload->setCursor(Qt::PointingHandCursor);
    reload->setAutoDefault(true); // Enter presses it when it has the focus, as Space does
    reload->setIcon(
        QIcon(ui::IconSet::pixmap(QStringLiteral("refresh"), 18, cs::whiteF(0.85), 2.0)));
    reload->setIconSize(QSize(18, 18));
    // %2 is used twice, as the border and as the hover fill, so both change together.
    reload->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; "
                       "border-radius: %3px; } QPushButton:hover { background: %2; }")
            .arg(ui::style::css(cs::whiteF(0.05)), ui::style::css(cs::whiteF(0.10)))
            .arg(ui::style::radiusCard));
    connect(reload, &QPushButton::clicked, this, [onReload] { onReload(); });
    row->addWidget(reload);
    row->addStretch(1);
    // This is the button's height; the chips are 34 high and sit with one pixel above and below.
    setFixedHeight(36);
}

// Relies on the child list keeping the order of creation, so raising or lowering a chip would
// break the numbering. The counter moves on only for chips, which skips the reload button. With
// index 2 the third chip runs to 1 and the rest to 0; an index such as -1 clears them all.
// onSelect is not called from here, so calling this from that callback does not loop.
void GenreChipBar::setSelected(int index)
{
    const auto chips = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    int i = 0;
    // GenreChip has no Q_OBJECT macro, so qobject_cast cannot be used to tell it from other
    // widgets.
    for (QWidget *w : chips)
        if (auto *chip = dynamic_cast<GenreChip *>(w))
            chip->setSelected(i++ == index);
}

// Starts as one line and, once the chips exist, works out the width that form needs; resizeEvent
// compares against it from then on.
HomeFooterPanel::HomeFooterPanel(std::function<void(int)> openSection, QWidget *parent)
    : QWidget(parent)
{
    m_main = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_main->setContentsMargins(20, 18, 20, 18);
    m_main->setSpacing(16);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // The stretch gives spare width to the logo and text, while the chips keep the width they ask
    // for.
    m_main->addLayout(row, 1);
    auto *logo = new QLabel(this);
    logo->setFixedSize(38, 38);
    // The pixmap has twice the pixels, and with the ratio set to 2 the drawing below still uses
    // coordinates from 0 to 38.
    QPixmap mark(QSize(38, 38) * 2);
    mark.setDevicePixelRatio(2);
    mark.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixmap is copied into the label.
        QPainter p(&mark);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(cs::accent);
        p.drawRoundedRect(QRectF(0, 0, 38, 38), ui::style::radiusChip, ui::style::radiusChip);
        // (38 - 24) / 2 = 7 centres the monogram in the square.
        p.translate(7, 7);
        ui::LogoMonogramPainter::paint(p, QSizeF(24, 24));
    }
    logo->setPixmap(mark);
    row->addWidget(logo);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *name = new QLabel(QStringLiteral("NAVRO ANIME PLATFORM"), this);
    name->setStyleSheet(
        QStringLiteral("color: %1; font-size: %2px; font-weight: 800; letter-spacing: 1px;")
            .arg(ui::style::css(cs::white(255)))
            .arg(ui::style::textBody));
    head->addWidget(name);
    auto *edition = new QLabel(QStringLiteral("DESKTOP EDITION • v1.0.4"), this);
    // The arg call binds to the last literal alone, so its %1 is the font size; the colours are
    // joined in with +.
    edition->setStyleSheet(QStringLiteral("color: ") + ui::style::css(cs::editionBadgeText)
        + QStringLiteral("; background: ")
        + ui::style::css(ui::style::withAlphaF(cs::accent, cs::editionBadgeFillOpacity))
        + QStringLiteral(
            "; border-radius: 5px; padding: 2px 7px; font-size: %1px; font-weight: 700;")
              .arg(ui::style::textTiny));
    head->addWidget(edition);
    head->addStretch(1);
    text->addLayout(head);
    auto *line = new QLabel(
        QStringLiteral("High-fidelity anime streaming, manga vault & community network. "
                       "Clean architectural interface."),
        this);
    line->setStyleSheet(ui::style::textStyleSheet(cs::whiteF(0.5), ui::style::textSmall));
    line->setWordWrap(true);
    text->addWidget(line);
    row->addLayout(text, 1);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_chips = chips;
    // The three chips pass 1, 2 and 3, which must agree with the numbering the callback expects.
    chips->addWidget(new HeroNavChip(
        QStringLiteral("Browse Catalog"), [openSection] { openSection(1); }, this));
    chips->addWidget(new HeroNavChip(
        QStringLiteral("Manga Vault"), [openSection] { openSection(2); }, this));
    chips->addWidget(new HeroNavChip(
        QStringLiteral("Community"), [openSection] { openSection(3); }, this));
    chips->addStretch(1);
    m_main->addLayout(chips);
    // One line needs the line unwrapped beside the logo and the chips.
    QFont lineFont = line->font();
    // The label gets its size from a style sheet, so the size is set again on this copy instead of
    // relying on the label's font to carry it yet.
    lineFont.setPixelSize(ui::style::textSmall);
    // Adds up the layout from left to right: margin, logo, spacing, text, spacing, chips, margin.
    // With text 500 wide and chips 300 wide that is 110 + 800 = 910. The numbers repeat the
    // margins, spacings and logo size set above, so a change there must be made here too.
    m_oneLineWidth = 20 + 38 + 16 + QFontMetrics(lineFont).horizontalAdvance(line->text()) + 16
        + chips->sizeHint().width() + 20;
}

bool HomeFooterPanel::isOneLine() const
{
    return m_main->direction() == QBoxLayout::LeftToRight;
}

// The limit is inclusive: if one line needs 910, a width of 910 keeps the chips beside the text
// and 909 puts them below. The direction is set only when it differs, which avoids a needless new
// layout on each step of a resize.
void HomeFooterPanel::resizeEvent(QResizeEvent *event)
{
    const auto direction
        = width() >= m_oneLineWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_main->direction() != direction)
        m_main->setDirection(direction);
    QWidget::resizeEvent(event);
}

void HomeFooterPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cs::whiteF(0.08), 1.0));
    p.setBrush(cs::whiteF(0.02));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusLargeCard,
        ui::style::radiusLargeCard);
}

// Supplies the texts for a failure of the whole page and leaves all building to the general
// constructor, so both forms look alike.
HomeErrorView::HomeErrorView(std::function<void()> onRetry, QWidget *parent)
    : HomeErrorView(QStringLiteral("Zuzad Stream Offline"),
        QStringLiteral("Unable to retrieve anime content. Please check your internet connection."),
        std::move(onRetry), parent)
{ }

// Pressing the button only calls onRetry; the view neither hides nor changes itself, so its owner
// must replace it when loading succeeds.
HomeErrorView::HomeErrorView(const QString &titleText, const QString &messageText,
    std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(14);
    auto *disc = new QLabel(this);
    disc->setFixedSize(90, 90);
    QPixmap pm(QSize(90, 90) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::style::withAlphaF(cs::errorRed, 0.14));
        p.drawEllipse(QRectF(0, 0, 90, 90));
        // (90 - 40) / 2 = 25 centres the icon in the disc.
        ui::IconSet::paint(p, QStringLiteral("cloud_off"), QRectF(25, 25, 40, 40), cs::errorRed);
    }
    disc->setPixmap(pm);
    column->addWidget(disc, 0, Qt::AlignHCenter);
    auto *title = new QLabel(titleText, this);
    title->setStyleSheet(ui::style::textStyleSheet(
        cs::white(255), ui::text::screenTitle.size, ui::text::screenTitle.weight));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *message = new QLabel(messageText, this);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet(ui::style::textStyleSheet(cs::whiteF(0.6), ui::style::textLarge));
    column->addWidget(message, 0, Qt::AlignHCenter);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), this);
    retry->setObjectName(QStringLiteral("homeTryAgain"));
    retry->setCursor(Qt::PointingHandCursor);
    retry->setAutoDefault(true); // Enter presses it when it has the focus, as Space does
    retry->setIcon(QIcon(ui::IconSet::pixmap(QStringLiteral("refresh"), 18, cs::white(255), 2.0)));
    // The first arg call fills %1 to %3 in one go; each later call fills the lowest marker left,
    // so the radius must come before the font size.
    retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; "
                                        "border-radius: %4px; padding: 10px 20px; font-size: %5px; "
                                        "font-weight: 600; } QPushButton:hover { background: %2; }")
                             .arg(ui::style::css(cs::accent), ui::style::css(cs::accentDeep),
                                 ui::style::css(cs::white(255)))
                             .arg(ui::style::radiusCard)
                             .arg(ui::style::textLarge));
    connect(retry, &QPushButton::clicked, this, [onRetry] { onRetry(); });
    column->addSpacing(6);
    column->addWidget(retry, 0, Qt::AlignHCenter);
}

namespace {

// The returned layout has no parent yet; the caller must add it to its own layout, which takes it
// over and gives the boxes their parent widget. Left boxes have a radius of 4, or 1.5 when
// narrower than 5, as the 3 wide bar is. Right boxes use half their height, so 28 by 28 becomes a
// circle and 60 by 26 a pill.
QHBoxLayout *skeletonHeader(const QList<QSize> &left, const QList<QSize> &right)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    row->setSpacing(10);
    for (const QSize &s : left)
        row->addWidget(
            new ShimmerBox(s.width(), s.height(), s.width() < 5 ? 1.5 : 4), 0, Qt::AlignVCenter);
    row->addStretch(1);
    for (const QSize &s : right)
        row->addWidget(
            new ShimmerBox(s.width(), s.height(), s.height() / 2.0), 0, Qt::AlignVCenter);
    return row;
}

} // namespace

RowSkeleton::RowSkeleton(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addLayout(
        skeletonHeader({{3, 18}, {160, 20}, {80, 14}}, {{60, 26}, {28, 28}, {28, 28}}));
    auto *cards = new QHBoxLayout;
    // There is no right padding, so the cards can run up to the edge of the row.
    cards->setContentsMargins(cs::sidePadding, 0, 0, 0);
    cards->setSpacing(16);
    // Eight cards of 154 with seven gaps of 16 take 1344 after the left padding.
    for (int i = 0; i < 8; ++i) {
        auto *card = new QVBoxLayout;
        card->setSpacing(8);
        card->addWidget(new ShimmerBox(154, 231, ui::style::radiusCard));
        card->addWidget(new ShimmerBox(130, 14, ui::style::radiusSmall));
        card->addWidget(new ShimmerBox(80, 11, ui::style::radiusSmall));
        card->addStretch(1);
        cards->addLayout(card);
    }
    cards->addStretch(1);
    column->addLayout(cards);
    // Header, spacing and cards, 322 in all. The boxes above add up to 28 + 16 + 272 = 316, so
    // they fit.
    setFixedHeight(36 + 16 + 270);
}

DiscussionRowSkeleton::DiscussionRowSkeleton(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addLayout(skeletonHeader({{3, 18}, {180, 20}, {90, 14}}, {{70, 26}}));
    auto *blocks = new QHBoxLayout;
    blocks->setContentsMargins(cs::sidePadding, 0, cs::sidePadding, 0);
    blocks->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        // The width of 10 does not last: the lines below open the minimum and maximum so that the
        // equal stretch can share out the row. With 932 between the paddings each block gets (932
        // - 32) / 3 = 300. The height stays 120.
        auto *block = new ShimmerBox(10, 120, ui::style::radiusPanel);
        block->setMinimumWidth(0);
        block->setMaximumWidth(QWIDGETSIZE_MAX);
        block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        blocks->addWidget(block, 1);
    }
    column->addLayout(blocks);
}

} // namespace navro
