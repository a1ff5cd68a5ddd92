#include "app/profile/profile_body.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/compact_count.h"
#include "app/core/records/level_progress.h"
#include "app/profile/live_activity_source.h"
#include "app/profile/profile_details_grid.h"
#include "app/profile/profile_icons.h"
#include "app/profile/profile_navigation.h"
#include "app/profile/profile_style.h"
#include "app/profile/profile_texts.h"
#include "app/profile/profile_widgets.h"
#include "app/profile/user_activity_line.h"
#include "app/social/follow_button.h"
#include "app/social/level_ring_painter.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/tween.h"
#include "app/ui/user_avatar.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace navro::profile {

namespace cs = ui::style;

namespace {

constexpr int bioToggleLength = 260;
constexpr int bioCollapsedLines = 4;

LevelProgress levelProgressForUser(const User &user)
{
    return LevelProgress::fromXp(user.xp.value_or(0));
}

// A widget that runs a handler on a left click, with the pointing cursor while it has one.
class Tappable : public QWidget
{
public:
    Tappable(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }
    void setOnTap(std::function<void()> onTap)
    {
        m_onTap = std::move(onTap);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

// The banner with its diagonal gradient.
class Banner : public QWidget
{
public:
    explicit Banner(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(116);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, cs::withAlphaF(cs::brandViolet, 0.85));
        g.setColorAt(0.55, cs::withAlphaF(cs::accent, 0.35));
        g.setColorAt(1, style::bannerDeep);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), cs::radiusSheet, cs::radiusSheet);
        p.setClipRect(rect());
        p.fillPath(path, g);
    }
};

// The avatar inside the level ring, with the level pill under it.
class AvatarRing : public QWidget
{
public:
    AvatarRing(const User &user, QWidget *parent)
        : QWidget(parent)
        , m_level(levelProgressForUser(user))
    {
        setFixedSize(88, 100);
        ui::UserAvatar::Options options;
        options.avatar = user.avatar;
        options.seed = user.id;
        options.name = ProfileTexts::shownName(user);
        options.size = 74;
        auto *avatar = new ui::UserAvatar(options, this);
        avatar->move(7, 7);
        const QString pill = m_level.isMaxLevel
            ? QStringLiteral("MAX")
            : QStringLiteral("LV ") + QString::number(m_level.level);
        m_pill = ProfileWidgets::label(
            pill, cs::textTiny, m_level.isMaxLevel ? cs::amber : cs::accentLight, 800, this);
        m_pill->setObjectName(QStringLiteral("levelPill"));
        m_pill->setAlignment(Qt::AlignCenter);
        m_pill->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;"
                                             " border-radius: %3px; padding: 1px 6px;")
                                  .arg(cs::css(cs::elevatedFill), cs::css(style::outline))
                                  .arg(ui::style::radiusCard));
        m_pill->adjustSize();
        m_pill->move((width() - m_pill->width()) / 2, 88 - m_pill->height() / 2 + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        LevelRingPainter(m_level.progress, m_level.isMaxLevel).paint(p, QSizeF(88, 88));
    }

private:
    LevelProgress m_level;
    QLabel *m_pill = nullptr;
};

QWidget *chip(
    const QString &text, std::optional<ProfileIcon> icon, bool highlighted, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("profileChip"));
    box->setAttribute(Qt::WA_StyledBackground);
    const QColor fill = highlighted ? cs::withAlpha(cs::accent, 40) : cs::faintFill;
    const QColor border = highlighted ? cs::withAlpha(cs::accent, 140) : cs::hairline;
    box->setStyleSheet(QStringLiteral(
        "#profileChip { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(cs::css(fill), cs::css(border))
                           .arg(ui::style::radiusChip));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 9, 3);
    row->setSpacing(4);
    if (icon)
        row->addWidget(
            ProfileWidgets::icon(*icon, 12, highlighted ? cs::amber : cs::iconGrey, box));
    row->addWidget(ProfileWidgets::label(text, cs::textCaption,
        highlighted ? cs::accentLight : cs::whiteF(0.7), highlighted ? 700 : 600, box));
    return box;
}

QWidget *panel(QWidget *parent)
{
    return ProfileWidgets::card(parent, 16);
}

// The bio: four lines collapsed; "Show more" / "Show less" for texts over 260 characters.
class ExpandableBio : public QWidget
{
public:
    ExpandableBio(const QString &text, std::shared_ptr<bool> expanded, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
        , m_expanded(expanded ? expanded : std::make_shared<bool>(false))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        m_label = ProfileWidgets::label(QString(), cs::textBody, cs::whiteF(0.85), 400, this);
        m_label->setObjectName(QStringLiteral("bioText"));
        m_label->setWordWrap(true);
        column->addWidget(m_label);
        if (text.size() > bioToggleLength) {
            m_toggle = new Tappable(
                [this] {
                    *m_expanded = !*m_expanded;
                    refresh();
                },
                this);
            auto *row = new QHBoxLayout(m_toggle);
            row->setContentsMargins(0, 0, 0, 0);
            m_toggleLabel
                = ProfileWidgets::label(QString(), cs::textSmall, cs::accentLight, 600, m_toggle);
            m_toggleLabel->setObjectName(QStringLiteral("bioToggle"));
            row->addWidget(m_toggleLabel);
            row->addStretch();
            column->addWidget(m_toggle);
        }
        refresh();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        refresh();
    }

private:
    void refresh()
    {
        if (m_toggleLabel)
            m_toggleLabel->setText(
                *m_expanded ? QStringLiteral("Show less") : QStringLiteral("Show more"));
        if (*m_expanded || width() < 40) {
            m_label->setText(m_text);
            return;
        }
        // At most four lines, the last one ending in an ellipsis.
        const QFontMetrics fm(m_label->font());
        const int w = std::max(40, width());
        QString shown;
        QString rest = m_text;
        for (int line = 0; line < bioCollapsedLines && !rest.isEmpty(); ++line) {
            int fit = 0;
            const int newline = rest.indexOf(QLatin1Char('\n'));
            const QString candidate = newline >= 0 ? rest.left(newline) : rest;
            while (fit < candidate.size() && fm.horizontalAdvance(candidate.left(fit + 1)) <= w)
                ++fit;
            if (fit < candidate.size()) {
                const int blank = candidate.left(fit).lastIndexOf(QLatin1Char(' '));
                if (blank > 0)
                    fit = blank + 1;
            }
            QString piece = candidate.left(std::max(1, fit));
            rest = rest.mid(piece.size());
            if (newline >= 0 && piece.size() == candidate.size())
                rest = rest.mid(1);
            if (line == bioCollapsedLines - 1 && !rest.isEmpty())
                piece = fm.elidedText(piece + rest.left(200), Qt::ElideRight, w);
            shown += (line > 0 ? QStringLiteral("\n") : QString()) + piece.trimmed();
        }
        m_label->setText(shown);
    }

    QString m_text;
    std::shared_ptr<bool> m_expanded;
    QLabel *m_label = nullptr;
    Tappable *m_toggle = nullptr;
    QLabel *m_toggleLabel = nullptr;
};

QWidget *detailTile(ProfileIcon icon, const QString &label, const QString &value, QWidget *parent)
{
    auto *tile = ProfileWidgets::card(parent, 10);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(ProfileWidgets::icon(icon, 13, cs::iconGrey, tile));
    top->addWidget(
        ProfileWidgets::elidedLabel(label, cs::textCaption, cs::whiteF(0.5), 500, tile), 1);
    column->addLayout(top);
    column->addWidget(ProfileWidgets::elidedLabel(value, cs::textBody, Qt::white, 600, tile));
    return tile;
}

// The progress bar of the experience card, filled over the kit's progress duration.
class AnimatedBar : public QWidget
{
public:
    AnimatedBar(double target, const QColor &colour, QWidget *parent)
        : QWidget(parent)
        , m_colour(colour)
    {
        setFixedHeight(6);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1, 1));
        auto *fill = new ui::Tween(0.0, cs::progressFillMs, curve, this, {});
        fill->setOnChange([this, fill] {
            m_value = fill->value();
            update();
        });
        fill->animateTo(std::clamp(target, 0.0, 1.0));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(cs::white(20));
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        if (m_value > 0) {
            p.setBrush(m_colour);
            p.drawRoundedRect(QRectF(0, 0, std::max(6.0, width() * m_value), height()), 3, 3);
        }
    }

private:
    QColor m_colour;
    double m_value = 0.0;
};

QWidget *experienceCard(const User &user, std::function<void()> onOpenXp, QWidget *parent)
{
    const LevelProgress level = levelProgressForUser(user);
    auto *card = new Tappable(onOpenXp, parent);
    card->setObjectName(QStringLiteral("experienceCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#experienceCard { background: %1; border-radius: %3px; "
                                       "border: 1px solid %2; }")
                            .arg(cs::css(cs::white(onOpenXp ? 14 : 8)), cs::css(cs::hairline))
                            .arg(ui::style::radiusPanel));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(ProfileWidgets::icon(ProfileIcon::Bolt, 14, cs::amber, card));
    header->addWidget(
        ProfileWidgets::label(QStringLiteral("Experience"), cs::textBody, Qt::white, 700, card));
    header->addStretch();
    header->addWidget(
        chip(QString::number(level.xp) + QStringLiteral(" XP"), std::nullopt, true, card));
    if (onOpenXp)
        header->addWidget(
            ProfileWidgets::label(QStringLiteral("›"), 18, cs::whiteF(0.5), 600, card));
    column->addLayout(header);
    auto *levels = new QHBoxLayout;
    levels->addWidget(ProfileWidgets::label(QStringLiteral("Level ") + QString::number(level.level),
        cs::textSmall, Qt::white, 600, card));
    levels->addStretch();
    levels->addWidget(level.isMaxLevel
            ? chip(QStringLiteral("MAX"), std::nullopt, true, card)
            : ProfileWidgets::label(QStringLiteral("Level ") + QString::number(level.level + 1),
                cs::textSmall, cs::whiteF(0.5), 600, card));
    column->addLayout(levels);
    column->addWidget(
        new AnimatedBar(level.progress, level.isMaxLevel ? cs::amber : cs::accent, card));
    column->addWidget(
        ProfileWidgets::label(level.isMaxLevel ? QStringLiteral("You've reached the highest level.")
                                               : QString::number(level.xpToNextLevel)
                    + QStringLiteral(" XP to Level ") + QString::number(level.level + 1),
            cs::textCaption, cs::whiteF(0.55), 400, card));
    return card;
}

QWidget *countTile(
    const QString &label, std::optional<qint64> count, std::function<void()> onTap, QWidget *parent)
{
    auto *tile = new Tappable(count && onTap ? onTap : std::function<void()>(), parent);
    tile->setObjectName(QStringLiteral("countTile_") + label);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    auto *number = ProfileWidgets::label(
        count ? formatCompactCount(std::max<qint64>(0, *count)) : QStringLiteral("—"), 20,
        Qt::white, 700, tile);
    number->setAlignment(Qt::AlignCenter);
    auto *caption = ProfileWidgets::label(label, cs::textCaption, cs::whiteF(0.5), 500, tile);
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(number);
    column->addWidget(caption);
    return tile;
}

QWidget *divider(Qt::Orientation orientation, int length, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(cs::css(cs::white(18))));
    if (orientation == Qt::Vertical)
        line->setFixedSize(1, length);
    else
        line->setFixedHeight(1);
    return line;
}

QWidget *communityCard(const ProfileBody::Input &in, QWidget *parent)
{
    auto *card = panel(parent);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto *counts = new QHBoxLayout;
    counts->addWidget(
        countTile(QStringLiteral("Followers"), in.user.followersCount, in.onOpenFollowers, card),
        1);
    counts->addWidget(divider(Qt::Vertical, 36, card));
    counts->addWidget(
        countTile(QStringLiteral("Following"), in.user.followingCount, in.onOpenFollowing, card),
        1);
    column->addLayout(counts);
    if (!in.followersPreview.isEmpty()) {
        column->addWidget(divider(Qt::Horizontal, 1, card));
        column->addWidget(ProfileWidgets::label(
            QStringLiteral("Recent followers"), cs::textCaption, cs::whiteF(0.5), 600, card));
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        for (const FollowSummary &f : in.followersPreview.mid(0, 8)) {
            const ProfileTarget target {f.id, f.displayName(), f.username};
            auto *tap = new Tappable(nullptr, card);
            tap->setObjectName(QStringLiteral("recentFollower"));
            tap->setOnTap([tap, target] { ProfileNavigation::openUserProfile(tap, target); });
            auto *holder = new QHBoxLayout(tap);
            holder->setContentsMargins(0, 0, 0, 0);
            ui::UserAvatar::Options options;
            options.avatar = f.avatar;
            options.seed = f.id;
            options.name = f.displayName();
            options.size = 32;
            auto *avatar = new ui::UserAvatar(options, tap);
            avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
            holder->addWidget(avatar);
            tap->setToolTip(f.username);
            tap->setFixedSize(32, 32);
            row->addWidget(tap);
        }
        row->addStretch();
        column->addLayout(row);
    }
    if (in.user.mutualCount > 0 && !in.user.mutuals.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        const int circles = int(std::min<qsizetype>(3, in.user.mutuals.size()));
        auto *stack = new QWidget(card);
        stack->setFixedSize(26 + 16 * (circles - 1), 26);
        for (int i = 0; i < circles; ++i) {
            auto *c = ProfileWidgets::icon(ProfileIcon::Person, 14, cs::whiteF(0.8), stack);
            c->setFixedSize(26, 26);
            c->setAlignment(Qt::AlignCenter);
            c->setStyleSheet(
                QStringLiteral("background: %1; border: 2px solid %2; border-radius: 13px;")
                    .arg(cs::css(style::mutualCircleFill), cs::css(cs::panelFill)));
            c->move(16 * i, 0);
        }
        row->addWidget(stack);
        row->addWidget(ProfileWidgets::label(QString::number(in.user.mutualCount)
                + QStringLiteral(" mutual follower")
                + (in.user.mutualCount == 1 ? QString() : QStringLiteral("s")),
            cs::textSmall, cs::whiteF(0.6), 500, card));
        row->addStretch();
        column->addLayout(row);
    }
    return card;
}

QWidget *activitySection(const ProfileBody::Input &in, QWidget *parent)
{
    auto *card = panel(parent);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 14, 12, 14);
    if (in.statsError) {
        row->addWidget(ProfileWidgets::icon(ProfileIcon::Eye, 16, cs::whiteF(0.4), card));
        auto *message
            = ProfileWidgets::label(*in.statsError, cs::textSmall, cs::whiteF(0.6), 500, card);
        message->setObjectName(QStringLiteral("statsError"));
        message->setWordWrap(true);
        row->addWidget(message, 1);
        return card;
    }
    if (in.statsLoading) {
        for (int i = 0; i < 3; ++i) {
            auto *skeleton = new QWidget(card);
            skeleton->setObjectName(QStringLiteral("statsSkeleton"));
            skeleton->setFixedHeight(40);
            skeleton->setAttribute(Qt::WA_StyledBackground);
            skeleton->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                        .arg(cs::css(cs::white(12)))
                                        .arg(ui::style::radiusCard));
            row->addWidget(skeleton, 1);
            if (i < 2)
                row->addSpacing(16);
        }
        return card;
    }
    const struct
    {
        ProfileIcon icon;
        qint64 value;
        const char *label;
        std::function<void()> onTap;
    } tiles[] = {{ProfileIcon::Eye, in.stats.watched, "Watched", in.onOpenWatchHistory},
        {ProfileIcon::Bolt, in.stats.liked, "Liked", in.onOpenLiked},
        {ProfileIcon::Bookmark, in.stats.collections, "Collections", in.onOpenCollections}};
    for (int i = 0; i < 3; ++i) {
        auto *tile = new Tappable(tiles[i].onTap, card);
        tile->setObjectName(QStringLiteral("stat_") + QLatin1String(tiles[i].label));
        auto *column = new QVBoxLayout(tile);
        column->setSpacing(2);
        column->addWidget(
            ProfileWidgets::icon(tiles[i].icon, 16, cs::iconGrey, tile), 0, Qt::AlignHCenter);
        auto *number
            = ProfileWidgets::label(QString::number(tiles[i].value), 18, Qt::white, 700, tile);
        number->setAlignment(Qt::AlignCenter);
        column->addWidget(number);
        auto *caption = ProfileWidgets::label(
            QLatin1String(tiles[i].label), cs::textCaption, cs::whiteF(0.5), 500, tile);
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(caption);
        row->addWidget(tile, 1);
        if (i < 2)
            row->addWidget(divider(Qt::Vertical, 40, card));
    }
    return card;
}

} // namespace

ProfileBody::ProfileBody(Input input, QWidget *parent)
    : QWidget(parent)
    , m_input(std::move(input))
{
    setObjectName(QStringLiteral("profileBody"));
    const User &user = m_input.user;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 24);
    outer->setSpacing(16);

    // Header card.
    auto *header = panel(this);
    header->setObjectName(QStringLiteral("profileHeader"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 18);
    headerColumn->setSpacing(0);
    headerColumn->addWidget(new Banner(header));
    auto *ringRow = new QHBoxLayout;
    ringRow->setContentsMargins(20, 0, 20, 0);
    auto *ring = new AvatarRing(user, header);
    ringRow->addWidget(ring);
    ringRow->addStretch();
    headerColumn->addSpacing(-44);
    headerColumn->addLayout(ringRow);
    headerColumn->addSpacing(4);

    auto *identity = new QWidget(header);
    m_identityRow = new QBoxLayout(QBoxLayout::LeftToRight, identity);
    m_identityRow->setContentsMargins(20, 0, 20, 0);
    m_identityRow->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    const bool verified = user.isVerified.value_or(false)
        || user.accountType.value_or(QString()) == QLatin1String("admin");
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    auto *name
        = ProfileWidgets::elidedLabel(ProfileTexts::shownName(user), 24, Qt::white, 800, identity);
    name->setObjectName(QStringLiteral("profileName"));
    nameRow->addWidget(name, 0);
    if (verified) {
        auto *check = ProfileWidgets::icon(ProfileIcon::VerifiedCheck, 20, cs::accent, identity);
        check->setObjectName(QStringLiteral("verifiedCheck"));
        check->setToolTip(QStringLiteral("Verified"));
        nameRow->addWidget(check);
    }
    nameRow->addStretch();
    texts->addLayout(nameRow);
    auto *handleRow = new QHBoxLayout;
    handleRow->setSpacing(8);
    auto *handle = ProfileWidgets::label(
        QStringLiteral("@") + user.username, cs::textBody, cs::whiteF(0.55), 500, identity);
    handle->setObjectName(QStringLiteral("profileHandle"));
    handleRow->addWidget(handle);
    if (!user.accountType.value_or(QString()).isEmpty())
        handleRow->addWidget(chip(user.accountType->toUpper(), std::nullopt, false, identity));
    handleRow->addStretch();
    texts->addLayout(handleRow);
    const LevelProgress level = levelProgressForUser(user);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    const QString rank
        = user.rank.value_or(QString()).isEmpty() ? QStringLiteral("Newbie") : *user.rank;
    chips->addWidget(chip(rank, ProfileIcon::Shield, false, identity));
    chips->addWidget(
        chip(level.isMaxLevel ? QStringLiteral("MAX")
                              : QStringLiteral("Level ") + QString::number(level.level),
            std::nullopt, false, identity));
    chips->addWidget(
        chip(QString::number(level.xp) + QStringLiteral(" XP"), ProfileIcon::Bolt, true, identity));
    chips->addStretch();
    texts->addLayout(chips);
    m_identityRow->addLayout(texts, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (m_input.isOwn) {
        auto *edit = ProfileWidgets::button(QStringLiteral("Edit profile"), ProfileIcon::Pencil,
            true, m_input.onEditProfile, identity, 34);
        edit->setObjectName(QStringLiteral("editProfile"));
        buttons->addWidget(edit);
    } else {
        FollowButton::Options options;
        options.userId = user.id;
        options.initialFollowing = m_input.initialFollowing;
        options.onChanged = m_input.onFollowChanged;
        options.compact = false;
        options.session = m_input.session;
        auto *follow = new FollowButton(options, identity);
        follow->setObjectName(QStringLiteral("followButton"));
        buttons->addWidget(follow);
    }
    auto *copy = ProfileWidgets::iconButton(
        ProfileIcon::Copy, QStringLiteral("Copy handle"), m_input.onCopyHandle, identity, 34, 17);
    copy->setObjectName(QStringLiteral("copyHandle"));
    buttons->addWidget(copy);
    auto *qr = ProfileWidgets::iconButton(
        ProfileIcon::Qr, QStringLiteral("QR Code"), m_input.onShowQr, identity, 34, 17);
    qr->setObjectName(QStringLiteral("qrCode"));
    buttons->addWidget(qr);
    m_identityRow->addLayout(buttons);
    headerColumn->addWidget(identity);
    outer->addWidget(header);

    const bool isSelf = m_input.session && m_input.session->isAuthenticated()
        && m_input.session->state().user && m_input.session->state().user->id == user.id;
    outer->addWidget(new UserActivityLine(user, isSelf, liveActivitySource(), this));

    // About and side columns.
    auto *columns = new QWidget(this);
    m_columns = new QBoxLayout(QBoxLayout::LeftToRight, columns);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(16);

    auto *about = new QWidget(columns);
    auto *aboutColumn = new QVBoxLayout(about);
    aboutColumn->setContentsMargins(0, 0, 0, 0);
    aboutColumn->setSpacing(10);
    aboutColumn->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("About"), {}, about));
    auto *aboutPanel = panel(about);
    auto *aboutInner = new QVBoxLayout(aboutPanel);
    aboutInner->setContentsMargins(16, 16, 16, 16);
    aboutInner->setSpacing(16);
    QString bio = user.bio.value_or(QString());
    if (bio.isEmpty())
        bio = user.about.value_or(QString());
    auto *bioRow = new QHBoxLayout;
    if (!bio.isEmpty()) {
        bioRow->addWidget(new ExpandableBio(bio, m_input.bioExpanded, aboutPanel), 1);
    } else {
        auto *placeholder = ProfileWidgets::label(m_input.isOwn
                ? QStringLiteral("Add a bio so people know what you watch.")
                : QStringLiteral("This profile has no bio yet."),
            cs::textBody, cs::whiteF(0.45), 400, aboutPanel);
        QFont f = placeholder->font();
        f.setItalic(true);
        placeholder->setFont(f);
        placeholder->setObjectName(QStringLiteral("bioPlaceholder"));
        bioRow->addWidget(placeholder, 1);
    }
    if (m_input.isOwn && m_input.onEditProfile) {
        auto *edit = ProfileWidgets::button(QStringLiteral("Edit"), ProfileIcon::Pencil, false,
            m_input.onEditProfile, aboutPanel, 28);
        bioRow->addWidget(edit, 0, Qt::AlignTop);
    }
    aboutInner->addLayout(bioRow);
    const QList<QWidget *> tiles {detailTile(ProfileIcon::Person, QStringLiteral("Gender"),
                                      ProfileTexts::genderLabel(user.gender), aboutPanel),
        detailTile(ProfileIcon::Calendar, QStringLiteral("Member since"),
            user.createdAt ? ProfileTexts::formatMonthYear(*user.createdAt)
                           : QStringLiteral("Unknown"),
            aboutPanel),
        detailTile(ProfileIcon::Shield, QStringLiteral("Rank"), rank, aboutPanel),
        detailTile(ProfileIcon::Clock, QStringLiteral("Last seen"),
            ProfileTexts::lastSeenLabel(user, QDateTime::currentDateTimeUtc()), aboutPanel)};
    aboutInner->addWidget(new ProfileDetailsGrid(tiles, aboutPanel));
    aboutInner->addWidget(experienceCard(
        user, m_input.isOwn ? m_input.onOpenXp : std::function<void()>(), aboutPanel));
    aboutColumn->addWidget(aboutPanel);
    aboutColumn->addStretch();

    auto *side = new QWidget(columns);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(10);
    sideColumn->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("Community"), {}, side));
    sideColumn->addWidget(communityCard(m_input, side));
    sideColumn->addSpacing(6);
    sideColumn->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("Activity"), {}, side));
    sideColumn->addWidget(activitySection(m_input, side));
    sideColumn->addStretch();

    m_columns->addWidget(about, 3);
    m_columns->addWidget(side, 2);
    outer->addWidget(columns);
    outer->addStretch();
    arrange();
}

void ProfileBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ProfileBody::arrange()
{
    const bool wide = width() >= twoColumnWidth;
    m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_identityRow->setDirection(width() >= 640 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace navro::profile
