/*
 * Lays out and paints a card whose hover look hangs on one spring value. Enter and leave events
 * set the spring's target; each value it reports runs applyHover, which scales the poster,
 * repaints overlay and shadow and moves the focus ring. layoutParts sets the geometry on resize,
 * and placeRing and paintEvent read it back from the poster widget. The card paints the shadow
 * itself, so it lies under the child widgets.
 */
#include "app/ui/spring_card.h"

#include "app/core/common/bidi_isolation.h"
#include "app/ui/arrow_focus.h"
#include "app/ui/focus_ring.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/motion_settings.h"
#include "app/ui/poster_hero.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/scale_effect.h"
#include "app/ui/spring_controller.h"
#include "app/ui/style.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace navro::ui {

namespace {

// sizeHint and posterHeightFor both count on these two, so a change moves the hint and the poster
// height together.
constexpr int textGap = 8;
constexpr int textBlock = 62;

// The placeholder of a poster: the placeholder fill with a faint image-off icon.
class PosterPlaceholder : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), style::imagePlaceholder);
        IconSet::paint(p, QStringLiteral("hide_image"),
            QRectF((width() - 22) / 2.0, (height() - 22) / 2.0, 22, 22), style::whiteF(0.3));
    }
};

void drawChip(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(style::cardChipBorder, 1));
    p.setBrush(style::cardChipFill);
    // Half a pixel inwards, so the 1 px border covers whole pixels and stays inside the chip.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), style::radiusSmall, style::radiusSmall);
}

// The fade, the chips and the play button over the poster.
class PosterOverlay : public QWidget
{
public:
    // Rank and rating are copied, but hover is a callback read at each paint. The overlay does not
    // learn of a change by itself, so applyHover has to update it.
    PosterOverlay(
        const SpringCard::Options &options, std::function<double()> hover, QWidget *parent)
        : QWidget(parent)
        , m_rank(options.rank)
        , m_rating(options.rating)
        , m_hover(std::move(hover))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fade(0, height() * 0.6, 0, height());
        fade.setColorAt(0, style::blackF(0.0));
        fade.setColorAt(1, style::cardFadeEnd);
        p.fillRect(QRectF(0, height() * 0.6, width(), height() * 0.4 + 1), fade);

        QFont f = font();
        f.setPixelSize(style::textCaption);
        f.setWeight(QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.2);
        p.setFont(f);
        const QFontMetrics fm(f);
        if (m_rank) {
            const QString text = SpringCard::rankText(*m_rank);
            const QRectF chip(
                6, 6, std::max(24, fm.horizontalAdvance(text) + 10), std::max(20, fm.height() + 4));
            drawChip(p, chip);
            p.setPen(style::cardTitleText);
            p.drawText(chip, Qt::AlignCenter, text);
        }
        if (m_rating > 0) {
            const QString text = QString::number(m_rating, 'f', 1);
            // Padding 5, star 11, gap 3, the text, padding 5: a text 16 wide gives a chip of 40.
            // The star and text below are placed with the same numbers, so change them together.
            const double w = 5 + 11 + 3 + fm.horizontalAdvance(text) + 5;
            const QRectF chip(width() - 6 - w, 6, w, fm.height() + 4);
            drawChip(p, chip);
            IconSet::paint(p, QStringLiteral("star"),
                QRectF(chip.left() + 5, chip.center().y() - 5.5, 11, 11), style::cardRatingStar);
            p.setPen(style::cardTitleText);
            p.drawText(chip.adjusted(5 + 11 + 3, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        }
        const double a = clampUnit(m_hover());
        if (a > 0.001) {
            // The opacity holds for whatever this painter draws next, so the button has to come
            // after the fade and the chips.
            p.setOpacity(a);
            const QRectF button(width() / 2.0 - 23, height() / 2.0 - 23, 46, 46);
            p.setPen(QPen(style::cardChipBorder, 1));
            p.setBrush(style::cardChipFill);
            p.drawEllipse(button);
            IconSet::paint(p, QStringLiteral("play_arrow"), button.adjusted(9, 9, -9, -9),
                style::cardTitleText);
        }
    }

private:
    std::optional<int> m_rank;
    double m_rating;
    std::function<double()> m_hover;
};

// A label's text colour through its palette: a style sheet per label costs a style-sheet
// style for every card.
void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QFont scaledFont(int px, int weight)
{
    QFont f;
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

// Pads single digits only: 7 gives "07", 10 gives "10" and -3 stays "-3".
QString SpringCard::rankText(int rank)
{
    return rank <= 9 && rank >= 0 ? QStringLiteral("0") + QString::number(rank)
                                  : QString::number(rank);
}

// A finite fixed width wins: 150 gives 225. Without one, a missing or infinite height falls back
// to the available width times 1.5. Otherwise the 70 px under the poster come off the height, so
// 300 gives 230 whatever the width, and less than 70 gives 0.
double SpringCard::posterHeightFor(
    std::optional<double> width, double availableWidth, std::optional<double> availableHeight)
{
    if (width && std::isfinite(*width))
        return *width * 1.5;
    if (!availableHeight || !std::isfinite(*availableHeight))
        return availableWidth * 1.5;
    return std::max(0.0, *availableHeight - textGap - textBlock);
}

SpringCard::SpringCard(const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_spring(new SpringController(0.0, this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    ArrowFocus::setItem(this);
    // Enter or Space taps the card, the arrow keys move within its row or grid.
    KeyActivation::attach(this, [this] {
        if (m_options.onTap) {
            // The tap may delete the card.
            auto tap = m_options.onTap;
            tap();
        }
    });

    m_poster = new QWidget(this);
    RoundedNetworkImage::Options io;
    io.radius = style::radiusCard;
    io.cacheWidth = options.imageCacheWidth;
    io.cacheHeight = options.imageCacheHeight;
    m_image = new RoundedNetworkImage(QString(), io);
    m_image->setPlaceholderView(new PosterPlaceholder);
    // Set last, so that the placeholder is in place before there is a picture to load.
    m_image->setUrl(options.imageUrl);
    QWidget *picture = m_image;
    if (options.heroId)
        picture = new PosterHero(*options.heroId, m_image, nullptr, 8.0);
    auto *posterLayout = new QVBoxLayout(m_poster);
    posterLayout->setContentsMargins(0, 0, 0, 0);
    posterLayout->addWidget(picture);
    // The overlay is not in the layout; layoutParts sizes it by hand. It must be created after the
    // picture is added, since later siblings lie on top, and as a child of the poster it is scaled
    // along with it.
    m_overlay = new PosterOverlay(
        options, [this]() { return hoverValue(); }, m_poster);
    m_posterScale = new ScaleEffect(m_poster, ScaleEffect::Origin::TopCentre);
    // The poster owns the effect from here on. It changes only how the poster is drawn, not its
    // geometry.
    m_poster->setGraphicsEffect(m_posterScale);

    m_title = new QLabel(options.title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(scaledFont(style::textBody, 600));
    setTextColour(m_title, style::cardTitleText);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_subtitle = new QLabel(this);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(scaledFont(style::textSmall, 400));
    setTextColour(m_subtitle, style::cardSubtitleText);
    m_subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The card becomes the parent and deletes the view with itself, so one Options with a trailing
    // view cannot serve two cards.
    if (options.trailing)
        options.trailing->setParent(this);
    m_ring = new FocusRing(this, style::radiusCard);
    connect(m_spring, &SpringController::valueChanged, this, &SpringCard::applyHover);
    if (options.width)
        setFixedWidth(
            int(std::round(*options.width)) + options.padding.left() + options.padding.right());
}

// Without a fixed width 150 is assumed; with no padding that gives 150 by 225 + 8 + 62 = 295.
QSize SpringCard::sizeHint() const
{
    const double w = m_options.width.value_or(150.0);
    return QSize(int(w) + m_options.padding.left() + m_options.padding.right(),
        int(w * 1.5) + textGap + textBlock + m_options.padding.top() + m_options.padding.bottom());
}

double SpringCard::hoverValue() const
{
    return m_spring->value();
}

void SpringCard::setHovered(bool hovered)
{
    m_spring->animateTo(hovered ? 1.0 : 0.0);
    // With animations off the spring jumps, and it signals only if its value changed; the direct
    // call brings the views in line either way.
    if (!animationsEnabled())
        applyHover();
}

void SpringCard::applyHover()
{
    m_posterScale->setScale(1.0 + 0.045 * hoverValue());
    m_overlay->update();
    placeRing();
    update();
}

void SpringCard::placeRing()
{
    // Round the poster as it is drawn: scaled about its top centre.
    const QRect poster = m_poster->geometry();
    // The factor must match the one in applyHover, or the ring parts from the poster's edge while
    // hovered.
    const double scale = 1.0 + 0.045 * hoverValue();
    const double w = poster.width() * scale;
    m_ring->setRingRect(
        QRectF(poster.center().x() + 0.5 - w / 2, poster.top(), w, poster.height() * scale)
            .toAlignedRect());
}

// The poster as laid out, without the hover scale.
QRect SpringCard::posterRect() const
{
    return m_poster->geometry();
}

void SpringCard::layoutParts()
{
    const QRect inner = rect().marginsRemoved(m_options.padding);
    const double pw = m_options.width.value_or(inner.width());
    // The height counts as bounded only when minimum and maximum agree, as after setFixedHeight. A
    // height merely assigned by a layout does not count, and the poster then follows the width.
    const bool boundedHeight = minimumHeight() == maximumHeight() && maximumHeight() > 0;
    const double ph = posterHeightFor(
        m_options.width, pw, boundedHeight ? std::optional<double>(inner.height()) : std::nullopt);
    m_poster->setGeometry(inner.left(), inner.top(), int(pw), int(std::round(ph)));
    // The overlay's coordinates start at the poster's corner, hence rect() and not the poster's
    // geometry in the card.
    m_overlay->setGeometry(m_poster->rect());
    // QRect::bottom() is the last row inside, hence the 1: a poster at 0 of height 225 has bottom
    // 224, and the title starts at 233.
    int y = m_poster->geometry().bottom() + 1 + textGap;
    const QFontMetrics tm(m_title->font());
    // The title is cut by total length before it wraps: a width of 150 allows 292, two lines less
    // 8 px of slack for the break between words.
    const QString elided = tm.elidedText(m_options.title, Qt::ElideRight, int(pw) * 2 - 8);
    // More than one and a half line spacings when wrapped counts as two lines, so the title box is
    // one or two lines high and the subtitle moves up under a short title.
    const int lines = tm.boundingRect(QRect(0, 0, int(pw), 1000), Qt::TextWordWrap, elided).height()
            > tm.lineSpacing() * 1.5
        ? 2
        : 1;
    const QRect titleBox(inner.left(), y, int(pw), tm.lineSpacing() * lines);
    // Isolated only after eliding, so the cut cannot remove what the isolation adds.
    m_title->setText(bidiIsolated(elided));
    m_title->setGeometry(titleBox);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    y += titleBox.height() + 2;
    int subtitleWidth = int(pw);
    if (m_options.trailing) {
        const QSize t = m_options.trailing->sizeHint();
        // The trailing view sits at the right end with 8 px before it: of 150, a view 40 wide
        // leaves 102. A very wide view makes this negative, which the max(0) below catches.
        subtitleWidth -= t.width() + 8;
        m_options.trailing->setGeometry(inner.left() + int(pw) - t.width(), y, t.width(),
            std::min(t.height(), QFontMetrics(m_subtitle->font()).height()));
    }
    const QFontMetrics sm(m_subtitle->font());
    m_subtitle->setText(bidiIsolated(
        sm.elidedText(m_options.subtitle, Qt::ElideRight, std::max(0, subtitleWidth))));
    m_subtitle->setGeometry(inner.left(), y, std::max(0, subtitleWidth), sm.height());
    // A resize moves the poster without any signal from the spring, so the ring has to follow here
    // as well.
    placeRing();
}

void SpringCard::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void SpringCard::paintEvent(QPaintEvent *)
{
    // The shadow behind the poster deepens with the hover value; at rest it is drawn from a
    // cached picture.
    const double a = clampUnit(hoverValue());
    QPainter p(this);
    const QRectF poster = m_poster->geometry();
    // Imitates a blur with six translucent rounded rectangles, largest first, whose alphas add up
    // towards the poster. At rest the outermost reaches 5 px out with alpha 1 and the innermost
    // under 1 px with alpha 11.
    auto paintShadow = [](QPainter &sp, const QRectF &posterRect, double a) {
        sp.setRenderHint(QPainter::Antialiasing);
        const double alpha = 0.2 + 0.2 * a;
        const double blur = 10 + 14 * a;
        const QRectF base = posterRect.translated(0, 3 + 7 * a).adjusted(-a, -a, a, a);
        const int steps = 6;
        sp.setPen(Qt::NoPen);
        for (int i = steps; i >= 1; --i) {
            const double grow = blur / 2.0 * double(i) / steps;
            sp.setBrush(
                style::black(int(255 * alpha / steps * 1.4 * (1.0 - double(i - 1) / steps))));
            sp.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), style::radiusCard + grow,
                style::radiusCard + grow);
        }
    };
    if (a > 0.0) {
        paintShadow(p, poster, a);
        return;
    }
    // Cards of one size share one cached rest shadow.
    const qreal dpr = devicePixelRatioF();
    // The key carries card size, pixel ratio and poster rectangle. If paintShadow comes to depend
    // on more, that must go in too, or cards would share a wrong shadow.
    const QString key
        = QStringLiteral("navro-card-shadow-%1x%2-%3-%4")
              .arg(width())
              .arg(height())
              .arg(dpr)
              .arg(QString::number(poster.x()) + QLatin1Char(',') + QString::number(poster.y())
                  + QLatin1Char(',') + QString::number(poster.width()) + QLatin1Char(',')
                  + QString::number(poster.height()));
    if (!m_restShadow || m_restShadowKey != key) {
        const QSize logical = size();
        // obtain runs the function before it returns or not at all, which is why it may capture
        // the local paintShadow by reference.
        m_restShadow = SharedPixmaps::obtain(key, [logical, dpr, poster, &paintShadow] {
            // Allocated in device pixels but painted in logical ones: 150 by 295 at ratio 2 makes
            // a pixmap of 300 by 590.
            QPixmap shadow(logical * dpr);
            shadow.setDevicePixelRatio(dpr);
            shadow.fill(Qt::transparent);
            QPainter sp(&shadow);
            paintShadow(sp, poster, 0.0);
            sp.end();
            return shadow;
        });
        m_restShadowKey = key;
    }
    p.drawPixmap(0, 0, *m_restShadow);
}

void SpringCard::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void SpringCard::leaveEvent(QEvent *)
{
    setHovered(false);
}

void SpringCard::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the card, so dragging off it before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_options.onTap) {
        // A copy, because a tap that deletes the card destroys m_options.onTap while it runs.
        // Touch no member after the call.
        auto tap = m_options.onTap;
        tap();
    }
}

} // namespace navro::ui
