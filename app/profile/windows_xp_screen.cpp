/*
 * Draws the XP page from an XpScreenModel and draws it afresh each time the model reports a
 * change. The constructor hands the model its three ProfileApi calls, connects its changed signal
 * to rebuild and then starts the load. The page's widgets keep no state between rebuilds: taps and
 * "Load more" call the model, and what they change comes back through changed. Only the keyboard
 * focus and the scroll place must outlive a page, so rebuild reads them from the old widgets
 * before it takes them down.
 */
#include "app/profile/windows_xp_screen.h"

#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/profile/profile_api.h"
#include "app/profile/profile_widgets.h"
#include "app/profile/xp_screen_model.h"
#include "app/profile/xp_texts.h"
#include "app/social/notification_texts.h"
#include "app/ui/error_state_view.h"
#include "app/ui/key_activation.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_pill_button.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

namespace navro::profile {

namespace cs = ui::style;

namespace {

// With level 3, 40 XP in the level, 100 for the level and 60 to the next, the line under the bar
// reads "40 / 100 XP · 60 XP to go". At the highest level a fixed sentence takes the place of
// these figures, and a MAX chip stands beside the level.
QWidget *levelCard(const XpSummary &s, QWidget *parent)
{
    auto *card = ProfileWidgets::card(parent, 16);
    card->setObjectName(QStringLiteral("xpLevelCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    auto *top = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(ProfileWidgets::label(
        QStringLiteral("Level ") + QString::number(s.level), ui::text::heroFigure, card));
    texts->addWidget(ProfileWidgets::label(QString::number(s.xp) + QStringLiteral(" XP total"),
        cs::textSmall, cs::whiteF(0.55), 500, card));
    top->addLayout(texts, 1);
    if (s.isMaxLevel) {
        auto *max
            = ProfileWidgets::label(QStringLiteral("MAX"), cs::textCaption, cs::amber, 800, card);
        max->setStyleSheet(
            QStringLiteral("border: 1px solid %1; border-radius: %2px; padding: 2px 8px;")
                .arg(cs::css(cs::withAlpha(cs::amber, 120)))
                .arg(ui::style::radiusCard));
        top->addWidget(max, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    column->addWidget(ProfileWidgets::progressBar(s.progress, cs::accent, 6, card));
    // The remainder is held at 0 or above, so an xpToNextLevel of -5 reads "0 XP to go".
    auto *line = ProfileWidgets::label(s.isMaxLevel
            ? QStringLiteral("You have reached the highest level.")
            : QString::number(s.xpInLevel) + QStringLiteral(" / ") + QString::number(s.xpForLevel)
                + QStringLiteral(" XP · ") + QString::number(std::max<qint64>(0, s.xpToNextLevel))
                + QStringLiteral(" XP to go"),
        cs::textSmall, cs::whiteF(0.6), 500, card);
    line->setObjectName(QStringLiteral("xpLevelLine"));
    column->addWidget(line);
    return card;
}

QWidget *rankCard(const XpSummary &s, QWidget *parent)
{
    auto *card = ProfileWidgets::card(parent, 16);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(18, 14, 18, 14);
    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(
        ProfileWidgets::label(QStringLiteral("Rank"), cs::textCaption, cs::whiteF(0.5), 600, card));
    left->addWidget(
        ProfileWidgets::label(s.rank, cs::textTitle, ui::style::primaryText, 700, card));
    row->addLayout(left, 1);
    // Without a leaderboard position the right column is left out altogether, and the rank takes
    // the full width of the card.
    if (s.leaderboardPosition) {
        auto *right = new QVBoxLayout;
        right->setSpacing(2);
        auto *caption = ProfileWidgets::label(
            QStringLiteral("Leaderboard"), cs::textCaption, cs::whiteF(0.5), 600, card);
        caption->setAlignment(Qt::AlignRight);
        auto *place
            = ProfileWidgets::label(QStringLiteral("#") + QString::number(*s.leaderboardPosition),
                cs::textTitle, cs::medalGold, 700, card);
        place->setAlignment(Qt::AlignRight);
        right->addWidget(caption);
        right->addWidget(place);
        row->addLayout(right);
    }
    return card;
}

// One period tile: the label, the compact points and "XP"; a tap always reports its key.
class PeriodTile : public QWidget
{
public:
    // The selection is fixed for the tile's life: choosing another period shows only when rebuild
    // makes new tiles. onTap is called without a check, so it must not be empty.
    PeriodTile(const QString &key, qint64 xp, bool selected, std::function<void(QString)> onTap,
        QWidget *parent)
        : QWidget(parent)
        , m_key(key)
        , m_selected(selected)
        , m_onTap(std::move(onTap))
    {
        // The name is more than a label: rebuild finds the focused tile by the "periodTile_"
        // prefix and gives the focus to the new tile of the same name. Both places have to change
        // together.
        setObjectName(QStringLiteral("periodTile_") + key);
        setCursor(Qt::PointingHandCursor);
        // Keyboard activation ends in the same callback as a click, so both report the same key.
        ui::KeyActivation::install(this, cs::radiusPanel, [this] { m_onTap(m_key); });
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(2);
        column->addWidget(ProfileWidgets::label(
            XpScreenModel::periodLabel(key), cs::textCaption, cs::whiteF(0.55), 600, this));
        column->addWidget(ProfileWidgets::label(
            XpTexts::formatPeriodXp(xp), ui::text::figure.withWeight(QFont::ExtraBold), this));
        column->addWidget(
            ProfileWidgets::label(QStringLiteral("XP"), cs::textTiny, cs::whiteF(0.45), 600, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_selected ? cs::withAlphaF(cs::accent, 0.5) : cs::white(20), 1.0));
        p.setBrush(m_selected ? cs::withAlphaF(cs::accent, 0.16) : cs::cardFill);
        // The outline is 1 pixel wide and centred on its path, so the half-pixel inset keeps it
        // inside the widget and sharp: on a tile 100 wide it runs from 0.5 to 99.5. Without the
        // inset its outer half would be cut off.
        p.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cs::radiusPanel, cs::radiusPanel);
    }
    // The tap counts on release and only inside the tile, so a press can be called off by dragging
    // away before letting go.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap(m_key);
    }

private:
    QString m_key;
    bool m_selected;
    std::function<void(QString)> m_onTap;
};

QWidget *badgeTile(const XpBadge &badge, QWidget *parent)
{
    auto *card = ProfileWidgets::card(parent, 12, badge.earned);
    card->setObjectName(QStringLiteral("badgeTile"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(ProfileWidgets::icon(
                       badge.earned ? QStringLiteral("military_tech") : QStringLiteral("lock"), 18,
                       badge.earned ? cs::amber : cs::whiteF(0.4), card),
        0, Qt::AlignTop);
    auto *title = ProfileWidgets::label(badge.title, cs::textBody,
        badge.earned ? ui::style::primaryText : cs::whiteF(0.6), 600, card);
    title->setWordWrap(true);
    top->addWidget(title, 1);
    column->addLayout(top);
    auto *description
        = ProfileWidgets::label(badge.description, cs::textCaption, cs::whiteF(0.5), 400, card);
    description->setWordWrap(true);
    column->addWidget(description);
    // An unearned badge without a target gets no bar: XpBadge sets progress to 1 when the target
    // is below 1, so a locked badge would show a full one.
    if (!badge.earned && badge.target > 0) {
        column->addWidget(ProfileWidgets::progressBar(badge.progress, cs::accent, 3, card));
        column->addWidget(ProfileWidgets::label(
            XpTexts::badgeProgressLabel(badge), cs::textTiny, cs::whiteF(0.5), 600, card));
    }
    // Tiles in one grid row share a height; the stretch takes up the spare room of a shorter one
    // and keeps its text at the top.
    column->addStretch();
    return card;
}

QWidget *historyRow(const XpEvent &event, QWidget *parent)
{
    auto *card = ProfileWidgets::card(parent, 12);
    card->setObjectName(QStringLiteral("xpHistoryRow"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    // Zero counts as a gain, so an event of 0 XP gets the upward arrow and the positive colour; -5
    // gets the downward arrow and the negative one.
    const bool up = event.xp >= 0;
    const QColor colour = up ? cs::positive : cs::negative;
    row->addWidget(ProfileWidgets::icon(
        up ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"), 16, colour, card));
    // The action has the row's only stretch and is the part that elides, so a long one gives way
    // to the points and the time.
    row->addWidget(ProfileWidgets::elidedLabel(XpTexts::xpActionLabel(event.action), cs::textBody,
                       ui::style::primaryText, 600, card),
        1);
    row->addWidget(
        ProfileWidgets::label(XpTexts::signedXp(event.xp), cs::textBody, colour, 700, card));
    // The time is worded against the clock at the moment the row is built and stays as it is until
    // the next rebuild.
    row->addWidget(
        ProfileWidgets::label(formatNotificationTime(event.createdAt, QDateTime::currentDateTime()),
            cs::textCaption, cs::whiteF(0.45), 400, card));
    return card;
}

} // namespace

// The order matters: m_model has no initial value and rebuild reads it, so the model comes first.
// rebuild also needs m_content and its layout, and changed is connected before load starts so that
// no change is missed.
WindowsXpScreen::WindowsXpScreen(QPointer<AuthSession> session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("xpScreen"));
    // Escape or Alt+Left goes back, as the header's back button does.
    ui::PageBackKeys::install(this);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, cs::pageBackground);
    setPalette(pal);
    XpScreenModel::Calls calls;
    // The session is captured as a QPointer by value, so these functions see null, not a dangling
    // address, once the session has been destroyed. Each call makes a ProfileApi of its own.
    calls.summary = [session]() { return ProfileApi(session).getXpSummary(); };
    calls.badges = [session]() { return ProfileApi(session).getXpBadges(); };
    calls.history = [session](QString period, int page) {
        return ProfileApi(session).getXpHistory(std::move(period), page);
    };
    m_model = new XpScreenModel(calls, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The callbacks given to the header, tiles and buttons hold a QPointer and test it, so one
    // that runs after the model is gone does nothing.
    QPointer<XpScreenModel> model(m_model);
    layout->addWidget(ProfileWidgets::pageHeader(
        QStringLiteral("Experience"), QStringLiteral("XP • Level • Badges"),
        [model] {
            if (model)
                detached(model->load());
        },
        this));
    // Everything that rebuild replaces lives in this widget; the header stays outside and is made
    // once.
    m_content = new QWidget(this);
    new QVBoxLayout(m_content);
    m_content->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content, 1);
    connect(m_model, &XpScreenModel::changed, this, &WindowsXpScreen::rebuild);
    rebuild();
    detached(m_model->load());
}

WindowsXpScreen::~WindowsXpScreen() = default;

// Ends in one of three states: a spinner while loading, the error view, or the full page. Loading
// is asked first, so a retry shows the spinner even if the model still holds the earlier error.
// The two early returns let go of the scroll place and of the focused tile, but m_loadMoreHadFocus
// waits for the next full page.
void WindowsXpScreen::rebuild()
{
    // The page is made anew: a period tile that had the focus hands it to its successor.
    QString focusedTile;
    if (QWidget *focused = QApplication::focusWidget(); focused && m_content->isAncestorOf(focused)
        && focused->objectName().startsWith(QLatin1String("periodTile_")))
        focusedTile = focused->objectName();
    // The focus of a pressed "Load more" stays on the page through its spinner and the answer.
    if (QWidget *focused = QApplication::focusWidget(); focused
        && focused->objectName() == QLatin1String("loadMore") && m_content->isAncestorOf(focused))
        m_loadMoreHadFocus = true;
    // The history grows below the page's place: the new page opens where the old one was.
    // A place not reached yet (the spinner's page was shorter) is still the one wanted.
    std::optional<int> keptScroll = std::exchange(m_pendingScroll, std::nullopt);
    // A place still pending wins over the bar's value. If 900 is wanted but the spinner's page
    // only reaches 600, the bar stands at 600, and reading it would lose the last 300.
    if (auto *old = m_content->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        !keptScroll && old && m_model->events().size() > 0)
        keptScroll = old->verticalScrollBar()->value();
    // With no history rows there is no place to come back to, so the page opens at its top.
    if (m_model->events().isEmpty())
        keptScroll.reset();
    QLayout *contentLayout = m_content->layout();
    // takeAt hands over the layout item but not its widget, so both are disposed of here. The
    // widget is hidden at once and deleted later, because this rebuild may have been set off from
    // inside a click handler of that very widget.
    while (QLayoutItem *item = contentLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    QPointer<XpScreenModel> model(m_model);
    if (m_model->loading()) {
        contentLayout->addWidget(ProfileWidgets::spinner(26, m_content));
        return;
    }
    if (m_model->error()) {
        contentLayout->addWidget(new ui::ErrorStateView(
            [model] {
                if (model)
                    detached(model->load());
            },
            *m_model->error(), std::nullopt, m_content));
        return;
    }
    auto *scroll = new QScrollArea(m_content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(cs::transparentScrollAreaStyleSheet());
    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 16);
    auto *list = new QWidget(page);
    // Wide windows leave the list centred: in a viewport of 1200 the margins leave 1168, the list
    // takes 860, and 154 stays free on either side.
    list->setMaximumWidth(860);
    list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    centre->addWidget(list);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A missing summary is drawn as a default XpSummary, and a period missing from it as 0 points,
    // so the page stands even when only other parts have arrived.
    const XpSummary summary = m_model->summary().value_or(XpSummary());
    column->addWidget(levelCard(summary, list));
    column->addSpacing(12);
    column->addWidget(rankCard(summary, list));
    column->addSpacing(24);
    column->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("Period"), {}, list));
    column->addSpacing(12);
    auto *periods = new QHBoxLayout;
    periods->setSpacing(12);
    for (const QString &key :
        {QStringLiteral("weekly"), QStringLiteral("monthly"), QStringLiteral("all_time")}) {
        periods->addWidget(new PeriodTile(
                               key, summary.periods.value(key, 0), key == m_model->period(),
                               [model](const QString &period) {
                                   if (model)
                                       model->selectPeriod(period);
                               },
                               list),
            1);
    }
    column->addLayout(periods);
    column->addSpacing(24);
    // The search starts at the new list, so it can't find the old tile of the same name, which
    // still exists until its deferred deletion.
    if (!focusedTile.isEmpty())
        if (auto *tile = list->findChild<QWidget *>(focusedTile))
            tile->setFocus(Qt::OtherFocusReason);
    // No value leaves the whole section out; a value with an empty list shows the section with a
    // note. The "3 of 12 earned" figures come from the answer's own counts, not from the tiles
    // below.
    if (const auto &badges = m_model->badges()) {
        column->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("Badges"),
            QString::number(badges->earned) + QStringLiteral(" of ")
                + QString::number(badges->total) + QStringLiteral(" earned"),
            list));
        column->addSpacing(12);
        if (badges->badges.isEmpty()) {
            auto *empty = ProfileWidgets::card(list, 12);
            auto *l = new QVBoxLayout(empty);
            l->setContentsMargins(16, 16, 16, 16);
            auto *text = ProfileWidgets::label(QStringLiteral("No badges available yet."),
                cs::textSmall, cs::whiteF(0.5), 500, empty);
            text->setAlignment(Qt::AlignCenter);
            l->addWidget(text);
            column->addWidget(empty);
        } else {
            // Three badges to a row, filled from the left: the fifth has index 4 and lands in row
            // 1, column 1, counted from 0.
            auto *grid = new QGridLayout;
            grid->setSpacing(12);
            for (int i = 0; i < badges->badges.size(); ++i)
                grid->addWidget(badgeTile(badges->badges.at(i), list), i / 3, i % 3);
            // Empty columns get their share too, so one or two badges keep a third of the width
            // each instead of spreading over the row.
            for (int c = 0; c < 3; ++c)
                grid->setColumnStretch(c, 1);
            column->addLayout(grid);
        }
        column->addSpacing(24);
    }
    column->addWidget(ProfileWidgets::sectionHeading(QStringLiteral("History"), {}, list));
    column->addSpacing(12);
    // A history load puts the spinner in this section alone; the level, tiles and badges above
    // stay usable.
    if (m_model->historyLoading()) {
        column->addSpacing(24);
        column->addWidget(ProfileWidgets::spinner(20, list));
        column->addSpacing(24);
    } else if (!m_model->events().isEmpty()) {
        for (const XpEvent &event : m_model->events()) {
            column->addWidget(historyRow(event, list));
            column->addSpacing(8);
        }
        // The foot of the list is a spinner while more rows are on their way, the button when
        // there are more to ask for, and nothing at the end of the history.
        if (m_model->loadingMore()) {
            column->addSpacing(16);
            column->addWidget(ProfileWidgets::spinner(18, list));
        } else if (m_model->hasMore()) {
            auto *more = new ui::TextPillButton(
                QStringLiteral("Load more"),
                [model] {
                    if (model)
                        detached(model->loadMore());
                },
                std::nullopt, list);
            // The next rebuild knows the button by this name when it checks whether it had the
            // focus.
            more->setObjectName(QStringLiteral("loadMore"));
            column->addWidget(more, 0, Qt::AlignHCenter);
        }
    } else {
        auto *empty = ProfileWidgets::card(list, 12);
        empty->setObjectName(QStringLiteral("historyEmpty"));
        auto *l = new QVBoxLayout(empty);
        l->setContentsMargins(24, 24, 24, 24);
        l->setSpacing(6);
        l->addWidget(ProfileWidgets::icon(QStringLiteral("history"), 28, cs::whiteF(0.3), empty), 0,
            Qt::AlignHCenter);
        auto *title = ProfileWidgets::label(
            QStringLiteral("No history yet"), cs::textLarge, ui::style::primaryText, 600, empty);
        title->setAlignment(Qt::AlignCenter);
        l->addWidget(title);
        auto *text = ProfileWidgets::label(
            QStringLiteral(
                "Watch something, comment, or join the community and your XP will appear here."),
            cs::textSmall, cs::whiteF(0.5), 400, empty);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        l->addWidget(text);
        column->addWidget(empty);
    }
    column->addSpacing(24);
    column->addStretch();
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(true);
    QPalette pagePalette = page->palette();
    pagePalette.setColor(QPalette::Window, cs::pageBackground);
    page->setPalette(pagePalette);
    // The page is handed over once its layout is in place, as QScrollArea needs to size it
    // properly.
    scroll->setWidget(page);
    contentLayout->addWidget(scroll);
    // While more rows are loading the flag is kept, so the rebuild that follows the answer is the
    // one that takes the focus.
    if (m_loadMoreHadFocus && !m_model->loadingMore()) {
        // The page holds the focus once the rows have come (focusing the new "Load more" below
        // them would scroll the page away from where it was); Tab goes on from there.
        m_loadMoreHadFocus = false;
        setFocus(Qt::OtherFocusReason);
    }
    if (keptScroll && *keptScroll > 0) {
        // Restored once the page is laid out and the bar's range reaches the old place.
        QScrollBar *bar = scroll->verticalScrollBar();
        const int wanted = *keptScroll;
        // Remembered outside the page, so a rebuild that comes before the place is reached carries
        // on with the wanted value.
        m_pendingScroll = wanted;
        // Serves as the context of both connections below: deleting it ends them together, and as
        // the bar's child it goes away with a replaced page.
        auto *restore = new QObject(bar);
        QPointer<WindowsXpScreen> self(this);
        // Runs inside slots that have restore as their context, hence deleteLater. The setValue
        // calls below don't emit actionTriggered, so restoring can't end itself early.
        const auto done = [self, restore] {
            if (self)
                self->m_pendingScroll.reset();
            restore->deleteLater();
        };
        // With 900 wanted, a range up to 600 moves the bar to 600 and keeps waiting; a later range
        // up to 1500 moves it to 900 and finishes.
        connect(bar, &QScrollBar::rangeChanged, restore, [bar, wanted, done](int, int max) {
            bar->setValue(std::min(wanted, max));
            if (max >= wanted)
                done();
        });
        // A scroll by the user ends the restoring.
        connect(bar, &QScrollBar::actionTriggered, restore, done);
    }
}

} // namespace navro::profile
