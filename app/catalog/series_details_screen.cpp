/*
 * Builds the details page of a series from a SeriesDetailsState, which holds the data and runs the
 * loads. A change of the loading flag either shows the spinner or builds a whole new page from the
 * state; the comment count and the source veil are updated in place. Buttons and tiles pass the
 * user's wishes to the state or open a sheet, dialog or panel over the page. Handlers that may run
 * after the screen or its state is gone hold a QPointer and check it first.
 */
#include "app/catalog/series_details_screen.h"

#include "app/catalog/comments_panel.h"
#include "app/catalog/credits_dialog.h"
#include "app/catalog/credits_section.h"
#include "app/catalog/details_chip.h"
#include "app/catalog/details_header.h"
#include "app/catalog/details_hero.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/details_play.h"
#include "app/catalog/details_side_panel.h"
#include "app/catalog/details_style.h"
#include "app/catalog/details_text.h"
#include "app/catalog/details_veil.h"
#include "app/catalog/episode_grid.h"
#include "app/catalog/episode_tile.h"
#include "app/catalog/hero_action_button.h"
#include "app/catalog/season_picker.h"
#include "app/catalog/series_details_state.h"
#include "app/catalog/similar_shows_list.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/title_details_services.h"
#include "app/catalog/title_details_sheet.h"
#include "app/catalog/title_share_sheet.h"
#include "app/core/common/bidi_isolation.h"
#include "app/ui/key_activation.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/style.h"
#include "app/ui/text_pill_button.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>

namespace navro {

namespace st = details::style;

namespace {

// The season button: a layers glyph, "Season <n>" and a down arrow.
class SeasonButton : public QWidget
{
public:
    SeasonButton(qint64 season, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_text(QStringLiteral("Season ") + QString::number(season))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("seasonButton"));
        setAccessibleName(m_text);
        setCursor(Qt::PointingHandCursor);
        // Calls a copy, so the function outlives the button if the tap leads to a rebuild.
        ui::KeyActivation::install(this, ui::style::radiusCard, [this] {
            if (auto tap = m_onTap)
                tap();
        });
        const QFont f = ui::text::detailsItemTitle.font(font());
        // Painting starts from the widget's font, so setting it here makes the drawn text match
        // the width measured on the next line.
        setFont(f);
        // The text is drawn from 38 to 30 before the right edge, 68 in all, so the 76 added here
        // leaves 8 to spare.
        setFixedSize(QFontMetrics(f).horizontalAdvance(m_text) + 76, 38);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(st::whiteF(0.15), 1.0));
        painter.setBrush(st::whiteF(0.06));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
            ui::style::radiusCard, ui::style::radiusCard);
        // An 18 glyph at 12 ends at 30, 8 short of where the text begins.
        ui::IconSet::paint(
            painter, QStringLiteral("layers"), QRectF(12, 10, 18, 18), st::accentSoft);
        painter.setPen(ui::style::primaryText);
        painter.drawText(rect().adjusted(38, 0, -30, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
        ui::IconSet::paint(painter, QStringLiteral("keyboard_arrow_down"),
            QRectF(width() - 28, 10, 18, 18), st::whiteF(0.7));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    QString m_text;
    std::function<void()> m_onTap;
};

} // namespace

SeriesDetailsScreen::SeriesDetailsScreen(ContentApi &api, AuthSession *session,
    const TitleRoutes &routes, ContentItem series, QWidget *parent)
    : QWidget(parent)
    , m_state(new SeriesDetailsState(api, session, std::move(series), this))
{
    Q_UNUSED(routes);
    setObjectName(QStringLiteral("seriesDetailsScreen"));
    ui::PageBackKeys::install(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, st::pageBackground);
    setPalette(palette);

    m_stack = new QStackedLayout(this);
    m_loadingView = new QWidget(this);
    auto *centre = new QVBoxLayout(m_loadingView);
    auto *spinner = new ui::LoadingSpinner(40, st::accent, 3.0, m_loadingView);
    spinner->setObjectName(QStringLiteral("detailsLoading"));
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    // The first widget in a QStackedLayout becomes the current one, so the spinner shows before
    // any load has reported.
    m_stack->addWidget(m_loadingView);
    // Kept out of the stack: it lies over the page as a sibling, so its place on top must be
    // restored with raise().
    m_veil = new DetailsVeil(this);

    QPointer<SeriesDetailsScreen> self(this);
    // A plain function that returns the task of another, not a coroutine itself. Its capture is
    // therefore used only during the call and need not live as long as the task.
    m_state->setOpenSources([self](ContentItem item, EpisodeArguments episode,
                                std::function<void()> sourcesArrived) -> QCoro::Task<void> {
        return DetailsPlay::openSources(
            self, std::move(item), std::move(episode), std::move(sourcesArrived));
    });
    connect(m_state, &SeriesDetailsState::loadingChanged, this, &SeriesDetailsScreen::rebuild);
    connect(m_state, &SeriesDetailsState::sourceLoadingChanged, this, [this] {
        // The veil follows the state's flag, so the player or picker flow needs no reference to
        // it.
        m_veil->setVisible(m_state->sourceLoading());
        if (m_veil->isVisible()) {
            m_veil->raise();
            // Takes the keyboard focus off the page, so Enter or Space does not press a button
            // beneath the veil.
            m_veil->setFocus();
        }
    });
    connect(m_state, &SeriesDetailsState::commentCountChanged, this, [this] {
        // Before the first build there is no button to update. A count that arrives that early is
        // not lost, since rebuild() reads it from the state.
        if (m_commentsButton)
            m_commentsButton->setBadgeCount(m_state->commentCount());
    });
    // Comes last, after the connections, so that no signal of the loads is missed.
    m_state->start();
}

// Runs on each change of the loading flag and builds everything anew, so nothing kept only in the
// old widgets, such as a scroll position, survives. What must last belongs in the state.
void SeriesDetailsScreen::rebuild()
{
    if (m_state->loading()) {
        // The old page stays in the stack, hidden, until the next build replaces it.
        m_stack->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_content)
        m_content->deleteLater();
    const ContentItem &series = m_state->series();
    m_content = new QWidget(this);
    auto *row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *hero = new DetailsHero(int(series.id), series.cover.value_or(QString()), m_content);
    QList<QWidget *> chips;
    // An average of 0 gets no chip; 7.84 shows as "7.8".
    if (series.voteAverage > 0)
        chips.append(
            new DetailsChip(QString::number(series.voteAverage, 'f', 1), QStringLiteral("star")));
    if (series.releaseDate)
        chips.append(new DetailsChip(
            TitleDetailsRules::releaseYear(series.releaseDate), QStringLiteral("calendar_today")));
    if (series.type == QLatin1String("tv"))
        chips.append(new DetailsChip(QStringLiteral("TV Series"), QStringLiteral("tv")));
    // At most three genres; a shorter list is taken whole.
    for (const QString &genre : TitleDetailsRules::genreNames(series).mid(0, 3))
        chips.append(new DetailsChip(genre, std::nullopt));
    auto *header = new DetailsHeader(series.poster, series.title, chips);
    auto *play = new HeroActionButton(
        QStringLiteral("PLAY NOW"), QStringLiteral("play_arrow"), true,
        [this] { playFirstEpisode(); }, header);
    play->setObjectName(QStringLiteral("playNow"));
    header->actions()->addWidget(play);
    header->actions()->addWidget(new DetailsIconButton(
        QStringLiteral("bookmark_border"), QStringLiteral("Add to collection"),
        [this] { addToCollection(); }, header));
    header->actions()->addWidget(new DetailsIconButton(
        QStringLiteral("outlined/info"), QStringLiteral("Details"), [this] { showDetails(); },
        header));
    // Overwrites the pointer to the old page's button in the same call that schedules its
    // deletion, so the count handler reaches the new one.
    m_commentsButton = new DetailsIconButton(
        QStringLiteral("chat_bubble_outline"), QStringLiteral("Comments"),
        [this] { openComments(); }, header);
    m_commentsButton->setObjectName(QStringLiteral("commentsButton"));
    m_commentsButton->setBadgeCount(m_state->commentCount());
    header->actions()->addWidget(m_commentsButton);
    header->actions()->addWidget(new DetailsIconButton(
        QStringLiteral("share"), QStringLiteral("Share"), [this] { share(); }, header));
    // The reaction bar is optional twice over: the service may not be set, and when it is it may
    // still return no widget for this series.
    if (const auto &bar = titleDetailsServices().reactionBar)
        if (QWidget *reactions = bar(series.id, header))
            header->actions()->addWidget(reactions);
    header->setMinimumHeight(420);

    auto *column = new QWidget;
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(st::heroMargin, 24, st::heroMargin, st::heroMargin);
    columnLayout->setSpacing(32);
    columnLayout->addWidget(header);
    columnLayout->addWidget(episodesSection());
    columnLayout->addStretch(1);
    hero->setContent(DetailsText::scrollArea(column, nullptr));
    row->addWidget(hero, 1);

    auto *panel = new DetailsSidePanel(m_content);
    panel->addOverview(series.overview, QStringLiteral("No overview available for this series."));
    panel->addSection(CreditsSection::list(m_state->credits(), [this] { showAllCredits(); }));
    panel->addSection(new SimilarShowsList(m_state->similar()));
    panel->finish();
    row->addWidget(panel);

    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);
    // The new page was created after the veil and so lies above it; without this a rebuild during
    // source loading would cover the veil.
    m_veil->raise();
}

// Returns one of three bodies below the same heading: a failure with Retry, an empty notice or the
// grid. The season button comes before that choice, so another season can be picked even when this
// one failed or has no episodes.
QWidget *SeriesDetailsScreen::episodesSection()
{
    auto *section = new QWidget;
    section->setObjectName(QStringLiteral("episodesSection"));
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *heading = new QHBoxLayout;
    heading->addWidget(
        DetailsText::label(QStringLiteral("Episodes"), ui::text::detailsSectionTitle, 1, section));
    heading->addStretch(1);
    // The button's label is fixed when it is made; a switched season shows once the page is
    // rebuilt.
    heading->addWidget(new SeasonButton(
        m_state->selectedSeason(), [this] { showSeasonPicker(); }, section));
    column->addLayout(heading);

    // Tested before the empty list, since a failed load with no episodes would otherwise read as a
    // season that has none.
    if (m_state->episodesFailed()) {
        auto *failure = new QWidget(section);
        failure->setObjectName(QStringLiteral("episodesFailed"));
        auto *box = new QVBoxLayout(failure);
        box->setContentsMargins(0, 24, 0, 24);
        box->setSpacing(12);
        box->addWidget(DetailsText::label(QStringLiteral("Failed to load episodes"),
                           ui::text::detailsNotice.withColour(st::whiteF(0.7)), 1, failure),
            0, Qt::AlignHCenter);
        auto *retry = new ui::TextPillButton(
            QStringLiteral("Retry"), [this] { m_state->retryEpisodes(); }, std::nullopt, failure);
        retry->setObjectName(QStringLiteral("retryEpisodes"));
        box->addWidget(retry, 0, Qt::AlignHCenter);
        column->addWidget(failure);
        return section;
    }
    if (m_state->episodes().isEmpty()) {
        auto *empty = new QWidget(section);
        empty->setObjectName(QStringLiteral("noEpisodes"));
        auto *box = new QVBoxLayout(empty);
        box->setContentsMargins(0, 24, 0, 24);
        auto *glyph = new QLabel(empty);
        glyph->setPixmap(ui::IconSet::pixmap(QStringLiteral("movie"), 36, st::whiteF(0.3)));
        box->addWidget(glyph, 0, Qt::AlignHCenter);
        box->addWidget(DetailsText::label(QStringLiteral("No episodes available"),
                           ui::text::detailsNotice, 1, empty),
            0, Qt::AlignHCenter);
        column->addWidget(empty);
        return section;
    }
    auto *grid = new EpisodeGrid;
    const auto &episodes = m_state->episodes();
    for (int i = 0; i < episodes.size(); ++i) {
        // Copied into the tap handler, which then does not depend on the state's list staying as
        // it is.
        const Episode episode = episodes[i];
        QPointer<SeriesDetailsState> state(m_state);
        auto *tile = new EpisodeTile(
            episode,
            [state, episode] {
                // A tap while sources are still loading is dropped, so a second flow is not
                // started on top of the first.
                if (state && !state->sourceLoading())
                    state->playEpisode(episode);
            },
            grid);
        grid->addTile(tile);
    }
    // The box scrolls the grid when it is taller than the box's limit.
    auto *scroll = DetailsText::scrollArea(grid, section);
    // Follows the grid's height up to the limit: a grid of 300 gets a box of 304 where the limit
    // allows it.
    const auto fit = [scroll](int height) {
        scroll->setFixedHeight(std::min(st::episodeGridMaxHeight, height + 4));
    };
    grid->setHeightChanged(fit);
    // Sets a first height from the grid's preferred width, as the real width is not known before
    // layout; the function registered above corrects it later.
    fit(grid->heightForWidth(grid->sizeHint().width()));
    column->addWidget(scroll);
    return section;
}

void SeriesDetailsScreen::playFirstEpisode()
{
    // The same guard as on the episode tiles, so PLAY NOW cannot start a second flow either.
    if (!m_state->sourceLoading())
        m_state->playFirstEpisode();
}

void SeriesDetailsScreen::addToCollection()
{
    // The returned task is dropped on purpose of the call's form: the button's handler cannot
    // wait, and the coroutine runs on by itself.
    runAddToCollection();
}

// Checks the sign-in first, then waits for the collection sheet and confirms with a toast only
// when it reports an addition. The screen may be closed during the wait, so after it members are
// reached only once `self` has been checked.
QCoro::Task<void> SeriesDetailsScreen::runAddToCollection()
{
    if (!m_state->signedIn()) {
        ui::showWarningToast(this, QStringLiteral("Please sign in to add to collections"),
            QStringLiteral("Sign In Required"));
        co_return;
    }
    const auto &sheet = titleDetailsServices().addToCollection;
    // With no sheet registered the button does nothing.
    if (!sheet)
        co_return;
    QPointer<SeriesDetailsScreen> self(this);
    // Copied before the wait, so the toast names the title as it was when the button was pressed.
    const QString title = m_state->series().title;
    bool added = false;
    try {
        // If this throws, `added` stays false and the method ends without a success toast.
        added = co_await sheet(this, m_state->series().id);
    } catch (...) {
        // The sheet shows its own failures.
    }
    if (!self || !added)
        co_return;
    ui::showSuccessToast(self,
        QStringLiteral("Added \"") + bidiIsolated(title) + QStringLiteral("\" to collection"),
        QStringLiteral("Success"));
}

void SeriesDetailsScreen::showDetails()
{
    const ContentItem &series = m_state->series();
    // Everything is read from the state at the moment of the tap, including the season count. The
    // extra order goes along because a QJsonObject sorts its keys and loses the service's own
    // order.
    showTitleDetailsSheet(this, TitleDetailsRules::extraData(m_state->seriesRecord()),
        TitleDetailsRules::seriesRows(
            series, m_state->seriesRecord(), int(m_state->seasons().size())),
        TitleDetailsRules::genreNames(series), series.overview, m_state->subtitle(), series.title,
        m_state->extraOrder());
}

void SeriesDetailsScreen::openComments()
{
    CommentsPanel::open(
        this, m_state->series().id, m_state->series().title, m_state->commentCount());
}

void SeriesDetailsScreen::share()
{
    showTitleShareSheet(
        this, m_state->shareText(), m_state->subtitle(), m_state->series().title, m_state->link());
}

void SeriesDetailsScreen::showAllCredits()
{
    CreditsDialog::openList(this, m_state->credits());
}

void SeriesDetailsScreen::showSeasonPicker()
{
    // Only an empty list is turned away; a list with one season still opens the picker.
    if (m_state->seasons().isEmpty()) {
        ui::showInfoToast(
            this, QStringLiteral("Only one season available"), QStringLiteral("Seasons"));
        return;
    }
    QPointer<SeriesDetailsState> state(m_state);
    // The picker asks its dialog to close before it calls this with a season number, not a list
    // position. The state may be gone by then, and the pick is then ignored.
    SeasonPicker::open(this, m_state->seasons(), m_state->selectedSeason(), [state](qint64 n) {
        if (state)
            state->switchSeason(n);
    });
}

} // namespace navro
