/*
 * Builds a small post card whose texts and counts are set once, in the constructor, from the
 * card's copy of the post. Two things change afterwards: the hover fade, which repaints the
 * background and border, and the follow control, which rebuildFollow() makes again when the
 * session reports another viewer. The avatar and the labels let the mouse through, so a click on
 * them reaches the card and runs the tap action.
 */
#include "app/community/home_post_card.h"

#include "app/community/clamped_text_label.h"
#include "app/community/community_seams.h"
#include "app/community/community_style.h"
#include "app/community/hover_fade.h"
#include "app/community/post_card_rules.h"
#include "app/core/auth/auth_session.h"
#include "app/ui/icon_set.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/user_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace navro::community {

namespace cs = community::style;

namespace {

QFont pixelFont(double px, QFont::Weight weight)
{
    QFont font;
    // Pixel sizes are whole numbers, so the title's 14.5 becomes 15.
    font.setPixelSize(qRound(px));
    font.setWeight(weight);
    return font;
}

QWidget *countItem(QString icon, qint64 count, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto *glyph = new QLabel(item);
    glyph->setPixmap(ui::IconSet::pixmap(icon, 14, cs::whiteF(0.5), 2.0));
    row->addWidget(glyph);
    auto *number = new QLabel(QString::number(count), item);
    number->setTextFormat(Qt::PlainText);
    number->setStyleSheet(
        ui::style::textStyleSheet(ui::style::white(153), ui::style::textSmall, 600));
    row->addWidget(number);
    return item;
}

} // namespace

HomePostCard::HomePostCard(
    const CommunityPost &post, AuthSession *session, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_post(post)
    , m_session(session)
    , m_onTap(std::move(onTap))
    , m_hover(new HoverFade(cs::homeHoverMs, this, [this] { update(); }))
{
    setObjectName(QStringLiteral("homePostCard"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        cs::homeCardPadding, cs::homeCardPadding, cs::homeCardPadding, cs::homeCardPadding);
    column->setSpacing(0);

    auto *author = new QHBoxLayout;
    author->setSpacing(10);
    ui::UserAvatar::Options options;
    options.avatar = post.avatar;
    options.seed = post.userId;
    options.name = post.displayName();
    options.size = cs::homeCardAvatar;
    auto *avatar = new ui::UserAvatar(options, this);
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    author->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    auto *name = new ClampedTextLabel(post.displayName(),
        pixelFont(ui::style::textBody, QFont::DemiBold), ui::style::primaryText, 1, 1.2, this);
    name->setObjectName(QStringLiteral("homeCardName"));
    names->addWidget(name);
    // Without a username the line is left out, as a lone "@" would say nothing.
    if (post.username && !post.username->isEmpty()) {
        auto *handle = new ClampedTextLabel(QLatin1Char('@') + *post.username,
            pixelFont(ui::style::textCaptionPlus, QFont::Normal), cs::whiteF(0.45), 1, 1.2, this);
        names->addWidget(handle);
    }
    author->addLayout(names, 1);
    m_followSlot = new QWidget(this);
    auto *followLayout = new QHBoxLayout(m_followSlot);
    // The row already puts 10 before the slot; a left margin of 8 - 10 = -2 brings the control to
    // 8 from the names.
    followLayout->setContentsMargins(8 - 10, 0, 0, 0);
    author->addWidget(m_followSlot);
    auto *age = new QLabel(formatHomeCardAge(post.created, QDateTime::currentDateTimeUtc()), this);
    age->setObjectName(QStringLiteral("homeCardAge"));
    age->setTextFormat(Qt::PlainText);
    age->setStyleSheet(ui::style::textStyleSheet(ui::style::white(102), ui::style::textCaption));
    // The same correction for the age: -4 against the row's spacing of 10, for a gap of 6.
    author->addSpacing(6 - 10);
    author->addWidget(age);
    column->addLayout(author);

    column->addSpacing(12);
    auto *title = new ClampedTextLabel(
        post.title, pixelFont(14.5, QFont::Bold), ui::style::primaryText, 1, 1.25, this);
    title->setObjectName(QStringLiteral("homeCardTitle"));
    column->addWidget(title);
    column->addSpacing(6);
    auto *excerpt = new ClampedTextLabel(post.description,
        pixelFont(ui::style::textSmallPlus, QFont::Normal), cs::whiteF(0.55), 2, 1.4, this);
    excerpt->setObjectName(QStringLiteral("homeCardExcerpt"));
    column->addWidget(excerpt);
    // Takes up spare height, so the counts sit at the bottom of a card that is taller than its
    // content; the 14 below is the least gap.
    column->addStretch(1);
    column->addSpacing(14);
    auto *counts = new QHBoxLayout;
    counts->setSpacing(16);
    counts->addWidget(countItem(QStringLiteral("outlined/thumb_up"), post.likeCount, this));
    counts->addWidget(countItem(QStringLiteral("chat_bubble_outline"), post.reply, this));
    counts->addStretch(1);
    column->addLayout(counts);
    // The search goes through all descendants, so it has to run before rebuildFollow(): labels
    // inside the follow control would otherwise lose their mouse events too.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // m_viewerId starts at -2, which differs from the -1 of a signed-out viewer, so this first
    // call gets past the check for an unchanged viewer.
    rebuildFollow();
    if (session)
        connect(session, &AuthSession::changed, this, &HomePostCard::rebuildFollow);
}

void HomePostCard::rebuildFollow()
{
    const qint64 viewer = m_session && m_session->isAuthenticated() && m_session->state().user
        ? m_session->state().user->id
        : -1;
    // The session can report changes that keep the same user; the control, with whatever state it
    // shows, then stays as it is.
    if (viewer == m_viewerId)
        return;
    m_viewerId = viewer;
    // Deleting a widget also takes it out of its layout, so the slot is empty for the next
    // control.
    delete m_follow;
    m_follow = nullptr;
    const auto &hook = communitySeams().followButton;
    // The hook may be unset, and a viewer gets no control on their own post: viewer 7 on a post by
    // user 7 has none, while a signed-out viewer (-1) does get one.
    if (hook && m_post.userId >= 1 && m_post.userId != viewer) {
        CommunitySeams::FollowArgs args;
        args.key = QStringLiteral("home-post-follow-") + QString::number(m_post.id);
        args.userId = m_post.userId;
        args.isFollowing = m_post.isFollowing;
        args.compact = true;
        args.height = 26;
        m_follow = hook(args, m_followSlot);
        // The hook may also return no widget; the slot is then hidden below and takes no room in
        // the row.
        if (m_follow)
            m_followSlot->layout()->addWidget(m_follow);
    }
    m_followSlot->setVisible(m_follow != nullptr);
}

void HomePostCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_hover->value();
    painter.setBrush(cs::blend(cs::homeCardFill, cs::homeCardHoverFill, t));
    // The border's opacity goes from 0.07 to 0.16 along with the fill: halfway through the fade it
    // is 0.115.
    painter.setPen(QPen(cs::whiteF(0.07 + (0.16 - 0.07) * t), 1));
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cs::homeCardRadius, cs::homeCardRadius);
}

void HomePostCard::enterEvent(QEnterEvent *)
{
    // The flag changes at once while the fade is still running, so isHovered() does not wait for
    // the animation.
    m_hovered = true;
    m_hover->animateTo(1.0);
}

void HomePostCard::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_hover->animateTo(0.0);
}

void HomePostCard::mouseReleaseEvent(QMouseEvent *event)
{
    // After a press the card receives the release wherever the pointer is, so dragging off the
    // card before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

} // namespace navro::community
