/*
 * Builds the community page once and afterwards only switches what is visible. The controller owns
 * the feed state; its changed() signal runs rebuild(), which reads body() and picks a page in two
 * nested stacks, the outer one for skeleton, leaderboard and feed, the inner one for sign-in,
 * error, empty view and grid. User input goes the other way, from tabs, chips, search field and
 * scroll bar into the controller. The first show event starts loading and later ones check for a
 * stale feed. Requests and opened pages run detached, so their callbacks have to cope with a
 * screen that is gone.
 */
#include "app/community/community_feed_screen.h"

#include "app/catalog/content_api.h"
#include "app/catalog/title_routes.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_seams.h"
#include "app/community/community_style.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/community/feed_skeleton_grid.h"
#include "app/community/feed_tabs.h"
#include "app/community/hover_fade.h"
#include "app/community/sort_chip.h"
#include "app/core/auth/auth_session.h"
#include "app/core/common/detached.h"
#include "app/ui/icon_set.h"
#include "app/ui/navigator.h"
#include "app/ui/route.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/style.h"
#include "app/ui/style_sheets.h"
#include "app/ui/text_style.h"
#include "app/ui/toast_service.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace navro::community {

namespace cs = community::style;

namespace {

constexpr int pageMargin = 28;

CommunityFeedController::Lister listerFor(ContentApi &content)
{
    // Keeps a reference, so the content API must outlive the controller that holds this function.
    // The lambda is no coroutine itself; it hands on the task it is given.
    return [&content](int limit, int page, QString sort, QString query, QString feed,
               QString token) -> QCoro::Task<CommunityPostsPage> {
        return content.listCommunityPosts(limit, page, sort, query, feed, token);
    };
}

QWidget *emptySidePanel(QWidget *parent)
{
    // Stands in when no leaderboard view is available, so the layout around it does not have to
    // deal with a null widget.
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("leaderboardPlaceholder"));
    return panel;
}

QWidget *leaderboardView(int limit, QWidget *parent)
{
    // The hook may be unset or may return null; both end in the empty panel.
    const auto &hook = communitySeams().leaderboard;
    QWidget *view = hook ? hook(limit, parent) : nullptr;
    return view ? view : emptySidePanel(parent);
}

} // namespace

CommunityFeedScreen::CommunityFeedScreen(
    ContentApi &content, AuthSession *session, const TitleRoutes &routes, QWidget *parent)
    : QWidget(parent)
    , m_api(content)
    , m_context {content, m_api, session, routes}
    , m_controller(new CommunityFeedController(listerFor(content), session, this))
{
    setObjectName(QStringLiteral("communityFeedScreen"));
    // The page's own dark background, wherever the screen is shown.
    QPalette page = palette();
    // The colour goes into the palette together with autoFillBackground, so the fill is done
    // before paintEvent() draws the search box on top of it.
    page.setColor(QPalette::Window, cs::pageBackground);
    setPalette(page);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(pageMargin, 24, pageMargin, 0);
    column->setSpacing(0);
    buildHeader();
    column->addWidget(m_header);
    column->addSpacing(14);
    column->addWidget(m_sortRow);
    column->addSpacing(14);
    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setAttribute(Qt::WA_StyledBackground, true);
    m_divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::style::css(ui::style::white(15))));
    column->addWidget(m_divider);

    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);

    // The skeleton (replacing the whole screen while the first page loads).
    m_skeleton = new FeedSkeletonGrid;
    auto *skeletonPage = new QWidget;
    auto *skeletonLayout = new QVBoxLayout(skeletonPage);
    skeletonLayout->setContentsMargins(0, 0, 0, 0);
    skeletonLayout->addWidget(m_skeleton);
    // Added first, because showBody() selects the whole-screen skeleton by index 0.
    m_body->addWidget(skeletonPage);

    m_leaderboardPage = new QWidget;
    auto *boardLayout = new QVBoxLayout(m_leaderboardPage);
    boardLayout->setContentsMargins(0, 20, 0, 0);
    // The full page asks for up to 100 entries, the narrow column beside the feed for 10.
    boardLayout->addWidget(leaderboardView(100, m_leaderboardPage));
    m_body->addWidget(m_leaderboardPage);

    m_feedPage = new QWidget;
    auto *feedRow = new QHBoxLayout(m_feedPage);
    feedRow->setContentsMargins(0, 0, 0, 0);
    feedRow->setSpacing(24);
    m_feedArea = new QStackedWidget(m_feedPage);
    feedRow->addWidget(m_feedArea, 1);
    auto *side = new QWidget(m_feedPage);
    side->setObjectName(QStringLiteral("leaderboardColumn"));
    side->setFixedWidth(cs::sideColumnWidth);
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 20, 0, 0);
    sideLayout->addWidget(leaderboardView(10, side));
    feedRow->addWidget(side);
    m_body->addWidget(m_feedPage);

    // Feed area pages: sign-in panel, error, empty, grid.
    m_signInPanel = new ui::StatusMessagePanel(QStringLiteral("lock"),
        QStringLiteral("Sign In to View Following Feed"),
        QStringLiteral("Sign in to follow creators and see their personal posts, discussions, "
                       "and anime moments right here."),
        QStringLiteral("Sign In to Account"), [this] {
            ui::showWarningToast(this,
                QStringLiteral("Please sign in from the profile section on the left sidebar"),
                QStringLiteral("Sign In Required"));
        });
    m_signInPanel->setObjectName(QStringLiteral("followingSignInPanel"));
    // The order of insertion is relied on later: the sign-in panel is 0, the error holder 1, the
    // empty holder 2 and the grid page 3. showBody() and rebuildEmptyPanel() fetch the holders by
    // these numbers.
    m_feedArea->addWidget(m_signInPanel);
    // Both panels are created on demand; starting from null makes the first delete before a
    // rebuild do nothing.
    m_errorPanel = nullptr;
    m_emptyPanel = nullptr;
    // The holder stays in the stack while the panel inside it is replaced, so the page numbers do
    // not shift.
    auto *errorHolder = new QWidget;
    errorHolder->setObjectName(QStringLiteral("errorHolder"));
    new QVBoxLayout(errorHolder);
    m_feedArea->addWidget(errorHolder);
    auto *emptyHolder = new QWidget;
    emptyHolder->setObjectName(QStringLiteral("emptyHolder"));
    new QVBoxLayout(emptyHolder);
    m_feedArea->addWidget(emptyHolder);

    m_gridPage = new QWidget;
    auto *gridLayout = new QVBoxLayout(m_gridPage);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    m_progressBar = new QWidget(m_gridPage);
    m_progressBar->setObjectName(QStringLiteral("feedProgressBar"));
    m_progressBar->setFixedHeight(2);
    m_progressBar->setAttribute(Qt::WA_StyledBackground, true);
    m_progressBar->setStyleSheet(QStringLiteral("background: %1;").arg(ui::style::css(cs::accent)));
    gridLayout->addWidget(m_progressBar);
    m_scroll = new QScrollArea(m_gridPage);
    m_scroll->setObjectName(QStringLiteral("feedScroll"));
    // The holder follows the viewport's width, which is why the horizontal bar can be switched
    // off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The kit's thin scroll bar; the visible part is filled with the page colour by the viewport
    // itself (opaque, so scrolling repaints only the feed).
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; }").arg(cs::pageBackground.name())
        + ui::style::scrollBarStyleSheet());
    m_scroll->viewport()->setAutoFillBackground(true);
    auto *gridHolder = new QWidget;
    gridHolder->setObjectName(QStringLiteral("gridHolder"));
    gridHolder->setStyleSheet(QStringLiteral("#gridHolder { background: transparent; }"));
    auto *holderLayout = new QVBoxLayout(gridHolder);
    holderLayout->setContentsMargins(0, 20, 8, 24);
    // The grid gets a factory instead of finished cards, so it can create a card with the parent
    // it chooses.
    m_grid = new FeedGridView(
        [this](const CommunityPost &post, QWidget *parent) {
            // Only the id is captured. The click looks the post up again, so an edited post opens
            // with its present content and one that has left the feed opens nothing.
            const qint64 id = post.id;
            return new FeedPostCard(
                m_context, post,
                [this, id] {
                    const auto posts = m_controller->posts();
                    for (const CommunityPost &p : posts)
                        if (p.id == id) {
                            // openPost() takes its post by value, so the coroutine keeps its own
                            // copy after this list is gone.
                            detached(openPost(p));
                            return;
                        }
                },
                [this](qint64 postId) { m_controller->removePost(postId); }, parent);
        },
        gridHolder);
    holderLayout->addWidget(m_grid);
    holderLayout->addStretch(1);
    m_scroll->setWidget(gridHolder);
    gridLayout->addWidget(m_scroll, 1);
    m_feedArea->addWidget(m_gridPage);

    // Both signals are needed: the range also changes without scrolling, when posts arrive or the
    // window is resized, and the visible part of the grid has to be worked out again.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &CommunityFeedScreen::onScroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
        &CommunityFeedScreen::onScroll);
    connect(m_controller, &CommunityFeedController::changed, this, &CommunityFeedScreen::rebuild);
    connect(m_controller, &CommunityFeedController::loadMoreFailed, this, [this] {
        ui::showErrorToast(
            this, QStringLiteral("Failed to load more posts"), QStringLiteral("Error"));
    });
    connect(m_controller, &CommunityFeedController::searchCleared, this, [this] {
        // Blocks the field's signals while it is emptied, so clearing it from code is not taken
        // for input.
        const QSignalBlocker blocker(m_search);
        m_search->clear();
    });
    // Gives the page a valid state before start() runs: the skeleton, or the grid if the cache
    // already holds posts for the key.
    rebuild();
}

// The controller is a child of this widget and goes with it; its waiting requests notice that
// through their QPointer.
CommunityFeedScreen::~CommunityFeedScreen() = default;

void CommunityFeedScreen::buildHeader()
{
    m_header = new QWidget(this);
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *title = new QLabel(QStringLiteral("Community Feed"), m_header);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(ui::style::textStyleSheet(
        ui::style::primaryText, ui::text::screenTitle.size, ui::text::screenTitle.weight));
    row->addWidget(title);
    const auto communityGlyph = [](QString icon) {
        // The icon name is captured by value, as the painter function is called long after this
        // method has returned.
        return [icon](QPainter &p, const QRectF &box, const QColor &colour) {
            ui::IconSet::paint(p, icon, box, colour);
        };
    };
    // The order must match CommunityFeedController::Tab, because the index of the clicked tab is
    // passed to selectTab() unchanged.
    QList<FeedTabs::Option> tabs {
        {QStringLiteral("For You"), communityGlyph(QStringLiteral("dynamic_feed"))},
        {QStringLiteral("Following"), communityGlyph(QStringLiteral("people"))},
        {QStringLiteral("Leaderboard"), communityGlyph(QStringLiteral("emoji_events"))}};
    m_tabs = new FeedTabs(
        tabs, m_controller->tabIndex(), [this](int index) { m_controller->selectTab(index); },
        m_header);
    m_tabs->setObjectName(QStringLiteral("feedTabs"));
    row->addWidget(m_tabs);
    row->addStretch(1);

    m_searchBox = new QWidget(m_header);
    m_searchBox->setObjectName(QStringLiteral("feedSearchBox"));
    m_searchBox->setFixedWidth(cs::searchWidth);
    // Reads the tabs' size hint, so the tabs must exist first. A hint of 44 makes the box 44 high,
    // a hint of 30 leaves it at 36.
    m_searchBox->setFixedHeight(qMax(36, m_tabs->sizeHint().height()));
    auto *searchRow = new QHBoxLayout(m_searchBox);
    searchRow->setContentsMargins(12, 0, 6, 0);
    searchRow->setSpacing(8);
    auto *icon = new QLabel(m_searchBox);
    icon->setPixmap(ui::IconSet::pixmap(QStringLiteral("search"), 16, cs::whiteF(0.45), 2.0));
    searchRow->addWidget(icon);
    m_search = new QLineEdit(m_searchBox);
    m_search->setObjectName(QStringLiteral("feedSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search community posts..."));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral(
        "QLineEdit { background: transparent; color: white; font-size: %1px; border: none; }")
                                .arg(ui::style::textBody));
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::PlaceholderText, cs::whiteF(0.4));
    m_search->setPalette(palette);
    // textEdited reports typing only and not setText() or clear(), so changes made from code do
    // not start the search delay.
    connect(
        m_search, &QLineEdit::textEdited, m_controller, &CommunityFeedController::onSearchChanged);
    searchRow->addWidget(m_search, 1);
    m_clearSearch = new QToolButton(m_searchBox);
    m_clearSearch->setObjectName(QStringLiteral("feedSearchClear"));
    m_clearSearch->setIcon(
        QIcon(ui::IconSet::pixmap(QStringLiteral("close"), 14, cs::whiteF(0.6), 2.0)));
    m_clearSearch->setAutoRaise(true);
    m_clearSearch->setCursor(Qt::PointingHandCursor);
    m_clearSearch->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 4px; }"));
    connect(
        m_clearSearch, &QToolButton::clicked, m_controller, &CommunityFeedController::clearSearch);
    searchRow->addWidget(m_clearSearch);
    // The callback repaints the whole screen widget, because the outline is drawn by the screen's
    // paintEvent() and not by the box.
    auto *border = new HoverFade(cs::searchBorderMs, m_searchBox, [this] { update(); });
    // showBody() and paintEvent() find the fade by this name, so it has to stay the same in all
    // three places.
    border->setObjectName(QStringLiteral("searchBorderFade"));
    row->addWidget(m_searchBox);

    m_sortRow = new QWidget(this);
    auto *sortRow = new QHBoxLayout(m_sortRow);
    sortRow->setContentsMargins(0, 0, 0, 0);
    sortRow->setSpacing(10);
    // The second value of each pair is sent as the sort and compared with the controller's sort();
    // "newest" is also its starting value, so Latest is selected at first.
    for (const auto &[label, value] :
        {std::pair {QStringLiteral("Latest"), QStringLiteral("newest")},
            std::pair {QStringLiteral("Popular"), QStringLiteral("popular")}}) {
        // A copy of its own for the lambda, since the bindings refer to a temporary list that ends
        // with the loop.
        const QString v = value;
        auto *chip = new SortChip(
            label, value, [this, v] { m_controller->selectSort(v); }, m_sortRow);
        m_chips.append(chip);
        sortRow->addWidget(chip);
    }
    sortRow->addStretch(1);
    auto *create = new QPushButton(QStringLiteral("CREATE POST"), m_sortRow);
    create->setObjectName(QStringLiteral("createPostButton"));
    create->setCursor(Qt::PointingHandCursor);
    create->setIcon(
        QIcon(ui::IconSet::pixmap(QStringLiteral("add"), 16, ui::style::white(255), 2.0)));
    // The two-argument arg() fills %1 and %2 together; the calls after it take the lowest markers
    // left, %3 and then %4.
    create->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: %1; border: none; border-radius: %3px; "
        "padding: 8px 16px; font-size: %4px; font-weight: 700; letter-spacing: 0.5px; } "
        "QPushButton:hover { background: %2; }")
                              .arg(ui::style::css(cs::accent), ui::style::css(cs::accentDeep))
                              .arg(ui::style::radiusCard)
                              .arg(ui::style::textSmall));
    connect(create, &QPushButton::clicked, this, &CommunityFeedScreen::createPost);
    sortRow->addWidget(create);
}

QWidget *CommunityFeedScreen::currentBody() const
{
    QWidget *page = m_body->currentWidget();
    // On the feed page the outer stack only says that the feed is shown, so the answer comes from
    // the inner one.
    if (page == m_feedPage)
        return m_feedArea->currentWidget();
    return page;
}

void CommunityFeedScreen::rebuildEmptyPanel()
{
    const auto view = m_controller->emptyView();
    // The title contains the query, so another search without results gives another key and a new
    // panel. With the same key the panel stays, and its button keeps the keyboard focus through
    // repeated changed() signals.
    const QString key = view.title + QLatin1Char('\n') + view.button;
    if (m_emptyPanel && key == m_emptyKey)
        return;
    m_emptyKey = key;
    auto *holder = m_feedArea->widget(2);
    // Deleting the widget also takes it out of the holder's layout, so the new panel does not end
    // up below the old one.
    delete m_emptyPanel;
    std::function<void()> action = view.clearsSearch
        ? std::function<void()>([this] { m_controller->clearSearch(); })
        : std::function<void()>([this] { createPost(); });
    m_emptyPanel = new ui::StatusMessagePanel(
        QStringLiteral("question_answer"), view.title, view.text, view.button, action, holder);
    m_emptyPanel->setObjectName(QStringLiteral("feedEmptyPanel"));
    holder->layout()->addWidget(m_emptyPanel);
}

void CommunityFeedScreen::rebuild()
{
    // A keyboard user whose control goes away with the view it stood on (Try Again, the empty
    // view's button) keeps the focus on the screen: on its tabs, or on the screen itself while
    // the first load's skeleton stands for the whole screen.
    const QPointer<QWidget> before = QApplication::focusWidget();
    const bool focusHere = before && (before == this || isAncestorOf(before));
    showBody();
    // Nothing is moved if the focus was outside the screen or its widget is still visible. Focus
    // on the screen itself passes on, so it can return to the tabs once they are back.
    if (!focusHere || (before && before != this && before->isVisible()))
        return;
    if (m_tabs->isVisible())
        m_tabs->setFocus(Qt::OtherFocusReason);
    else if (before != this)
        setFocus(Qt::OtherFocusReason);
}

void CommunityFeedScreen::showBody()
{
    CommunityFeedController &c = *m_controller;
    using Body = CommunityFeedController::Body;
    const Body body = c.body();
    // The first load's skeleton stands for the whole screen; a later one (another sort, a
    // search, another tab) keeps the header, so the search box keeps the typing focus.
    const bool wholeScreen = body == Body::skeleton && !c.hasLoaded();
    m_header->setVisible(!wholeScreen);
    m_sortRow->setVisible(!wholeScreen && !c.isLeaderboardTab());
    m_divider->setVisible(!wholeScreen);
    m_searchBox->setVisible(!c.isLeaderboardTab());
    m_tabs->setSelected(c.tabIndex());
    // Follows the committed query and not the typed text, so the button appears only after the
    // search delay has run out.
    m_clearSearch->setVisible(!c.query().isEmpty());
    if (auto *fade = m_searchBox->findChild<HoverFade *>(QStringLiteral("searchBorderFade")))
        fade->animateTo(c.query().isEmpty() ? 0.0 : 1.0);
    for (SortChip *chip : std::as_const(m_chips))
        chip->setSelected(chip->value() == c.sort());

    switch (body) {
    case Body::skeleton:
        if (wholeScreen) {
            // Returns before the feed pages are touched; the remembered feed and first post keep
            // their values for the next time the grid is shown.
            m_body->setCurrentIndex(0);
            return;
        }
        // A later load keeps the leaderboard column too: its skeleton stands in the feed area
        // only, so nothing beside the feed moves.
        if (!m_feedSkeleton) {
            m_feedSkeleton = new QWidget;
            m_feedSkeleton->setObjectName(QStringLiteral("feedAreaSkeleton"));
            auto *skeletonLayout = new QVBoxLayout(m_feedSkeleton);
            skeletonLayout->setContentsMargins(0, 20, 8, 0);
            skeletonLayout->addWidget(new FeedSkeletonGrid);
            // Appended behind the four fixed pages, so the numbers used for the error and empty
            // holders stay valid. It is built once and then reused.
            m_feedArea->addWidget(m_feedSkeleton);
        }
        m_body->setCurrentWidget(m_feedPage);
        m_feedArea->setCurrentWidget(m_feedSkeleton);
        return;
    case Body::leaderboard:
        m_body->setCurrentWidget(m_leaderboardPage);
        return;
    case Body::signInPanel:
        m_body->setCurrentWidget(m_feedPage);
        m_feedArea->setCurrentWidget(m_signInPanel);
        return;
    case Body::error: {
        m_body->setCurrentWidget(m_feedPage);
        auto *holder = m_feedArea->widget(1);
        // Built anew each time, since the message can differ from one failure to the next.
        delete m_errorPanel;
        m_errorPanel = new ui::StatusMessagePanel(
            QStringLiteral("cloud_off"), QStringLiteral("Connection Lost"),
            c.errorText().isEmpty()
                ? QStringLiteral("We encountered an issue while connecting to the community.")
                : c.errorText(),
            QStringLiteral("Try Again"), [this] { detached(m_controller->refresh()); }, holder);
        m_errorPanel->setObjectName(QStringLiteral("feedErrorPanel"));
        holder->layout()->addWidget(m_errorPanel);
        m_feedArea->setCurrentWidget(holder);
        return;
    }
    case Body::empty:
        m_body->setCurrentWidget(m_feedPage);
        // Filled before the page is switched, so an outdated message does not come into view.
        rebuildEmptyPanel();
        m_feedArea->setCurrentIndex(2);
        return;
    case Body::grid:
        break;
    }
    m_body->setCurrentWidget(m_feedPage);
    m_feedArea->setCurrentWidget(m_gridPage);
    // Another feed (tab, sort, search) or a list that now starts with another post (a refresh,
    // the user's own new post) is shown from its top; further pages and edits keep the place.
    const QList<CommunityPost> posts = c.posts();
    // An empty list gives no id, which counts as a change when posts arrive later or the last one
    // goes.
    const std::optional<qint64> first
        = posts.isEmpty() ? std::nullopt : std::optional<qint64>(posts.first().id);
    // If the list starts with post 41 and a page is appended, 41 stays first and the position is
    // kept. If new post 57 comes before it, the view jumps to the top. Both remembered values are
    // updated only after this comparison.
    if (c.feedKey() != m_shownFeed || first != m_shownFirstPost)
        m_scroll->verticalScrollBar()->setValue(0);
    m_shownFeed = c.feedKey();
    m_shownFirstPost = first;
    m_grid->setPosts(posts);
    m_grid->setLoadingMore(c.isLoadingMore());
    // Shows a reload behind posts that are already visible; a load with nothing to show is covered
    // by the skeleton.
    m_progressBar->setVisible(c.isLoading());
    // Waits for the event loop, so the layout can take in the new posts before sizes are read. It
    // also lets a feed too short to scroll ask for its next page.
    QTimer::singleShot(0, this, &CommunityFeedScreen::onScroll);
}

void CommunityFeedScreen::onScroll()
{
    // With another page in front the scroll values say nothing about the feed, and a further page
    // must not be requested from them.
    if (m_feedArea->currentWidget() != m_gridPage || !m_gridPage->isVisible())
        return;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Converts from holder to grid coordinates. With the grid at y 20, a scroll value of 300 and a
    // viewport 600 high, the window runs from 280 to 880; unscrolled it starts at -20.
    const int top = bar->value() - m_grid->y();
    m_grid->setVisibleWindow(top, top + m_scroll->viewport()->height());
    // loadMore() sets its loading flag before it first suspends, so the next scroll event does not
    // request the same page again.
    if (m_controller->shouldLoadMore(bar->value(), bar->maximum()))
        detached(m_controller->loadMore());
}

void CommunityFeedScreen::createPost()
{
    // The session is checked at the click, so signing in or out needs no update of the button.
    if (m_context.session && m_context.session->isAuthenticated()) {
        const auto &hook = communitySeams().createPost;
        if (hook) {
            // The hook may call back after the screen has been destroyed; the refresh is then left
            // out.
            QPointer<CommunityFeedScreen> self(this);
            hook(this, [self] {
                if (self)
                    detached(self->m_controller->refresh());
            });
        }
        // Reached without a hook too: the click then has no effect, and the sign-in notice is kept
        // for signed-out users.
        return;
    }
    ui::showWarningToast(this, QStringLiteral("Please sign in to create a post"),
        QStringLiteral("Sign In Required"));
}

QCoro::Task<void> CommunityFeedScreen::openPost(CommunityPost post)
{
    // The route factory is optional; without it a click on a card does nothing.
    if (!m_context.routes.postDetails)
        co_return;
    ui::Navigator *navigator = ui::Navigator::of(this);
    ui::Route *route = m_context.routes.postDetails(post);
    if (!navigator || !route) {
        // The route was not pushed, so it still belongs to this method. Deleting null is allowed,
        // which covers a factory that returned nothing.
        delete route;
        co_return;
    }
    // Suspends until the pushed page delivers its result. After that only the post copy and the
    // process-wide cache are used and no member, because the screen may have been destroyed in the
    // meantime.
    const QVariant result = co_await navigator->push(route);
    // The cache outlives the screen: the removal holds even if the screen is gone.
    if (result.toString() == QLatin1String("deleted"))
        CommunityFeedCache::instance().removePost(post.id);
}

void CommunityFeedScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        // Set before the timer fires, so a second show event in between does not queue another
        // start.
        m_started = true;
        // After the first frame.
        QTimer::singleShot(0, m_controller, &CommunityFeedController::start);
        return;
    }
    // Hiding and showing again, as a change of section does, reloads only if the held feed has
    // gone stale.
    m_controller->shown();
}

void CommunityFeedScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The search box's outline: white at 8 %, the accent while a search is committed.
    auto *fade = m_searchBox->findChild<HoverFade *>(QStringLiteral("searchBorderFade"));
    // On the leaderboard tab and during the full skeleton the box is hidden, and an outline would
    // be left without its field.
    if (!m_searchBox->isVisible())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The box's geometry is relative to the header, so the header's position is added: with the
    // header at (28, 24), a box at (700, 0) is drawn at (728, 24). The half-pixel inset puts the 1
    // px line on whole pixels and keeps it inside the box.
    const QRectF box = QRectF(m_searchBox->geometry().translated(m_header->pos()))
                           .adjusted(0.5, 0.5, -0.5, -0.5);
    // 0 gives the plain outline and 1 the accent; values between them occur while the fade runs.
    const double t = fade ? fade->value() : 0.0;
    // A parent paints before its children, so this fill lies behind the icon, the text field and
    // the clear button.
    painter.setBrush(cs::searchFill);
    painter.setPen(QPen(cs::blend(cs::white(20), cs::accent, t), 1));
    painter.drawRoundedRect(box, ui::style::radiusControl, ui::style::radiusControl);
}

} // namespace navro::community
