/*
 * Builds a clickable tile from three stacked or adjoining parts: a network picture, a painted
 * overlay on top of it and a strip of text labels below. There is no layout for these parts;
 * resizeEvent() places them. Enter and leave events drive a tween whose value is passed to the
 * overlay, which repaints its hover ring. Mouse and keyboard both end in trigger(), which runs the
 * callback given at construction.
 */
#include "app/catalog/episode_tile.h"

#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/tween.h"
#include "app/ui/arrow_focus.h"
#include "app/ui/focus_ring.h"
#include "app/ui/icon_set.h"
#include "app/ui/rounded_network_image.h"
#include "app/ui/style.h"
#include "app/ui/text_style.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace navro {

namespace st = details::style;

namespace {

// Height kept for the text strip; a tile 150 high leaves 98 for the still.
constexpr int textHeight = 52;

// Serves as the picture's error view. Backing off 14 from the centre in both directions centres
// the 28 x 28 icon.
class FilmGlyph : public QWidget
{
public:
    explicit FilmGlyph(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), st::tileFill);
        ui::IconSet::paint(painter, QStringLiteral("movie"),
            QRectF(rect().center() - QPointF(14, 14), QSizeF(28, 28)), st::whiteF(0.35));
    }
};

// The fade and the badges over the still.
class StillOverlay : public QWidget
{
public:
    StillOverlay(QString number, QString runtime, QWidget *parent)
        : QWidget(parent)
        , m_number(std::move(number))
        , m_runtime(std::move(runtime))
    {
        // The overlay covers the still, so without this it would be the target of clicks meant for
        // the tile.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient starts at 45 % of the height; above that point its first, fully transparent
        // colour continues, so the upper part of the still is unchanged.
        QLinearGradient fade(0, height() * 0.45, 0, height());
        fade.setColorAt(0, st::blackF(0));
        fade.setColorAt(1, st::blackF(st::pictureFadeOpacity));
        painter.fillRect(rect(), fade);
        const QFont f = ui::text::posterBadge.font(font());
        painter.setFont(f);
        const QFontMetrics metrics(f);
        // The box is 14 wider than the text, which leaves 7 free on each side of the centred
        // label.
        auto badge = [&painter, &metrics](const QPointF &at, const QString &text, QColor fill) {
            const QRectF box(at, QSizeF(metrics.horizontalAdvance(text) + 14, 22));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(box, ui::style::radiusBadge, ui::style::radiusBadge);
            painter.setPen(ui::style::primaryText);
            painter.drawText(box, Qt::AlignCenter, text);
            return box;
        };
        // Insetting by half of the 2-pixel pen keeps the whole stroke inside the widget. The ring
        // comes before the badges, so they stay on top of it.
        if (m_hoverValue > 0.0) {
            painter.setPen(QPen(st::withAccent(0.8 * m_hoverValue), 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), ui::style::radiusControl,
                ui::style::radiusControl);
        }
        badge(QPointF(8, 8), m_number, st::withAccent(0.9));
        if (!m_runtime.isEmpty()) {
            // Must use the same padding as the lambda above, or the right margin is no longer 8.
            // The box is 22 high, so starting at height() - 30 leaves 8 below it too.
            const double w = metrics.horizontalAdvance(m_runtime) + 14;
            badge(QPointF(width() - w - 8, height() - 30), m_runtime,
                st::blackF(st::pictureBadgeOpacity));
        }
    }

public:
    void setHover(double value)
    {
        m_hoverValue = value;
        update();
    }

private:
    QString m_number;
    QString m_runtime;
    double m_hoverValue = 0.0;
};

} // namespace

// A missing runtime becomes an empty string, which the overlay takes as "no badge"; a runtime of
// 47 becomes "47m".
EpisodeTile::EpisodeTile(const Episode &episode, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_stillUrl(episodeStillUrl(episode.stillPath))
    , m_number(QStringLiteral("E") + QString::number(episode.episodeNumber))
    , m_runtime(episode.runtime ? QString::number(*episode.runtime) + u'm' : QString())
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("episodeTile"));
    setAccessibleName(TitleDetailsRules::episodeTitle(episode));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    ui::ArrowFocus::setItem(this);
    ui::RoundedNetworkImage::Options options;
    options.radius = ui::style::radiusControl;
    options.cacheWidth = 280;
    options.cacheHeight = 160;
    options.shimmer = true;
    auto *image = new ui::RoundedNetworkImage(m_stillUrl, options, this);
    image->setErrorView(new FilmGlyph(image));
    m_picture = image;
    // Created after the picture, because later siblings are stacked above earlier ones.
    m_overlay = new StillOverlay(m_number, m_runtime, this);
    m_texts = new QWidget(this);
    auto *column = new QVBoxLayout(m_texts);
    column->setContentsMargins(2, 6, 2, 0);
    column->setSpacing(2);
    QLabel *name = DetailsText::label(
        TitleDetailsRules::episodeTitle(episode), ui::text::detailsTileTitle, 2, m_texts);
    name->setObjectName(QStringLiteral("episodeName"));
    column->addWidget(name);
    // A date that is present but empty is treated like a missing one, so no blank row is added.
    if (episode.airDate && !episode.airDate->isEmpty())
        column->addWidget(
            DetailsText::label(*episode.airDate, ui::text::detailsDate, 1, m_texts, true));
    column->addStretch(1);
    m_ring = new ui::FocusRing(this, ui::style::radiusControl);
    // The hover ring is drawn by the overlay, above the still.
    m_hover = new Tween(0.0, st::episodeHoverMs, easeOutCubic(), this,
        [this] { static_cast<StillOverlay *>(m_overlay)->setHover(m_hover->value()); });
}

void EpisodeTile::trigger()
{
    if (m_onTap)
        m_onTap();
}

void EpisodeTile::resizeEvent(QResizeEvent *)
{
    // A tile lower than the text strip gets a still of height 0 instead of a negative one.
    const QRect still(0, 0, width(), std::max(0, height() - textHeight));
    m_picture->setGeometry(still);
    m_overlay->setGeometry(still);
    m_texts->setGeometry(0, still.height(), width(), textHeight);
    m_ring->setRingRect(still);
}

void EpisodeTile::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad arrives with KeypadModifier set and would fail the NoModifier tests
    // below without this mask.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        trigger();
        return;
    }
    // If ArrowFocus::move() returns false, the key goes on to QWidget, which leaves it to the
    // parent.
    if (mods == Qt::NoModifier
        && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)
        && ui::ArrowFocus::move(this, key))
        return;
    QWidget::keyPressEvent(event);
}

void EpisodeTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // A tile focused by the mouse is already under the pointer, so only other focus changes bring
    // it into view.
    if (event->reason() != Qt::MouseFocusReason)
        ui::ArrowFocus::ensureVisible(this);
}

void EpisodeTile::enterEvent(QEnterEvent *)
{
    m_hover->animateTo(1.0);
}

void EpisodeTile::leaveEvent(QEvent *)
{
    m_hover->animateTo(0.0);
}

void EpisodeTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the tile cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        trigger();
}

} // namespace navro
