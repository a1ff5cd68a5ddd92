/*
 * Draws the leaderboard panel and keeps it in step with its LeaderboardModel. The constructor
 * builds the fixed parts (heading, refresh button, empty holders for the chips and the body) and
 * starts the first load. From then on the model's changed() signal runs rebuild(), which replaces
 * the chips and fills the body with a spinner, an error, an empty notice or the ranked rows.
 * Clicks on chips and buttons go to the model, not to the widgets, and come back as another
 * rebuild. That rebuild can discard the very widget whose click handler is still running, so old
 * widgets are released with deleteLater().
 */
#include "app/profile/leaderboard_screen.h"

#include "app/core/common/compact_count.h"
#include "app/core/common/detached.h"
#include "app/core/records/json_readers.h"
#include "app/profile/leaderboard_model.h"
#include "app/profile/profile_navigation.h"
#include "app/profile/profile_widgets.h"
#include "app/ui/error_state_view.h"
#include "app/ui/icon_set.h"
#include "app/ui/key_activation.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/tween.h"
#include "app/ui/user_avatar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace navro::profile {

namespace cs = ui::style;

namespace {

// Ranks count from 1; those past the third get the dim white of ordinary text.
QColor medalColour(int rank)
{
    switch (rank) {
    case 1:
        return cs::medalGold;
    case 2:
        return cs::medalSilver;
    case 3:
        return cs::medalBronze;
    default:
        return cs::whiteF(0.4);
    }
}

// Empty for ranks past the third; LeaderboardRow asks only for the first three.
QString medalWord(int rank)
{
    switch (rank) {
    case 1:
        return QStringLiteral("Gold");
    case 2:
        return QStringLiteral("Silver");
    case 3:
        return QStringLiteral("Bronze");
    default:
        return {};
    }
}

// A hover fill that fades over the kit's hover time.
class HoverFade : public QObject
{
public:
    // The target is the QObject parent, yet its users hold a HoverFade as a plain member. That
    // works because members are destroyed before the QWidget base, and a destroyed QObject takes
    // itself off its parent's child list, so it is not deleted twice. The callback asks the target
    // to repaint while the value moves between 0 and 1.
    explicit HoverFade(QWidget *target)
        : QObject(target)
        , m_tween(new ui::Tween(
              0.0, cs::hoverMs, QEasingCurve::OutCubic, this, [target] { target->update(); }))
    { }
    void setHovered(bool hovered) { m_tween->animateTo(hovered ? 1.0 : 0.0); }
    double value() const { return m_tween->value(); }

private:
    ui::Tween *m_tween;
};

// One period chip: selected (violet) or dim with a faint hover fill.
class PeriodChip : public QWidget
{
public:
    PeriodChip(const QString &period, bool selected, std::function<void(QString)> onSelect,
        QWidget *parent)
        : QWidget(parent)
        , m_period(period)
        , m_selected(selected)
        , m_onSelect(std::move(onSelect))
        , m_hover(this)
    {
        setFixedHeight(32);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(LeaderboardModel::periodLabel(period));
        // rebuild() uses this name, such as "chip_monthly", to find the chip that takes over the
        // keyboard focus.
        setObjectName(QStringLiteral("chip_") + period);
        ui::KeyActivation::install(this, cs::radiusBadge, [this] { m_onSelect(m_period); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the border
        // inside the widget and sharp: at a width of 100 the left stroke covers 0 to 1 and the
        // right one 99 to 100.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_selected) {
            p.setPen(QPen(cs::withAlphaF(cs::accent, 0.5), 1.0));
            p.setBrush(cs::withAlphaF(cs::accent, 0.22));
        } else {
            p.setPen(Qt::NoPen);
            // The fill is fully transparent at rest and reaches an alpha of 0.04 when the fade
            // ends; halfway it is 0.02.
            p.setBrush(cs::whiteF(0.04 * m_hover.value()));
        }
        p.drawRoundedRect(box, cs::radiusBadge, cs::radiusBadge);
        QFont f = font();
        f.setPixelSize(ui::style::textSmall);
        f.setWeight(m_selected ? QFont::DemiBold : QFont::Medium);
        p.setFont(f);
        p.setPen(m_selected ? ui::style::primaryText : cs::whiteF(0.4));
        p.drawText(rect(), Qt::AlignCenter, LeaderboardModel::periodLabel(m_period));
    }
    void enterEvent(QEnterEvent *) override { m_hover.setHovered(true); }
    void leaveEvent(QEvent *) override { m_hover.setHovered(false); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the chip is ignored, so a press can be called off by dragging away
        // before letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onSelect(m_period);
    }

private:
    QString m_period;
    bool m_selected;
    std::function<void(QString)> m_onSelect;
    HoverFade m_hover;
};

// The strip of the three period chips.
class PeriodSelector : public QWidget
{
public:
    PeriodSelector(const QString &current, std::function<void(QString)> onSelect, QWidget *parent)
        : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(3, 3, 3, 3);
        row->setSpacing(3);
        // The equal stretch of 1 shares the width evenly between the chips, and each chip gets its
        // own copy of the callback.
        for (const QString &period : LeaderboardModel::periods())
            row->addWidget(new PeriodChip(period, period == current, onSelect, this), 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(cs::whiteF(0.08), 1.0));
        p.setBrush(cs::imagePlaceholder);
        p.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cs::radiusCard, cs::radiusCard);
    }
};

// One ranked user.
class LeaderboardRow : public QWidget
{
public:
    LeaderboardRow(const QJsonObject &entry, int rank, QWidget *parent)
        : QWidget(parent)
        , m_hover(this)
    {
        // Entries are raw JSON, so each value has a fallback for a missing or mistyped key: id and
        // xp become 0, and online needs a real JSON true, not 1 or "true".
        const QJsonValue idValue = entry.value(QLatin1String("id"));
        m_target.id = jsonToIntOrNull(idValue).value_or(0);
        const QJsonValue name = entry.value(QLatin1String("username"));
        m_target.username = name.isString() ? name.toString() : QString();
        // "Unknown" is for display only; the target handed to the profile keeps an empty username
        // in that case.
        const QString shown = name.isString() ? name.toString() : QStringLiteral("Unknown");
        const QJsonValue avatar = entry.value(QLatin1String("avatar"));
        const qint64 xp = jsonToIntOrNull(entry.value(QLatin1String("xp"))).value_or(0);
        const bool online = entry.value(QLatin1String("is_online")) == QJsonValue(true);
        const QColor medal = medalColour(rank);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("leaderboardRow"));
        ui::KeyActivation::install(
            this, cs::radiusCard, [this] { ProfileNavigation::openUserProfile(this, m_target); });

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 14, 10);
        row->setSpacing(0);
        auto *place = ProfileWidgets::label(QString::number(rank),
            (rank <= 3 ? ui::text::rankNumber : ui::text::rankNumberSmall).withColour(medal), this);
        // The fixed width and right alignment line up the digits of 9 and 10, and keep the avatars
        // of all rows in one column.
        place->setFixedWidth(28);
        place->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(place);
        row->addSpacing(12);
        ui::UserAvatar::Options options;
        options.avatar
            = avatar.isString() ? std::optional<QString>(avatar.toString()) : std::nullopt;
        options.seed = m_target.id;
        options.name = shown;
        options.size = 34;
        options.border = std::make_pair(0.8, cs::whiteF(0.06));
        options.online = online;
        options.showStatus = true;
        row->addWidget(new ui::UserAvatar(options, this));
        row->addSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(
            ProfileWidgets::elidedLabel(shown, cs::textBody, ui::style::primaryText, 600, this));
        // Only the first three ranks get the medal word here and the trophy further down, both in
        // the colour picked for the rank.
        if (rank <= 3)
            texts->addWidget(
                ProfileWidgets::label(medalWord(rank), cs::textCaption, medal, 600, this));
        row->addLayout(texts, 1);
        row->addSpacing(12);
        if (rank <= 3) {
            auto *trophy = new QLabel(this);
            trophy->setPixmap(ui::IconSet::pixmap(QStringLiteral("emoji_events"), 16, medal, 2.0));
            row->addWidget(trophy);
        }
        // This gap is added with or without a trophy, so the XP label keeps at least 8 pixels from
        // what precedes it.
        row->addSpacing(8);
        row->addWidget(ProfileWidgets::label(formatCompactCount(xp) + QStringLiteral(" XP"),
            cs::textSmall, cs::whiteF(0.55), 700, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The fade value is the alpha itself: 0 leaves the panel showing through, 1 gives the full
        // hover colour.
        p.fillRect(rect(), cs::withAlphaF(cs::rowHover, m_hover.value()));
    }
    void enterEvent(QEnterEvent *) override { m_hover.setHovered(true); }
    void leaveEvent(QEvent *) override { m_hover.setHovered(false); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            ProfileNavigation::openUserProfile(this, m_target);
    }

private:
    ProfileTarget m_target;
    HoverFade m_hover;
};

// A faint line one pixel high between two rows. It starts 64 pixels from the left, beyond the rank
// column, which ends at 12 + 28 = 40.
class RowDivider : public QWidget
{
public:
    explicit RowDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(64, 0, width() - 64, 1), cs::whiteF(0.04));
    }
};

} // namespace

// The model is a child of the screen and is destroyed with it. The empty loader makes it use
// ProfileApi::getLeaderboard.
LeaderboardScreen::LeaderboardScreen(int limit, QWidget *parent)
    : QWidget(parent)
    , m_limit(limit)
    , m_model(new LeaderboardModel({}, this))
{
    setObjectName(QStringLiteral("leaderboardScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto *trophy = new QLabel(this);
    trophy->setPixmap(ui::IconSet::pixmap(QStringLiteral("emoji_events"), 22, cs::medalGold, 2.0));
    heading->addWidget(trophy);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(ProfileWidgets::label(
        QStringLiteral("Leaderboard"), cs::textTitle, ui::style::primaryText, 700, this));
    auto *subtitle = ProfileWidgets::label(QString(), cs::textSmall, cs::whiteF(0.5), 400, this);
    subtitle->setObjectName(QStringLiteral("leaderboardSubtitle"));
    // Kept as a plain QWidget, but rebuild() casts it back to QLabel without a check, so it must
    // remain a label.
    m_subtitle = subtitle;
    texts->addWidget(subtitle);
    heading->addLayout(texts, 1);
    // The callbacks hold the model through a QPointer, which turns null once the model is
    // destroyed, so a late call does nothing.
    QPointer<LeaderboardModel> model(m_model);
    m_refresh = ProfileWidgets::iconButton(
        QStringLiteral("refresh"), QStringLiteral("Refresh"),
        [model] {
            // While a load runs, a further press does not start a second one.
            if (model && !model->loading())
                model->refresh();
        },
        this, 32, 16);
    heading->addWidget(m_refresh);
    layout->addLayout(heading);

    // The body and the selector holder get their layouts once, here; rebuild() only empties and
    // refills them and relies on both being present.
    m_body = new QWidget(this);
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(cs::css(cs::white(15))));
    layout->addSpacing(0);
    m_selector = new QWidget(this);
    new QVBoxLayout(m_selector);
    m_selector->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_selector);
    layout->addWidget(divider);
    layout->addWidget(m_body, 1);

    // This comes last because rebuild() uses all the widgets made above. The direct call is needed
    // too: load() emits nothing when it starts, so without it the panel would stay without chips
    // and spinner until the first answer.
    connect(m_model, &LeaderboardModel::changed, this, &LeaderboardScreen::rebuild);
    rebuild();
    detached(m_model->load());
}

LeaderboardScreen::~LeaderboardScreen() = default;

// Runs on each changed(), so twice for a usual refresh: once to show the spinner and once for the
// result. The subtitle and the refresh button are updated in place, while the chips and the body
// are made anew.
void LeaderboardScreen::rebuild()
{
    static_cast<QLabel *>(m_subtitle)
        ->setText(LeaderboardModel::periodLabel(m_model->period()) + QStringLiteral(" · top ")
            + QString::number(m_limit));
    // A focused Refresh is disabled while it loads: the focus comes back to it afterwards.
    if (m_model->loading() && m_refresh->hasFocus())
        m_refocusRefresh = true;
    // The focus is read before this line because disabling a widget takes its focus away, and it
    // is given back only after enabling because a disabled widget cannot take it.
    m_refresh->setEnabled(!m_model->loading());
    if (!m_model->loading() && m_refocusRefresh) {
        m_refocusRefresh = false;
        m_refresh->setFocus(Qt::OtherFocusReason);
    }

    // The chips are made anew: a chip that had the focus hands it to its successor.
    QString focusedChip;
    // This has to be read before the old chips are hidden, since hiding moves the focus elsewhere.
    if (QWidget *focused = QApplication::focusWidget();
        focused && m_selector->isAncestorOf(focused))
        focusedChip = focused->objectName();
    QLayout *selectorLayout = m_selector->layout();
    // takeAt() hands over the layout item but not its widget, which stays a child of the holder.
    // The item is therefore deleted here and the widget separately.
    while (QLayoutItem *item = selectorLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // A clicked chip reaches this line from inside its own mouse handler, by way of
            // selectPeriod() and changed(). Deleting it at once would destroy an object still in
            // use; deleteLater() waits for the event loop, and hide() keeps it out of sight until
            // then.
            w->deleteLater();
        }
        delete item;
    }
    QPointer<LeaderboardModel> model(m_model);
    auto *selector = new PeriodSelector(
        m_model->period(),
        [model](const QString &period) {
            if (model)
                model->selectPeriod(period);
        },
        m_selector);
    selectorLayout->addWidget(selector);
    // The search covers the new selector only. Searching the whole holder could find the old chip
    // of the same name, which still waits for its deletion.
    if (!focusedChip.isEmpty())
        if (auto *chip = selector->findChild<QWidget *>(focusedChip))
            chip->setFocus(Qt::OtherFocusReason);

    QLayout *bodyLayout = m_body->layout();
    // Emptied in the same way as the chips, and for the same reason: the retry button of the error
    // or empty view may be what led here.
    while (QLayoutItem *item = bodyLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Loading is tested first because refresh() leaves the previous entries and error in place
    // while it runs; otherwise a retry would go on showing the old failure.
    if (m_model->loading()) {
        bodyLayout->addWidget(ProfileWidgets::spinner(26, m_body));
        return;
    }
    // A failed load also leaves the entries empty, so the error has to be tested before the empty
    // case, or a failure would read as a board without users.
    if (m_model->error()) {
        auto *error = new ui::ErrorStateView(
            [model] {
                if (model)
                    model->refresh();
            },
            *m_model->error(), QStringLiteral("Could not load the leaderboard"), m_body);
        error->setObjectName(QStringLiteral("leaderboardError"));
        bodyLayout->addWidget(error);
        return;
    }
    const QList<QJsonObject> &entries = m_model->entries();
    if (entries.isEmpty()) {
        auto *empty = new ui::StatusMessagePanel(
            QStringLiteral("emoji_events"), LeaderboardModel::emptyTitle(m_model->period()),
            QStringLiteral("Be the first - watch something and earn XP."),
            QStringLiteral("Try again"),
            [model] {
                if (model)
                    model->refresh();
            },
            m_body);
        empty->setObjectName(QStringLiteral("leaderboardEmpty"));
        bodyLayout->addWidget(empty);
        return;
    }
    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(ui::style::transparentScrollAreaStyleSheet());
    auto *list = new QWidget(scroll);
    list->setObjectName(QStringLiteral("leaderboardList"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The limit is an upper bound: with a limit of 10, seven entries give seven rows and twelve
    // give ten.
    const int shown = std::min<int>(m_limit, int(entries.size()));
    for (int i = 0; i < shown; ++i) {
        if (i > 0)
            rows->addWidget(new RowDivider(list));
        // The rank is the position in the answer plus one. Nothing is sorted here, so the order of
        // the entries decides it, and users with equal XP still get different ranks.
        rows->addWidget(new LeaderboardRow(entries.at(i), i + 1, list));
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading its rows.
    rows->addStretch();
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches this property on for its widget, so switching it off must
    // come after that call; otherwise the list would cover the panel's fill.
    list->setAutoFillBackground(false);
    bodyLayout->addWidget(scroll);
}

// Paints the rounded panel behind the child widgets, which is why the scroll area and its list are
// kept transparent.
void LeaderboardScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(cs::white(cs::panelBorderAlpha), 1.0));
    p.setBrush(cs::panelFill);
    p.drawRoundedRect(
        QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cs::radiusSheet, cs::radiusSheet);
}

} // namespace navro::profile
