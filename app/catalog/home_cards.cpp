#include "app/catalog/home_cards.h"

#include "app/catalog/catalog_icons.h"
#include "app/catalog/catalog_style.h"
#include "app/social/follow_button.h"
#include "app/ui/icon_painter.h"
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
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

ui::SpringCard::Options mangaOptions(const Manga &manga, std::function<void()> onTap)
{
    ui::SpringCard::Options card;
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

QString HomeMangaCard::subtitleFor(const Manga &manga)
{
    return manga.type.toUpper() + QStringLiteral(" - ")
        + manga.status.value_or(QStringLiteral("ongoing"));
}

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
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    auto *name = plainLabel(summary.displayName(),
        QStringLiteral("color: white; font-size: 13px; font-weight: 600;"), this);
    name->setAlignment(Qt::AlignHCenter);
    name->setText(
        QFontMetrics(name->font()).elidedText(summary.displayName(), Qt::ElideRight, 116));
    column->addWidget(name);
    column->addSpacing(2);
    auto *handle = plainLabel(QStringLiteral("@") + summary.username,
        QStringLiteral("color: rgba(255,255,255,0.55); font-size: 12px;"), this);
    handle->setAlignment(Qt::AlignHCenter);
    handle->setText(QFontMetrics(handle->font())
                        .elidedText(QStringLiteral("@") + summary.username, Qt::ElideRight, 116));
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
    p.setBrush(m_pressed ? cs::whiteF(0.09) : (m_hovered ? cs::whiteF(0.05) : cs::whiteF(0.025)));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void FollowSuggestionCard::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void FollowSuggestionCard::leaveEvent(QEvent *)
{
    m_hovered = false;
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
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

QString HomePostCard::ageText(const QDateTime &created, const QDateTime &now)
{
    const qint64 seconds = created.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QLatin1Char('m');
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QLatin1Char('h');
    if (seconds < 7 * 86400)
        return QString::number(seconds / 86400) + QLatin1Char('d');
    if (seconds < 30 * 86400)
        return QString::number(seconds / (7 * 86400)) + QLatin1Char('w');
    return created.date().toString(QStringLiteral("MMM d, yyyy"));
}

HomePostCard::HomePostCard(const CommunityPost &post, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(120);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto *author = new QHBoxLayout;
    author->setSpacing(10);
    ui::UserAvatar::Options avatar;
    avatar.avatar = post.avatar;
    avatar.seed = post.userId;
    avatar.name = post.displayName();
    avatar.size = 34;
    author->addWidget(new ui::UserAvatar(avatar, this));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    names->addWidget(plainLabel(post.displayName(),
        QStringLiteral("color: white; font-size: 13px; font-weight: 600;"), this));
    names->addWidget(plainLabel(QStringLiteral("@") + post.username.value_or(QString()),
        QStringLiteral("color: rgba(255,255,255,0.5); font-size: 11px;"), this));
    author->addLayout(names, 1);
    author->addWidget(plainLabel(ageText(post.created, QDateTime::currentDateTimeUtc()),
                          QStringLiteral("color: rgba(255,255,255,0.45); font-size: 11px;"), this),
        0, Qt::AlignTop);
    column->addLayout(author);
    auto *title = plainLabel(post.title,
        QStringLiteral("color: rgba(255,255,255,0.92); font-size: 14px; font-weight: 600;"), this);
    title->setWordWrap(true);
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 4);
    column->addWidget(title);
    column->addStretch(1);
    auto *counts = new QHBoxLayout;
    counts->setSpacing(5);
    const QString countStyle
        = QStringLiteral("color: rgba(255,255,255,0.6); font-size: 12px; font-weight: 600;");
    const auto icon = [this](ui::Icon glyph) {
        auto *label = new QLabel(this);
        label->setPixmap(ui::IconPainter::pixmap(glyph, 14, cs::whiteF(0.5), devicePixelRatioF()));
        return label;
    };
    counts->addWidget(icon(ui::Icon::HeartOutline));
    counts->addWidget(plainLabel(QString::number(post.likeCount), countStyle, this));
    counts->addSpacing(11);
    counts->addWidget(icon(ui::Icon::Forum));
    counts->addWidget(plainLabel(QString::number(post.reply), countStyle, this));
    counts->addStretch(1);
    column->addLayout(counts);
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HomePostCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cs::whiteF(m_hovered ? 0.14 : 0.07), 1.0));
    p.setBrush(cs::whiteF(m_hovered ? 0.05 : 0.03));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void HomePostCard::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void HomePostCard::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}

void HomePostCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_onTap)
        m_onTap();
}

} // namespace navro
