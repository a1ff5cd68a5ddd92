/*
 * Builds a profile page as one widget tree and keeps it in step with its input. The constructor
 * creates the fixed frame once and keeps pointers to the changing parts in Parts; apply() writes
 * the current input into them, and setInput() replaces the input and runs apply() again. Plain
 * texts are set on each pass, while the avatar, the follow button, the follower rows and the
 * figure card are made again only when what they depend on differs. The page's handlers look up
 * the current input when tapped, so a replaced handler takes effect without a rebuild.
 */
#include "app/profile/profile_body.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/compact_count.h"
#include "app/core/records/level_progress.h"
#include "app/profile/live_activity_source.h"
#include "app/profile/profile_details_grid.h"
#include "app/profile/profile_navigation.h"
#include "app/profile/profile_style.h"
#include "app/profile/profile_texts.h"
#include "app/profile/profile_widgets.h"
#include "app/profile/user_activity_line.h"
#include "app/social/follow_button.h"
#include "app/social/level_ring_painter.h"
#include "app/ui/icon_set.h"
#include "app/ui/plain_tool_tip.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/tween.h"
#include "app/ui/user_avatar.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>

namespace navro::profile {

namespace cs = ui::style;

namespace {

// Compared with the number of characters, not of lines: a bio of 260 characters has no toggle, one
// of 261 has it.
constexpr int bioToggleLength = 260;
constexpr int bioCollapsedLines = 4;

// A user without an XP figure counts as having 0 XP. The ring, the header chips and the experience
// card all get their level here, so they agree with each other.
LevelProgress levelProgressForUser(const User &user)
{
    return LevelProgress::fromXp(user.xp.value_or(0));
}

QString rankOf(const User &user)
{
    // A missing rank and an empty one are treated alike. The dereference is reached only when the
    // rank holds a non-empty text.
    return user.rank.value_or(QString()).isEmpty() ? QStringLiteral("Newbie") : *user.rank;
}

// A widget that runs a handler on a left click, or on Enter or Space once focused, with the
// pointing cursor while it has one.
class Tappable : public QWidget
{
public:
    Tappable(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
    {
        setOnTap(std::move(onTap));
    }
    // The handler decides whether the widget is interactive at all: with one it shows the pointing
    // hand and joins the Tab order, with an empty one it does neither and ignores clicks and keys.
    // Passing an empty function therefore switches the tap off, and a later call can switch it on
    // again.
    void setOnTap(std::function<void()> onTap)
    {
        m_onTap = std::move(onTap);
        setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(m_onTap ? Qt::TabFocus : Qt::NoFocus);
        update();
    }
    bool isTappable() const { return bool(m_onTap); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOption option;
        option.initFrom(this);
        // A QWidget subclass with its own paintEvent does not get its stylesheet background and
        // border drawn; this call draws them. It comes first so that the focus ring lies on top.
        style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(cs::accentLight, cs::focusRingWidth));
            p.setBrush(Qt::NoBrush);
            // The ring is drawn 1 px in from each edge, since painting outside the widget's own
            // rectangle is clipped away.
            p.drawRoundedRect(
                QRectF(rect()).adjusted(1, 1, -1, -1), cs::radiusCard, cs::radiusCard);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only while the pointer is still over the widget, so
        // dragging off before letting go cancels it.
        if (m_onTap && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        // A handled key stops here. Other keys, and these three without a handler, go to QWidget,
        // which ignores them so that the parent can react.
        if (m_onTap && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            m_onTap();
            return;
        }
        QWidget::keyPressEvent(event);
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
        // The shape reaches 16 px below the widget and the clip cuts that part off. The rounding
        // of the lower corners falls into the hidden strip as far as the radius is 16 px or less,
        // while the upper corners stay round.
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), cs::radiusSheet, cs::radiusSheet);
        p.setClipRect(rect());
        p.fillPath(path, g);
    }
};

// The avatar of a person as a 74 px UserAvatar; made again only when its picture changes.
struct AvatarKey
{
    std::optional<QString> avatar;
    qint64 id = 0;
    QString name;
    bool operator==(const AvatarKey &) const = default;
};

// The shown name and the id are part of the key because the avatar is built from them as well, so
// a renamed user gets a new avatar even with the same picture.
AvatarKey avatarKeyOf(const User &user)
{
    return {user.avatar, user.id, ProfileTexts::shownName(user)};
}

// The avatar inside the level ring, with the level pill under it.
class AvatarRing : public QWidget
{
public:
    AvatarRing(const User &user, QWidget *parent)
        : QWidget(parent)
    {
        // The ring takes 88 by 88 px and the 12 px below leave room for the lower part of the
        // pill. The 74 px avatar at (7, 7) fills the rest of the ring's square: 7 + 74 + 7 = 88.
        setFixedSize(88, 100);
        m_pill = ProfileWidgets::label(QString(), cs::textTiny, cs::accentLight, 800, this);
        m_pill->setObjectName(QStringLiteral("levelPill"));
        m_pill->setAlignment(Qt::AlignCenter);
        m_pill->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;"
                                             " border-radius: %3px; padding: 1px 6px;")
                                  .arg(cs::css(cs::elevatedFill), cs::css(style::outline))
                                  .arg(ui::style::radiusCard));
        // Comes after the pill is made, since setUser raises the pill and writes its text.
        setUser(user);
    }

    void setUser(const User &user)
    {
        const AvatarKey key = avatarKeyOf(user);
        // The null test covers the first call, when the user's key could happen to equal the
        // default one and no avatar would be made.
        if (!m_avatar || key != m_avatarKey) {
            delete m_avatar;
            ui::UserAvatar::Options options;
            options.avatar = key.avatar;
            options.seed = key.id;
            options.name = key.name;
            options.size = 74;
            m_avatar = new ui::UserAvatar(options, this);
            m_avatar->move(7, 7);
            // A child added to a parent that is already on screen stays hidden until it is shown,
            // and it is stacked above its older siblings. Hence the explicit show, and the raise
            // that puts the pill back on top.
            m_avatar->show();
            m_pill->raise();
            m_avatarKey = key;
        }
        const LevelProgress level = levelProgressForUser(user);
        // Skips the work when level, progress and the top-level flag are unchanged. m_pillSet lets
        // the first call through even if the user's level equals the default m_level; otherwise
        // the pill would stay empty.
        if (level.progress == m_level.progress && level.isMaxLevel == m_level.isMaxLevel
            && level.level == m_level.level && m_pillSet)
            return;
        m_level = level;
        m_pillSet = true;
        m_pill->setText(m_level.isMaxLevel
                ? QStringLiteral("MAX")
                : QStringLiteral("LV ") + QString::number(m_level.level));
        QPalette pal = m_pill->palette();
        pal.setColor(QPalette::WindowText, m_level.isMaxLevel ? cs::amber : cs::accentLight);
        m_pill->setPalette(pal);
        m_pill->adjustSize();
        // Centres the pill across the widget and puts its middle 2 px below the ring's lower edge.
        // With a height of 18 px it starts at 88 - 9 + 2 = 81 and ends at 99, just inside the 100
        // px height. The size is adjusted first because both coordinates depend on it.
        m_pill->move((width() - m_pill->width()) / 2, 88 - m_pill->height() / 2 + 2);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Children are painted over their parent, so what shows of this drawing is mainly the 7 px
        // band around the avatar.
        LevelRingPainter(m_level.progress, m_level.isMaxLevel).paint(p, QSizeF(88, 88));
    }

private:
    LevelProgress m_level;
    bool m_pillSet = false;
    AvatarKey m_avatarKey;
    ui::UserAvatar *m_avatar = nullptr;
    QLabel *m_pill = nullptr;
};

// A small rounded chip: an optional icon and a text; highlighted chips are violet.
class Chip : public QWidget
{
public:
    Chip(const QString &text, std::optional<QString> icon, bool highlighted, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("profileChip"));
        setAttribute(Qt::WA_StyledBackground);
        const QColor fill = highlighted ? cs::withAlpha(cs::accent, 40) : cs::faintFill;
        const QColor border = highlighted ? cs::withAlpha(cs::accent, 140) : cs::hairline;
        // The rule selects by object name, so the background and border apply to the chip and do
        // not spread to the labels inside it.
        setStyleSheet(QStringLiteral(
            "#profileChip { background: %1; border: 1px solid %2; border-radius: %3px; }")
                          .arg(cs::css(fill), cs::css(border))
                          .arg(ui::style::radiusChip));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 3, 9, 3);
        row->setSpacing(4);
        if (icon)
            row->addWidget(
                ProfileWidgets::icon(*icon, 12, highlighted ? cs::amber : cs::iconGrey, this));
        m_text = ProfileWidgets::label(text, cs::textCaption,
            highlighted ? cs::accentLight : cs::whiteF(0.7), highlighted ? 700 : 600, this);
        row->addWidget(m_text);
    }
    void setText(const QString &text)
    {
        if (m_text->text() != text)
            m_text->setText(text);
    }
    QString text() const { return m_text->text(); }

private:
    QLabel *m_text;
};

QWidget *panel(QWidget *parent)
{
    return ProfileWidgets::card(parent, 16);
}

// The bio: four lines collapsed; "Show more" / "Show less" for texts over 260 characters. The
// expanded flag outlives a new text.
class ExpandableBio : public QWidget
{
public:
    // The flag can be shared with the caller: a bio built later with the same pointer starts in
    // the state the reader left. Without one the widget makes its own flag, starting collapsed.
    ExpandableBio(const QString &text, std::shared_ptr<bool> expanded, QWidget *parent)
        : QWidget(parent)
        , m_expanded(expanded ? expanded : std::make_shared<bool>(false))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        m_label = ProfileWidgets::label(QString(), cs::textBody, cs::whiteF(0.85), 400, this);
        m_label->setObjectName(QStringLiteral("bioText"));
        m_label->setWordWrap(true);
        column->addWidget(m_label);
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
        // Has to come after the toggle and its label are made, because setText changes both.
        setText(text);
    }

    void setText(const QString &text)
    {
        // m_set lets the first call through even when the text is empty and so equals the initial
        // m_text.
        if (text == m_text && m_set)
            return;
        m_set = true;
        m_text = text;
        m_toggle->setVisible(m_text.size() > bioToggleLength);
        refresh();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Where the lines break depends on the width, so the collapsed text is worked out again
        // after a resize.
        refresh();
    }

private:
    // Sets the toggle's caption and the text to show. When collapsed, the text is broken by hand
    // into lines joined with newlines, because a QLabel has no limit on its number of lines. An
    // expanded bio, or a widget under 40 px wide, gets the full text and leaves the wrapping to
    // the label.
    void refresh()
    {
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
            // A newline in the bio ends the candidate for this line, so breaks typed by the user
            // count towards the four lines.
            const int newline = rest.indexOf(QLatin1Char('\n'));
            const QString candidate = newline >= 0 ? rest.left(newline) : rest;
            // Grows the line one character at a time until the next one would pass the width; fit
            // then is the number of characters that fit.
            while (fit < candidate.size() && fm.horizontalAdvance(candidate.left(fit + 1)) <= w)
                ++fit;
            if (fit < candidate.size()) {
                // Moves the cut back to the last blank so that no word is split. If 12 characters
                // of "Watching films every night" fit, the cut lies in "films"; the blank at index
                // 8 gives fit = 9, and the next line starts with "films". Without a blank, or with
                // one only at index 0, the cut stays where the width ran out.
                const int blank = candidate.left(fit).lastIndexOf(QLatin1Char(' '));
                if (blank > 0)
                    fit = blank + 1;
            }
            // Takes at least one character, so a character wider than the line still moves the
            // text forward. An empty candidate, from a blank line in the bio, gives an empty
            // piece.
            QString piece = candidate.left(std::max(1, fit));
            rest = rest.mid(piece.size());
            // The newline is dropped only when the whole candidate was used; otherwise the
            // remainder of the same paragraph comes first and the newline is still ahead. Without
            // this step the next line would begin with it and come out empty.
            if (newline >= 0 && piece.size() == candidate.size())
                rest = rest.mid(1);
            // Text left over after the last line is joined to it so that elidedText has something
            // to cut. The limit of 200 characters avoids measuring the whole remainder of a long
            // bio.
            if (line == bioCollapsedLines - 1 && !rest.isEmpty())
                piece = fm.elidedText(piece + rest.left(200), Qt::ElideRight, w);
            shown += (line > 0 ? QStringLiteral("\n") : QString()) + piece.trimmed();
        }
        m_label->setText(shown);
    }

    QString m_text;
    bool m_set = false;
    std::shared_ptr<bool> m_expanded;
    QLabel *m_label = nullptr;
    Tappable *m_toggle = nullptr;
    QLabel *m_toggleLabel = nullptr;
};

// One fact of the details grid: a small icon and label over the value.
class DetailTile : public QWidget
{
public:
    DetailTile(QString icon, const QString &label, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *tile = ProfileWidgets::card(this, 10);
        layout->addWidget(tile);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        top->addWidget(ProfileWidgets::icon(icon, 13, cs::iconGrey, tile));
        top->addWidget(
            ProfileWidgets::elidedLabel(label, cs::textCaption, cs::whiteF(0.5), 500, tile), 1);
        column->addLayout(top);
        // The value is empty until setValue is called, which apply() does for the four tiles on
        // each pass.
        m_value = ProfileWidgets::elidedLabel(
            QString(), cs::textBody, ui::style::primaryText, 600, tile);
        column->addWidget(m_value);
    }
    void setValue(const QString &value) { ProfileWidgets::setElidedText(m_value, value); }

private:
    QLabel *m_value;
};

// The progress bar of the experience card. Its value moves to a new target over the kit's
// progress duration (from 0 the first time); the same target again changes nothing.
class AnimatedBar : public QWidget
{
public:
    explicit AnimatedBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("experienceBar"));
        setFixedHeight(6);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1, 1));
        // The tween's callback only asks for a repaint; paintEvent then reads the value the tween
        // has reached.
        m_fill = new ui::Tween(0.0, cs::progressFillMs, curve, this, [this] { update(); });
    }

    void setTarget(double target, const QColor &colour)
    {
        target = std::clamp(target, 0.0, 1.0);
        // Handled before the early return below, so a change of colour is repainted even when the
        // target stays the same.
        if (colour != m_colour) {
            m_colour = colour;
            update();
        }
        // An unchanged target must not start the movement again, as apply() sets it on each pass.
        // With the bar at 0.4, a second setTarget(0.4) returns here, while setTarget(0.6) moves it
        // on. m_started lets the first call through whatever its target is.
        if (m_started && target == m_fill->target())
            return;
        m_started = true;
        m_fill->animateTo(target);
    }
    double value() const { return m_fill->value(); }
    ui::Tween *tween() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(cs::white(20));
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        const double value = m_fill->value();
        if (value > 0) {
            // The filled part is at least 6 px wide, the bar's own height, so that small values
            // still show as a round dot: 0.01 of 200 px would be only 2 px. At exactly 0 nothing
            // is filled.
            p.setBrush(m_colour);
            p.drawRoundedRect(QRectF(0, 0, std::max(6.0, width() * value), height()), 3, 3);
        }
    }

private:
    ui::Tween *m_fill;
    QColor m_colour = cs::accent;
    bool m_started = false;
};

// The experience card: XP and level figures of the user; opens the experience screen when it
// has a handler.
class ExperienceCard : public Tappable
{
public:
    explicit ExperienceCard(QWidget *parent)
        : Tappable({}, parent)
    {
        setObjectName(QStringLiteral("experienceCard"));
        setAttribute(Qt::WA_StyledBackground);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(8);
        auto *header = new QHBoxLayout;
        header->setSpacing(6);
        header->addWidget(ProfileWidgets::icon(QStringLiteral("bolt"), 14, cs::amber, this));
        header->addWidget(ProfileWidgets::label(
            QStringLiteral("Experience"), cs::textBody, ui::style::primaryText, 700, this));
        header->addStretch();
        m_xp = new Chip(QString(), std::nullopt, true, this);
        header->addWidget(m_xp);
        m_chevron = ProfileWidgets::label(QStringLiteral("›"),
            ui::text::sectionTitle.withWeight(QFont::DemiBold).withColour(cs::whiteF(0.5)), this);
        header->addWidget(m_chevron);
        column->addLayout(header);
        auto *levels = new QHBoxLayout;
        m_level
            = ProfileWidgets::label(QString(), cs::textSmall, ui::style::primaryText, 600, this);
        levels->addWidget(m_level);
        levels->addStretch();
        m_next = ProfileWidgets::label(QString(), cs::textSmall, cs::whiteF(0.5), 600, this);
        levels->addWidget(m_next);
        m_max = new Chip(QStringLiteral("MAX"), std::nullopt, true, this);
        levels->addWidget(m_max);
        column->addLayout(levels);
        m_bar = new AnimatedBar(this);
        column->addWidget(m_bar);
        m_footer = ProfileWidgets::label(QString(), cs::textCaption, cs::whiteF(0.55), 400, this);
        column->addWidget(m_footer);
    }

    void set(const User &user, std::function<void()> onOpenXp)
    {
        const LevelProgress level = levelProgressForUser(user);
        m_xp->setText(QString::number(level.xp) + QStringLiteral(" XP"));
        m_level->setText(QStringLiteral("Level ") + QString::number(level.level));
        m_next->setText(QStringLiteral("Level ") + QString::number(level.level + 1));
        // The next level and the MAX chip share one place in the row, and exactly one of them is
        // visible. At the top level there is no next one to name.
        m_next->setVisible(!level.isMaxLevel);
        m_max->setVisible(level.isMaxLevel);
        m_bar->setTarget(level.progress, level.isMaxLevel ? cs::amber : cs::accent);
        m_footer->setText(level.isMaxLevel ? QStringLiteral("You've reached the highest level.")
                                           : QString::number(level.xpToNextLevel)
                    + QStringLiteral(" XP to Level ") + QString::number(level.level + 1));
        const bool opens = bool(onOpenXp);
        m_chevron->setVisible(opens);
        // The stylesheet depends only on whether the card can be opened, so it is set again only
        // when that changes. m_styled makes the first call set it even for a card that cannot be
        // opened, since m_opens already starts as false.
        if (opens != m_opens || !m_styled) {
            m_opens = opens;
            m_styled = true;
            setStyleSheet(QStringLiteral("#experienceCard { background: %1; border-radius: %3px; "
                                         "border: 1px solid %2; }")
                              .arg(cs::css(cs::white(opens ? 14 : 8)), cs::css(cs::hairline))
                              .arg(ui::style::radiusPanel));
        }
        // Comes last because the handler is moved away here, after opens has been read from it.
        setOnTap(std::move(onOpenXp));
    }

private:
    Chip *m_xp;
    QLabel *m_chevron;
    QLabel *m_level;
    QLabel *m_next;
    Chip *m_max;
    AnimatedBar *m_bar;
    QLabel *m_footer;
    bool m_opens = false;
    bool m_styled = false;
};

// A follower or following counter: the compact figure over its label, or "—" without a count;
// tappable only with both a count and a handler.
class CountTile : public Tappable
{
public:
    CountTile(const QString &label, QWidget *parent)
        : Tappable({}, parent)
    {
        setObjectName(QStringLiteral("countTile_") + label);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        m_number = ProfileWidgets::label(QString(), ui::text::figure, this);
        m_number->setObjectName(QStringLiteral("count"));
        m_number->setAlignment(Qt::AlignCenter);
        auto *caption = ProfileWidgets::label(label, cs::textCaption, cs::whiteF(0.5), 500, this);
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(m_number);
        column->addWidget(caption);
    }
    void set(std::optional<qint64> count, std::function<void()> onTap)
    {
        // A negative count is shown as 0, while a missing one gives the dash, so an unknown figure
        // does not look like an empty list.
        m_number->setText(
            count ? formatCompactCount(std::max<qint64>(0, *count)) : QStringLiteral("—"));
        setOnTap(count && onTap ? std::move(onTap) : std::function<void()>());
    }

private:
    QLabel *m_number;
};

// The length applies to a vertical line only. A horizontal one is 1 px high, takes its width from
// the layout and ignores the argument.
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

// Removes and deletes every item of a layout.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // deleteLater keeps the widget alive until control is back in the event loop, so a
            // tile whose own tap led here is not destroyed while its handler runs. It is hidden
            // first because it would otherwise stay visible until then.
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            clearLayout(inner);
        }
        // For a nested layout the item is the layout itself, so this deletes it once it has been
        // emptied. For a widget it frees only the item; the widget goes through deleteLater.
        delete item;
    }
}

// The recent followers (the first 8 of the preview) as 32 px avatars.
QWidget *recentFollowers(const QList<FollowSummary> &preview, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The divider and the heading belong to the same box as the avatars, so clearing the holder
    // removes them together and no heading is left without a row.
    column->addWidget(divider(Qt::Horizontal, 1, box));
    column->addWidget(ProfileWidgets::label(
        QStringLiteral("Recent followers"), cs::textCaption, cs::whiteF(0.5), 600, box));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // The limit of eight has to match the one used for recentKey in apply(); otherwise a change
    // among the shown followers could go unnoticed.
    for (const FollowSummary &f : preview.mid(0, 8)) {
        const ProfileTarget target {f.id, f.displayName(), f.username};
        // Made without a handler at first, because the handler needs the pointer to this very tile
        // as its context. The target is captured by value, as the preview list can be replaced
        // while the tile still exists.
        auto *tap = new Tappable(nullptr, box);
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
        // The avatar covers the whole tile; letting mouse events pass through it makes the click
        // arrive at the tile that has the handler.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        holder->addWidget(avatar);
        tap->setToolTip(ui::plainToolTip(f.username));
        tap->setFixedSize(32, 32);
        row->addWidget(tap);
    }
    row->addStretch();
    column->addLayout(row);
    return box;
}

// Up to three overlapping circles and "n mutual follower(s)".
QWidget *mutualFollowers(const User &user, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const int circles = int(std::min<qsizetype>(3, user.mutuals.size()));
    auto *stack = new QWidget(box);
    // Each circle starts 16 px after the one before and is 26 px wide, so neighbours overlap by 10
    // px: one circle needs 26 px, two 42 and three 58. This needs at least one mutual, which
    // apply() checks before calling.
    stack->setFixedSize(26 + 16 * (circles - 1), 26);
    for (int i = 0; i < circles; ++i) {
        auto *c = ProfileWidgets::icon(QStringLiteral("person"), 14, cs::whiteF(0.8), stack);
        c->setFixedSize(26, 26);
        c->setAlignment(Qt::AlignCenter);
        c->setStyleSheet(
            QStringLiteral("background: %1; border: 2px solid %2; border-radius: 13px;")
                .arg(cs::css(style::mutualCircleFill), cs::css(cs::panelFill)));
        c->move(16 * i, 0);
    }
    row->addWidget(stack);
    // The number is the user's total, not the number of circles: 12 mutuals show three circles and
    // "12 mutual followers". Only a count of exactly 1 drops the "s".
    row->addWidget(
        ProfileWidgets::label(QString::number(user.mutualCount) + QStringLiteral(" mutual follower")
                + (user.mutualCount == 1 ? QString() : QStringLiteral("s")),
            cs::textSmall, cs::whiteF(0.6), 500, box));
    row->addStretch();
    return box;
}

// The activity figures (or their placeholder, or the error line) as one card.
QWidget *activityCard(
    const ProfileBody::Input &in, const std::function<void(int)> &open, QWidget *parent)
{
    auto *card = panel(parent);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 14, 12, 14);
    // The order of the cases matters: an error is shown even while loading is set, and the figures
    // appear only when neither holds, so default zeros are not shown as a result.
    if (in.statsError) {
        row->addWidget(
            ProfileWidgets::icon(QStringLiteral("cloud_off"), 18, cs::whiteF(0.45), card), 0,
            Qt::AlignTop);
        auto *message
            = ProfileWidgets::label(*in.statsError, cs::textSmall, cs::whiteF(0.6), 500, card);
        message->setObjectName(QStringLiteral("statsError"));
        message->setWordWrap(true);
        // Leaves room for two lines of wrapped text plus 2 px; a longer message does not make the
        // card grow further.
        message->setMaximumHeight(message->fontMetrics().lineSpacing() * 2 + 2);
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
    // The position in this table is the number handed to open, and apply() maps 0 to the watch
    // history, 1 to liked and 2 to collections. Reordering the rows needs the same change there.
    const struct
    {
        QString icon;
        qint64 value;
        const char *label;
        bool tappable;
    } tiles[]
        = {{QStringLiteral("visibility"), in.stats.watched, "Watched", bool(in.onOpenWatchHistory)},
            {QStringLiteral("favorite"), in.stats.liked, "Liked", bool(in.onOpenLiked)},
            {QStringLiteral("bookmark"), in.stats.collections, "Collections",
                bool(in.onOpenCollections)}};
    for (int i = 0; i < 3; ++i) {
        // Left empty for a figure without a handler, which makes its tile show the plain cursor
        // and stay out of the Tab order.
        std::function<void()> tap;
        if (tiles[i].tappable)
            tap = [open, i] { open(i); };
        auto *tile = new Tappable(tap, card);
        tile->setObjectName(QStringLiteral("stat_") + QLatin1String(tiles[i].label));
        auto *column = new QVBoxLayout(tile);
        column->setSpacing(2);
        auto *icon = ProfileWidgets::icon(tiles[i].icon, 16, cs::iconGrey, tile);
        icon->setObjectName(QStringLiteral("statIcon"));
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto *number
            = ProfileWidgets::label(QString::number(tiles[i].value), ui::text::figureSmall, tile);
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

// What the activity card shows; it is built again only when this changes.
struct ActivityKey
{
    std::optional<QString> error;
    bool loading = false;
    qint64 watched = 0, liked = 0, collections = 0;
    bool opensHistory = false, opensLiked = false, opensCollections = false;
    bool operator==(const ActivityKey &) const = default;
};

ActivityKey activityKeyOf(const ProfileBody::Input &in)
{
    // Functions cannot be compared, so only whether a handler is present enters the key. That is
    // enough, because presence decides if a tile is tappable, and the handler itself is looked up
    // at the time of the tap.
    return {in.statsError, in.statsLoading, in.stats.watched, in.stats.liked, in.stats.collections,
        bool(in.onOpenWatchHistory), bool(in.onOpenLiked), bool(in.onOpenCollections)};
}

// What the activity line depends on.
struct ActivityLineKey
{
    qint64 id = 0;
    bool isSelf = false;
    std::optional<bool> online;
    std::optional<QDateTime> lastSeen;
    std::optional<QJsonObject> activity;
    bool operator==(const ActivityLineKey &) const = default;
};

} // namespace

struct ProfileBody::Parts
{
    // Pointers into the widget tree, whose widgets belong to their Qt parents and not to this
    // struct. The optional keys record what the matching part was last built from; they start
    // unset, which differs from any real key, so the first apply() builds each part.
    AvatarRing *ring = nullptr;
    QLabel *name = nullptr;
    QLabel *verified = nullptr;
    QLabel *handle = nullptr;
    QHBoxLayout *handleRow = nullptr;
    Chip *accountType = nullptr;
    Chip *rank = nullptr;
    Chip *level = nullptr;
    Chip *xp = nullptr;
    QHBoxLayout *buttons = nullptr;
    ProfileButton *edit = nullptr;
    // A guarded pointer that turns null when the button is deleted; followUser tells which person
    // the button was made for.
    QPointer<FollowButton> follow;
    std::optional<qint64> followUser;
    std::optional<bool> ownButtons;
    QVBoxLayout *activityLineHolder = nullptr;
    UserActivityLine *activityLine = nullptr;
    std::optional<ActivityLineKey> activityLineKey;
    QHBoxLayout *bioRow = nullptr;
    ExpandableBio *bio = nullptr;
    QLabel *bioPlaceholder = nullptr;
    ProfileButton *bioEdit = nullptr;
    DetailTile *gender = nullptr;
    DetailTile *memberSince = nullptr;
    DetailTile *rankTile = nullptr;
    DetailTile *lastSeen = nullptr;
    ExperienceCard *experience = nullptr;
    CountTile *followers = nullptr;
    CountTile *following = nullptr;
    QVBoxLayout *recentHolder = nullptr;
    // Id and picture of the shown followers, in order, so a changed order counts as a change too.
    std::optional<QList<std::pair<qint64, std::optional<QString>>>> recentKey;
    QVBoxLayout *mutualHolder = nullptr;
    std::optional<std::pair<qint64, qsizetype>> mutualKey;
    QVBoxLayout *activityHolder = nullptr;
    std::optional<ActivityKey> activityKey;
};

ProfileBody::ProfileBody(Input input, QWidget *parent)
    : QWidget(parent)
    , m_parts(std::make_unique<Parts>())
    , m_input(std::move(input))
{
    setObjectName(QStringLiteral("profileBody"));
    Parts &p = *m_parts;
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
    p.ring = new AvatarRing(user, header);
    ringRow->addWidget(p.ring);
    ringRow->addStretch();
    // The negative spacing pulls the ring row up by 44 px, half of the ring's 88, so that the ring
    // lies half over the banner. The ring is made after the banner and is therefore painted above
    // it.
    headerColumn->addSpacing(-44);
    headerColumn->addLayout(ringRow);
    headerColumn->addSpacing(4);

    auto *identity = new QWidget(header);
    m_identityRow = new QBoxLayout(QBoxLayout::LeftToRight, identity);
    m_identityRow->setContentsMargins(20, 0, 20, 0);
    m_identityRow->setSpacing(16);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    p.name = ProfileWidgets::elidedLabel(QString(), ui::text::profileName, identity);
    p.name->setObjectName(QStringLiteral("profileName"));
    nameRow->addWidget(p.name, 0);
    p.verified = ProfileWidgets::icon(QStringLiteral("verified"), 20, cs::accent, identity);
    p.verified->setObjectName(QStringLiteral("verifiedCheck"));
    p.verified->setToolTip(QStringLiteral("Verified"));
    nameRow->addWidget(p.verified);
    nameRow->addStretch();
    texts->addLayout(nameRow);
    p.handleRow = new QHBoxLayout;
    p.handleRow->setSpacing(8);
    p.handle = ProfileWidgets::label(QString(), cs::textBody, cs::whiteF(0.55), 500, identity);
    p.handle->setObjectName(QStringLiteral("profileHandle"));
    p.handleRow->addWidget(p.handle);
    p.accountType = new Chip(QString(), std::nullopt, false, identity);
    p.handleRow->addWidget(p.accountType);
    p.handleRow->addStretch();
    texts->addLayout(p.handleRow);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    p.rank = new Chip(QString(), QStringLiteral("shield"), false, identity);
    p.level = new Chip(QString(), std::nullopt, false, identity);
    p.xp = new Chip(QString(), QStringLiteral("bolt"), true, identity);
    chips->addWidget(p.rank);
    chips->addWidget(p.level);
    chips->addWidget(p.xp);
    chips->addStretch();
    texts->addLayout(chips);
    m_identityRow->addLayout(texts, 1);

    p.buttons = new QHBoxLayout;
    p.buttons->setSpacing(8);
    // The handlers made below hold this guarded pointer and do nothing once the page is gone. They
    // read m_input when tapped instead of copying a handler now, so they follow later setInput()
    // calls.
    QPointer<ProfileBody> self(this);
    auto *copy = ProfileWidgets::iconButton(
        QStringLiteral("content_copy"), QStringLiteral("Copy handle"),
        [self] {
            if (self && self->m_input.onCopyHandle)
                self->m_input.onCopyHandle();
        },
        identity, 34, 17);
    copy->setObjectName(QStringLiteral("copyHandle"));
    p.buttons->addWidget(copy);
    auto *qr = ProfileWidgets::iconButton(
        QStringLiteral("qr_code"), QStringLiteral("QR Code"),
        [self] {
            if (self && self->m_input.onShowQr)
                self->m_input.onShowQr();
        },
        identity, 34, 17);
    qr->setObjectName(QStringLiteral("qrCode"));
    p.buttons->addWidget(qr);
    m_identityRow->addLayout(p.buttons);
    headerColumn->addWidget(identity);
    outer->addWidget(header);

    p.activityLineHolder = new QVBoxLayout;
    p.activityLineHolder->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(p.activityLineHolder);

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
    p.bioRow = new QHBoxLayout;
    // The shared expanded flag is handed over only here. A later setInput() changes the bio's text
    // but does not give it another flag.
    p.bio = new ExpandableBio(QString(), m_input.bioExpanded, aboutPanel);
    p.bioRow->addWidget(p.bio, 1);
    p.bioPlaceholder
        = ProfileWidgets::label(QString(), cs::textBody, cs::whiteF(0.45), 400, aboutPanel);
    QFont italic = p.bioPlaceholder->font();
    italic.setItalic(true);
    p.bioPlaceholder->setFont(italic);
    p.bioPlaceholder->setObjectName(QStringLiteral("bioPlaceholder"));
    p.bioRow->addWidget(p.bioPlaceholder, 1);
    p.bioEdit = ProfileWidgets::button(
        QStringLiteral("Edit"), QStringLiteral("edit"), false,
        [self] {
            if (self && self->m_input.onEditProfile)
                self->m_input.onEditProfile();
        },
        aboutPanel, 28);
    p.bioEdit->setObjectName(QStringLiteral("bioEdit"));
    p.bioRow->addWidget(p.bioEdit, 0, Qt::AlignTop);
    aboutInner->addLayout(p.bioRow);
    p.gender = new DetailTile(QStringLiteral("person"), QStringLiteral("Gender"), aboutPanel);
    p.memberSince = new DetailTile(
        QStringLiteral("calendar_today"), QStringLiteral("Member since"), aboutPanel);
    p.rankTile = new DetailTile(QStringLiteral("shield"), QStringLiteral("Rank"), aboutPanel);
    p.lastSeen
        = new DetailTile(QStringLiteral("schedule"), QStringLiteral("Last seen"), aboutPanel);
    aboutInner->addWidget(
        new ProfileDetailsGrid({p.gender, p.memberSince, p.rankTile, p.lastSeen}, aboutPanel));
    p.experience = new ExperienceCard(aboutPanel);
    aboutInner->addWidget(p.experience);
    aboutColumn->addWidget(aboutPanel);
    aboutColumn->addStretch();

    auto *side = new QWidget(columns);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(10);
    sideColumn->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("Community"), {}, side));
    auto *community = panel(side);
    community->setObjectName(QStringLiteral("communityCard"));
    auto *communityColumn = new QVBoxLayout(community);
    communityColumn->setContentsMargins(16, 14, 16, 14);
    communityColumn->setSpacing(10);
    auto *counts = new QHBoxLayout;
    p.followers = new CountTile(QStringLiteral("Followers"), community);
    p.following = new CountTile(QStringLiteral("Following"), community);
    counts->addWidget(p.followers, 1);
    counts->addWidget(divider(Qt::Vertical, 36, community));
    counts->addWidget(p.following, 1);
    communityColumn->addLayout(counts);
    p.recentHolder = new QVBoxLayout;
    p.recentHolder->setContentsMargins(0, 0, 0, 0);
    communityColumn->addLayout(p.recentHolder);
    p.mutualHolder = new QVBoxLayout;
    p.mutualHolder->setContentsMargins(0, 0, 0, 0);
    communityColumn->addLayout(p.mutualHolder);
    sideColumn->addWidget(community);
    sideColumn->addSpacing(6);
    sideColumn->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("Activity"), {}, side));
    p.activityHolder = new QVBoxLayout;
    p.activityHolder->setContentsMargins(0, 0, 0, 0);
    sideColumn->addLayout(p.activityHolder);
    sideColumn->addStretch();

    // With the columns side by side, their widths are shared 3 to 2 between the about part and the
    // community and activity part.
    m_columns->addWidget(about, 3);
    m_columns->addWidget(side, 2);
    outer->addWidget(columns);
    outer->addStretch();
    // Both calls need the finished tree: apply() writes into the parts made above, and arrange()
    // sets the direction of the two box layouts. Later width changes come through resizeEvent.
    apply();
    arrange();
}

// Defined here rather than in the class because Parts is complete only in this file, and
// destroying the unique_ptr needs the complete type.
ProfileBody::~ProfileBody() = default;

// Replaces the whole input, handlers included, so a caller has to pass the full state and not just
// the changed fields. The widgets stay in place, apart from those apply() makes again.
void ProfileBody::setInput(Input input)
{
    m_input = std::move(input);
    apply();
}

void ProfileBody::apply()
{
    // Runs at the end of construction and after each setInput(), so it must be repeatable: the
    // same input twice leaves buttons and cards in place. A field that newly affects a keyed part
    // has to enter that part's key as well, or a change of this field alone will not show.
    Parts &p = *m_parts;
    const Input &in = m_input;
    const User &user = in.user;
    QPointer<ProfileBody> self(this);

    // Header.
    p.ring->setUser(user);
    ProfileWidgets::setElidedText(p.name, ProfileTexts::shownName(user));
    // An admin account carries the check even when the verified flag is missing or false.
    p.verified->setVisible(user.isVerified.value_or(false)
        || user.accountType.value_or(QString()) == QLatin1String("admin"));
    p.handle->setText(QStringLiteral("@") + user.username);
    const QString accountType = user.accountType.value_or(QString());
    p.accountType->setText(accountType.toUpper());
    p.accountType->setVisible(!accountType.isEmpty());
    const LevelProgress level = levelProgressForUser(user);
    const QString rank = rankOf(user);
    p.rank->setText(rank);
    p.level->setText(level.isMaxLevel ? QStringLiteral("MAX")
                                      : QStringLiteral("Level ") + QString::number(level.level));
    p.xp->setText(QString::number(level.xp) + QStringLiteral(" XP"));

    // The own edit action, or the follow button for another person (kept while the person and
    // the side stay the same, so a running tap and its button survive every update).
    QWidget *identity = p.handle->parentWidget();
    // A button made before the follow state was known (the profile answer had none; it is read
    // separately) is made again once it is, unless a tap of its own runs.
    const bool followStateArrived = !in.isOwn && p.follow && p.followUser == user.id
        && in.initialFollowing && !p.follow->following() && !p.follow->toggle()->isBusy();
    // Three cases ask for new buttons: the page changed between own and other, which includes the
    // first pass because ownButtons is unset; another person is shown; or the follow state has
    // arrived. The person is compared only for other people's pages, as followUser stays empty on
    // one's own.
    if (p.ownButtons != in.isOwn || (!in.isOwn && p.followUser != user.id) || followStateArrived) {
        delete p.edit;
        // The plain pointer has to be cleared by hand, since it is tested and used further down;
        // the guarded follow pointer clears itself on deletion.
        p.edit = nullptr;
        delete p.follow.data();
        p.followUser.reset();
        if (in.isOwn) {
            p.edit = ProfileWidgets::button(
                QStringLiteral("Edit profile"), QStringLiteral("edit"), true,
                [self] {
                    if (self && self->m_input.onEditProfile)
                        self->m_input.onEditProfile();
                },
                identity, 34);
            p.edit->setObjectName(QStringLiteral("editProfile"));
            // Index 0 puts the button in front of the copy and QR buttons, which the constructor
            // has already added.
            p.buttons->insertWidget(0, p.edit);
        } else {
            FollowButton::Options options;
            options.userId = user.id;
            options.initialFollowing = in.initialFollowing;
            options.onChanged = [self](bool following, const FollowCounts &counts) {
                if (self && self->m_input.onFollowChanged)
                    self->m_input.onFollowChanged(following, counts);
            };
            options.compact = false;
            options.session = in.session;
            p.follow = new FollowButton(options, identity);
            p.follow->setObjectName(QStringLiteral("followButton"));
            p.buttons->insertWidget(0, p.follow);
            p.followUser = user.id;
        }
        p.ownButtons = in.isOwn;
    }
    if (p.edit) {
        // Without a handler (one's own profile opened as anyone's) it shows disabled.
        p.edit->setEnabled(bool(in.onEditProfile));
    }

    // The activity line, made again only when what it shows depends on changed.
    const bool isSelf = in.session && in.session->isAuthenticated() && in.session->state().user
        && in.session->state().user->id == user.id;
    // isSelf compares the signed-in user with the shown one and can be true where in.isOwn is
    // false, namely when one's own profile is opened like any other person's. The line therefore
    // goes by the account, while the buttons go by how the page was opened.
    const ActivityLineKey lineKey {
        user.id, isSelf, user.isOnline, user.lastSeen, user.currentActivity};
    if (p.activityLineKey != lineKey) {
        // Deleting the old line also takes it out of the layout, so the holder does not collect
        // several. On the first pass the pointer is null and nothing happens.
        delete p.activityLine;
        p.activityLine = new UserActivityLine(user, isSelf, liveActivitySource(), this);
        p.activityLineHolder->addWidget(p.activityLine);
        p.activityLineKey = lineKey;
    }

    // About.
    QString bio = user.bio.value_or(QString());
    // The about text stands in for a missing or empty bio; the placeholder appears only when both
    // are empty.
    if (bio.isEmpty())
        bio = user.about.value_or(QString());
    p.bio->setVisible(!bio.isEmpty());
    if (!bio.isEmpty())
        p.bio->setText(bio);
    p.bioPlaceholder->setVisible(bio.isEmpty());
    p.bioPlaceholder->setText(in.isOwn ? QStringLiteral("Add a bio so people know what you watch.")
                                       : QStringLiteral("This profile has no bio yet."));
    // Stricter than the header's edit button, which stays visible but disabled without a handler;
    // this one disappears.
    p.bioEdit->setVisible(in.isOwn && bool(in.onEditProfile));
    p.gender->setValue(ProfileTexts::genderLabel(user.gender));
    p.memberSince->setValue(user.createdAt ? ProfileTexts::formatMonthYear(*user.createdAt)
                                           : QStringLiteral("Unknown"));
    p.rankTile->setValue(rank);
    // The label is worked out against the time of this pass, so it does not move on by itself
    // between two passes.
    p.lastSeen->setValue(ProfileTexts::lastSeenLabel(user, QDateTime::currentDateTimeUtc()));
    // Stays empty for other people and without a handler; the card then shows no chevron and
    // cannot be tapped.
    std::function<void()> openXp;
    if (in.isOwn && in.onOpenXp)
        openXp = [self] {
            if (self && self->m_input.onOpenXp)
                self->m_input.onOpenXp();
        };
    p.experience->set(user, openXp);

    // Community.
    std::function<void()> openFollowers;
    // The wrapper exists only if a handler does, since its presence tells the tile whether it may
    // be tapped. The second test inside covers a handler that has been taken away by the time of
    // the tap.
    if (in.onOpenFollowers)
        openFollowers = [self] {
            if (self && self->m_input.onOpenFollowers)
                self->m_input.onOpenFollowers();
        };
    std::function<void()> openFollowing;
    if (in.onOpenFollowing)
        openFollowing = [self] {
            if (self && self->m_input.onOpenFollowing)
                self->m_input.onOpenFollowing();
        };
    p.followers->set(user.followersCount, openFollowers);
    p.following->set(user.followingCount, openFollowing);
    QList<std::pair<qint64, std::optional<QString>>> recentKey;
    for (const FollowSummary &f : in.followersPreview.mid(0, 8))
        recentKey.append({f.id, f.avatar});
    // The first pass gets in with an empty preview too, because an unset key differs from an empty
    // list; nothing is added then. Later passes with the same followers keep the existing avatars.
    if (p.recentKey != recentKey) {
        clearLayout(p.recentHolder);
        if (!in.followersPreview.isEmpty())
            p.recentHolder->addWidget(recentFollowers(in.followersPreview, this));
        p.recentKey = recentKey;
    }
    const std::pair<qint64, qsizetype> mutualKey {user.mutualCount, user.mutuals.size()};
    if (p.mutualKey != mutualKey) {
        clearLayout(p.mutualHolder);
        // Both tests are needed: the count gives the text and the list gives the circles, and the
        // row's width calculation expects at least one circle.
        if (user.mutualCount > 0 && !user.mutuals.isEmpty())
            p.mutualHolder->addWidget(mutualFollowers(user, this));
        p.mutualKey = mutualKey;
    }

    // Activity figures.
    const ActivityKey activityKey = activityKeyOf(in);
    if (p.activityKey != activityKey) {
        clearLayout(p.activityHolder);
        // Takes the tile's number and picks the handler from the input in force at the tap. The
        // card is kept while the presence of the handlers is unchanged, so a handler stored in it
        // could be out of date by then. Captured by value in the tiles, this function does not
        // depend on the local input reference.
        const auto open = [self](int which) {
            if (!self)
                return;
            const Input &now = self->m_input;
            const std::function<void()> &handler = which == 0
                ? now.onOpenWatchHistory
                : (which == 1 ? now.onOpenLiked : now.onOpenCollections);
            if (handler)
                handler();
        };
        p.activityHolder->addWidget(activityCard(in, open, this));
        // Stored after the card is built, so the next pass compares with what is on screen.
        p.activityKey = activityKey;
    }
}

void ProfileBody::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ProfileBody::arrange()
{
    // The two limits are independent: the page columns stack below twoColumnWidth, the header's
    // texts and buttons below 640 px. At exactly the limit the side by side form applies. Only the
    // direction changes; the widgets and their stretch factors stay.
    const bool wide = width() >= twoColumnWidth;
    m_columns->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_identityRow->setDirection(width() >= 640 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace navro::profile
