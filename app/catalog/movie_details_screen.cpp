/*
 * Builds the movie page in two stages around a state object that does the loading. The constructor
 * puts up a spinner, builds the hero out of sight and starts the state; when the state reports
 * that loading has ended, build adds the side panel and switches the stack to the finished page.
 * Later signals update the comment badge and show or hide the veil while sources are being opened.
 * The button actions read the state at the moment of the tap and pass its data on to sheets,
 * dialogs and panels.
 */
#include "app/catalog/movie_details_screen.h"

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
#include "app/catalog/hero_action_button.h"
#include "app/catalog/more_like_this_grid.h"
#include "app/catalog/movie_details_state.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/title_details_services.h"
#include "app/catalog/title_details_sheet.h"
#include "app/catalog/title_share_sheet.h"
#include "app/core/common/bidi_isolation.h"
#include "app/core/common/detached.h"
#include "app/ui/loading_spinner.h"
#include "app/ui/page_back_keys.h"
#include "app/ui/toast_service.h"

#include <QHBoxLayout>
#include <QStackedLayout>

namespace navro {

namespace st = details::style;

// routes is kept as a reference, so the object passed in must outlive the page. The state is a
// child of the page and is destroyed with it.
MovieDetailsScreen::MovieDetailsScreen(ContentApi &api, AuthSession *session,
    const TitleRoutes &routes, ContentItem movie, QWidget *parent)
    : QWidget(parent)
    , m_routes(routes)
    , m_state(new MovieDetailsState(api, session, std::move(movie), this))
{
    setObjectName(QStringLiteral("movieDetailsScreen"));
    ui::PageBackKeys::install(this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, st::pageBackground);
    setPalette(palette);

    // Holds just the loading view at first; build adds the content page later.
    m_stack = new QStackedLayout(this);
    m_loadingView = new QWidget(this);
    auto *centre = new QVBoxLayout(m_loadingView);
    auto *spinner = new ui::LoadingSpinner(40, st::accent, 3.0, m_loadingView);
    spinner->setObjectName(QStringLiteral("detailsLoading"));
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    m_stack->addWidget(m_loadingView);
    m_veil = new DetailsVeil(this);

    // The state keeps the callback, so it gets a guarded pointer instead of a bare this. The
    // lambda is not a coroutine itself: it returns the task, so its captures need not outlive the
    // call.
    QPointer<MovieDetailsScreen> self(this);
    m_state->setOpenSources(
        [self](ContentItem item, std::function<void()> sourcesArrived) -> QCoro::Task<void> {
            return DetailsPlay::openSources(self, std::move(item), {}, std::move(sourcesArrived));
        });
    // Connected before start() so that no signal from the loads is missed.
    connect(m_state, &MovieDetailsState::loadingChanged, this, &MovieDetailsScreen::build);
    connect(m_state, &MovieDetailsState::sourceLoadingChanged, this, [this] {
        m_veil->setVisible(m_state->sourceLoading());
        // isVisible() is also false while the page itself is not shown, and then the veil does not
        // grab the focus. When shown, it goes above the content and takes the keyboard focus away
        // from the buttons beneath.
        if (m_veil->isVisible()) {
            m_veil->raise();
            m_veil->setFocus();
        }
    });
    connect(m_state, &MovieDetailsState::commentCountChanged, this, [this] {
        if (m_commentsButton)
            m_commentsButton->setBadgeCount(m_state->commentCount());
    });
    // Must come before start(): build returns early when m_content does not exist.
    buildHero();
    m_state->start();
}

void MovieDetailsScreen::buildHero()
{
    // Built at once, hidden behind the progress indicator, so that the backdrop loads while the
    // lists do.
    const ContentItem &movie = m_state->movie();
    m_content = new QWidget(this);
    // Not in the stack yet, so without this it would appear together with the page, on top of the
    // spinner.
    m_content->hide();
    m_row = new QHBoxLayout(m_content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto *row = m_row;

    auto *hero = new DetailsHero(int(movie.id), movie.cover.value_or(QString()), m_content);
    QList<QWidget *> chips;
    // Facts that are missing get no chip: a rating of 0 or less, no release date, no runtime. At
    // most the first three genres follow.
    if (movie.voteAverage > 0)
        chips.append(
            new DetailsChip(QString::number(movie.voteAverage, 'f', 1), QStringLiteral("star")));
    if (movie.releaseDate)
        chips.append(new DetailsChip(
            TitleDetailsRules::releaseYear(movie.releaseDate), QStringLiteral("calendar_today")));
    if (movie.runtime)
        chips.append(new DetailsChip(
            QString::number(*movie.runtime) + QStringLiteral(" min"), QStringLiteral("schedule")));
    for (const QString &genre : TitleDetailsRules::genreNames(movie).mid(0, 3))
        chips.append(new DetailsChip(genre, std::nullopt));
    auto *header = new DetailsHeader(movie.poster, movie.title, chips);
    auto *play = new HeroActionButton(
        QStringLiteral("PLAY NOW"), QStringLiteral("play_arrow"), true, [this] { this->play(); },
        header);
    play->setObjectName(QStringLiteral("playNow"));
    header->actions()->addWidget(play);
    header->actions()->addWidget(new DetailsIconButton(
        QStringLiteral("bookmark_border"), QStringLiteral("Add to collection"),
        [this] { addToCollection(); }, header));
    header->actions()->addWidget(new DetailsIconButton(
        QStringLiteral("outlined/info"), QStringLiteral("Details"), [this] { showDetails(); },
        header));
    m_commentsButton = new DetailsIconButton(
        QStringLiteral("chat_bubble_outline"), QStringLiteral("Comments"),
        [this] { openComments(); }, header);
    m_commentsButton->setObjectName(QStringLiteral("commentsButton"));
    // Sets the current count; later changes arrive through commentCountChanged.
    m_commentsButton->setBadgeCount(m_state->commentCount());
    header->actions()->addWidget(m_commentsButton);
    header->actions()->addWidget(new DetailsIconButton(
        QStringLiteral("share"), QStringLiteral("Share"), [this] { share(); }, header));
    // The reaction bar is optional twice over: no factory may be registered, and a registered one
    // may return null for this movie.
    if (const auto &bar = titleDetailsServices().reactionBar)
        if (QWidget *reactions = bar(movie.id, header))
            header->actions()->addWidget(reactions);
    auto *heroContent = new QWidget;
    auto *heroColumn = new QVBoxLayout(heroContent);
    heroColumn->setContentsMargins(st::heroMargin, 24, st::heroMargin, st::heroMargin);
    heroColumn->addWidget(header);
    // A window too short for the header scrolls it rather than cutting it.
    hero->setContent(DetailsText::scrollArea(heroContent, nullptr));
    // The stretch of 1 gives the hero the width that the side panel, added later without stretch,
    // leaves over.
    row->addWidget(hero, 1);
}

void MovieDetailsScreen::build()
{
    // Runs on loadingChanged, so it waits for the end of loading, and m_built keeps a second
    // signal from adding another panel.
    if (m_state->loading() || !m_content || m_built)
        return;
    m_built = true;
    const ContentItem &movie = m_state->movie();
    auto *row = m_row;
    auto *panel = new DetailsSidePanel(m_content);
    panel->addOverview(movie.overview, QStringLiteral("No overview available for this movie."));
    panel->addSection(
        CreditsSection::split(m_state->crew(), m_state->cast(), [this] { showAllCredits(); }));
    QPointer<MovieDetailsScreen> self(this);
    panel->addSection(new MoreLikeThisGrid(QStringLiteral("More Like This"),
        QStringLiteral("No similar movies"), m_state->similar(), [self](const ContentItem &item) {
            // The route factory may be unset; a tap on a similar title then does nothing.
            if (self && self->m_routes.movieDetails)
                pushTitleRoute(self, self->m_routes.movieDetails(item));
        }));
    panel->finish();
    row->addWidget(panel);

    // Order matters: the page has to be in the stack before it can be made current, and becoming
    // current raises it, so the veil is lifted above it again.
    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);
    m_veil->raise();
}

void MovieDetailsScreen::play()
{
    // A repeated tap while sources are loading would report a second view and start a second flow.
    if (m_state->sourceLoading())
        return;
    m_state->play();
}

void MovieDetailsScreen::addToCollection()
{
    // The returned task is dropped on purpose: a QCoro coroutine starts at once and keeps running
    // to its end without it.
    runAddToCollection();
}

QCoro::Task<void> MovieDetailsScreen::runAddToCollection()
{
    if (!m_state->signedIn()) {
        ui::showWarningToast(this, QStringLiteral("Please sign in to add to collections"),
            QStringLiteral("Sign In Required"));
        co_return;
    }
    // Without a registered sheet the action ends silently, but the sign-in check has already run
    // by then.
    const auto &sheet = titleDetailsServices().addToCollection;
    if (!sheet)
        co_return;
    // The page may be closed while the sheet is open, so after the co_await this guard is tested
    // before the page is used again.
    QPointer<MovieDetailsScreen> self(this);
    const QString title = m_state->movie().title;
    bool added = false;
    try {
        added = co_await sheet(this, m_state->movie().id);
    } catch (...) {
        // The sheet shows its own failures.
    }
    // A failure leaves added false, so it ends here like a cancelled sheet, without a success
    // toast.
    if (!self || !added)
        co_return;
    ui::showSuccessToast(self,
        QStringLiteral("Added \"") + bidiIsolated(title) + QStringLiteral("\" to collection"),
        QStringLiteral("Success"));
}

void MovieDetailsScreen::showDetails()
{
    // The movie record loads on its own and is not awaited here, so a tap before it arrives opens
    // the sheet with what the state holds so far.
    const ContentItem &movie = m_state->movie();
    showTitleDetailsSheet(this, TitleDetailsRules::extraData(m_state->movieRecord()),
        TitleDetailsRules::movieRows(movie, m_state->movieRecord()),
        TitleDetailsRules::genreNames(movie), movie.overview, m_state->subtitle(), movie.title,
        m_state->extraOrder());
}

void MovieDetailsScreen::openComments()
{
    // Hands over the count known at this moment.
    CommentsPanel::open(this, m_state->movie().id, m_state->movie().title, m_state->commentCount());
}

void MovieDetailsScreen::share()
{
    showTitleShareSheet(
        this, m_state->shareText(), m_state->subtitle(), m_state->movie().title, m_state->link());
}

void MovieDetailsScreen::showAllCredits()
{
    CreditsDialog::openSplit(this, m_state->crew(), m_state->cast());
}

} // namespace navro
