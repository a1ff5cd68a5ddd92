/*
 * Builds the cards of a home page. The manga card is a spring card configured from a record, while
 * the follow suggestion card arranges an avatar, two labels and a follow button, and tracks hover
 * and press itself for its painted background. Post cards come from a replaceable maker function
 * held in one static slot, so this code needs no knowledge of the widget behind them. If that
 * maker is unset or returns null, a blank placeholder takes the card's place.
 */
#include "app/catalog/home_cards.h"

#include "app/catalog/catalog_style.h"
#include "app/core/common/bidi_isolation.h"
#include "app/social/follow_button.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace navro {

namespace cs = catalog::style;

namespace {

QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // By default QLabel guesses the format, so a user name containing tags could be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

ui::SpringCard::Options mangaOptions(const Manga &manga, std::function<void()> onTap)
{
    ui::SpringCard::Options card;
    // The cover is preferred; the image is used only when the cover is empty.
    card.imageUrl = !manga.cover.isEmpty() ? manga.cover : manga.image;
    card.title = manga.title;
    card.subtitle = HomeMangaCard::subtitleFor(manga);
    card.rating = manga.rating;
    card.width = cs::homeCardWidth;
    card.imageCacheWidth = 300;
    card.imageCacheHeight = 450;
    card.heroId = int(manga.id);
    card.onTap = std::move(onTap);
    return card;
}

} // namespace

// Only the type is upper-cased: "manga" without a status gives "MANGA - ongoing".
QString HomeMangaCard::subtitleFor(const Manga &manga)
{
    return manga.type.toUpper() + QStringLiteral(" - ")
        + manga.status.value_or(QStringLiteral("ongoing"));
}

// The base class needs its options before this object exists, so a free function prepares them,
// using only the static subtitleFor().
HomeMangaCard::HomeMangaCard(const Manga &manga, std::function<void()> onTap, QWidget *parent)
    : ui::SpringCard(mangaOptions(manga, std::move(onTap)), parent)
{ }

FollowSuggestionCard::FollowSuggestionCard(
    const FollowSummary &summary, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setFixedSize(132, cs::followRowHeight);
    setCursor(Qt::PointingHandCursor);
    ui::KeyActivation::install(this, ui::style::radiusPanel, [this] {
        if (m_onTap) {
            // The local copy keeps the callable valid if the tap destroys the card.
            auto tap = m_onTap;
            tap();
        }
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 14, 8, 10);
    column->setSpacing(0);
    ui::UserAvatar::Options avatar;
    avatar.avatar = summary.avatar;
    avatar.seed = summary.id;
    avatar.name = summary.displayName();
    avatar.size = 56;
    avatar.border = std::make_pair(0.8, cs::whiteF(0.15));
    auto *picture = new ui::UserAvatar(avatar, this);
    // Lets clicks on the avatar reach the card, as is done for both labels below. The follow
    // button is left out, so it still receives its own clicks.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto *name = plainLabel(summary.displayName(),
        ui::style::textStyleSheet(ui::style::primaryText, ui::style::textBody, 600), this);
    name->setAlignment(Qt::AlignHCenter);
    // 116 is the card's width of 132 less the two side margins of 8. Eliding comes before
    // isolation, so the cut cannot fall inside what bidiIsolated() returns.
    name->setText(bidiIsolated(
        QFontMetrics(name->font()).elidedText(summary.displayName(), Qt::ElideRight, 116)));
    column->addWidget(name);
    column->addSpacing(2);
    auto *handle = plainLabel(QStringLiteral("@") + summary.username,
        ui::style::textStyleSheet(cs::whiteF(0.55), ui::style::textSmall), this);
    handle->setAlignment(Qt::AlignHCenter);
    handle->setText(
        bidiIsolated(QFontMetrics(handle->font())
                         .elidedText(QStringLiteral("@") + summary.username, Qt::ElideRight, 116)));
    column->addWidget(handle);
    column->addSpacing(10);
    FollowButton::Options follow;
    follow.userId = summary.id;
    follow.initialFollowing = summary.isFollowing;
    follow.compact = true;
    column->addWidget(new FollowButton(std::move(follow), this), 0, Qt::AlignHCenter);
    column->addStretch(1);
    for (QLabel *label : {name, handle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FollowSuggestionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cs::whiteF(0.06), 1.0));
    // Pressed takes precedence over hovered, since both are normally set during a click.
    p.setBrush(m_pressed ? cs::whiteF(0.09) : (m_hovered ? cs::whiteF(0.05) : cs::whiteF(0.025)));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ui::style::radiusPanel,
        ui::style::radiusPanel);
}

void FollowSuggestionCard::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void FollowSuggestionCard::leaveEvent(QEvent *)
{
    m_hovered = false;
    // Also ends the pressed look, in case the pointer leaves without a release having cleared it.
    m_pressed = false;
    update();
}

void FollowSuggestionCard::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    update();
}

void FollowSuggestionCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared for any button and position, before the click test, so a release outside the card
    // also ends the pressed look.
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

namespace {

// A function-local static is created on first use, so the slot is ready even if it is set while
// other globals are being initialised.
HomePostCardMaker &homePostCardMaker()
{
    static HomePostCardMaker maker;
    return maker;
}

} // namespace

// Affects only cards made afterwards; passing an empty function brings back the placeholder.
void setHomePostCardMaker(HomePostCardMaker maker)
{
    homePostCardMaker() = std::move(maker);
}

QWidget *makeHomePostCard(const CommunityPost &post, std::function<void()> onTap, QWidget *parent)
{
    // The maker may have consumed onTap even when it returns null, which does no harm because the
    // placeholder does not use it.
    if (const auto &maker = homePostCardMaker())
        if (QWidget *card = maker(post, std::move(onTap), parent))
            return card;
    auto *placeholder = new QWidget(parent);
    placeholder->setMinimumHeight(120);
    return placeholder;
}

} // namespace navro
