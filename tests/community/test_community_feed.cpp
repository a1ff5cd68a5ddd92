// The community feed against the stand-in: the flow of the feed controller (first page, paging,
// stale answers dropped, the Following feed and the account rules, the nested error text) and the
// screen itself with screenshots of each tab, signed in and out, empty and failed, under
// $NAVRO_TEST_OUTPUT/community/.

#include "app/community/card_panel_painter.h"
#include "app/community/clamped_text_label.h"
#include "app/community/comment_section.h"
#include "app/community/comment_section_controller.h"
#include "app/community/community_feature.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_feed_screen.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/community/feed_skeleton_grid.h"
#include "app/community/feed_tabs.h"
#include "app/community/home_post_card.h"
#include "app/community/post_card_rules.h"
#include "app/community/post_detail_cache.h"
#include "app/community/post_detail_view.h"
#include "app/community/post_dialog.h"
#include "app/community/post_edit_form.h"
#include "app/community/post_form_field.h"
#include "app/community/post_options_menu.h"
#include "app/community/post_share.h"
#include "app/community/reaction_button.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/core/common/compact_count.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/social/follow_controller.h"
#include "app/ui/navigator.h"
#include "app/ui/overlay_dialog.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/route.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/community/community_test_support.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"

#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using namespace navro::community;
using navro::test::CommunityFixture;
using navro::test::settleFeedGrid;
using navro::test::shownFeedGrid;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

using Controller = CommunityFeedController;

// A lister over ContentApi that counts its requests and remembers their feed values.
struct CountingLister
{
    explicit CountingLister(ContentApi &api)
        : content(api)
    { }
    ContentApi &content;
    int calls = 0;
    QStringList feeds;

    Controller::Lister lister()
    {
        return [this](int limit, int page, QString sort, QString query, QString feed,
                   QString token) -> QCoro::Task<CommunityPostsPage> {
            ++calls;
            feeds.append(feed);
            return content.listCommunityPosts(limit, page, sort, query, feed, token);
        };
    }
};

// A door a request of the gated lister waits at until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void open()
    {
        m_open = true;
        emit opened();
    }
signals:
    void opened();

private:
    bool m_open = false;
};

QCoro::Task<CommunityPostsPage> gatedPage(ContentApi *content, Gate *gate, int limit, int page,
    QString sort, QString query, QString feed, QString token)
{
    if (gate && !gate->isOpen())
        co_await qCoro(gate, &Gate::opened);
    co_return co_await content->listCommunityPosts(limit, page, sort, query, feed, token);
}

// A lister over ContentApi whose chosen requests (counted from 1) wait for their gate; it
// remembers the page of every request.
struct GatedLister
{
    explicit GatedLister(ContentApi &api)
        : content(api)
    { }
    ContentApi &content;
    QList<int> pages;
    std::map<int, std::unique_ptr<Gate>> gates;

    Gate *hold(int request)
    {
        auto &gate = gates[request];
        if (!gate)
            gate = std::make_unique<Gate>();
        return gate.get();
    }
    Controller::Lister lister()
    {
        return [this](int limit, int page, QString sort, QString query, QString feed,
                   QString token) -> QCoro::Task<CommunityPostsPage> {
            pages.append(page);
            const auto it = gates.find(int(pages.size()));
            Gate *gate = it == gates.end() ? nullptr : it->second.get();
            return gatedPage(&content, gate, limit, page, sort, query, feed, token);
        };
    }
};

// A window whose navigator shows the feed screen as its first page, as the shell does; posts
// open on the same navigator.
struct FeedWindow
{
    QWidget window;
    ui::Navigator *navigator = nullptr;
    QPointer<CommunityFeedScreen> screen;

    explicit FeedWindow(CommunityFixture &f)
    {
        f.routes.postDetails
            = [&f](const CommunityPost &post) { return PostDetailView::route(post, &f.session); };
        window.resize(1440, 1000);
        navigator = new ui::Navigator(&window);
        navigator->resize(window.size());
        (void)navigator->push(new ui::Route([this, &f](QWidget *parent) {
            screen = new CommunityFeedScreen(f.content, &f.session, f.routes, parent);
            return screen.data();
        }),
            false);
        window.show();
    }
    ~FeedWindow()
    {
        delete navigator;
        QTest::qWait(50);
    }
    PostDetailView *postPage() const { return window.findChild<PostDetailView *>(); }
};

void finish(QCoro::Task<void> task)
{
    auto outcome = navro::test::runTask(std::move(task), std::chrono::seconds(20));
    QVERIFY(outcome.ok());
}

} // namespace

class TestCommunityFeed : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    platform::PluginRegistry m_registry;

private slots:
    void initTestCase()
    {
        m_registry.setPreferences(
            platform::Preferences::open(m_dir.filePath(QStringLiteral("preferences.json"))));
        platform::setRegistry(&m_registry);
        standIn();
        cache::ImageDiskStore::setInstance(
            std::make_unique<cache::ImageDiskStore>(m_dir.filePath(QStringLiteral("images"))));
    }

    void init()
    {
        standIn().reset();
        CommunityFeedCache::instance().setClock({});
        CommunityFeedCache::instance().clearAll();
    }

    void feedKeys_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("key");
        QTest::newRow("for you") << 0 << "newest"
                                 << ""
                                 << "newest";
        QTest::newRow("leaderboard shares it") << 2 << "newest"
                                               << ""
                                               << "newest";
        QTest::newRow("search trimmed") << 0 << "newest"
                                        << "  abc "
                                        << "newest_q_abc";
        QTest::newRow("all three") << 1 << "popular"
                                   << "abc"
                                   << "popular_q_abc_following";
    }
    void feedKeys()
    {
        QFETCH(int, tab);
        QFETCH(QString, sort);
        QFETCH(QString, search);
        QFETCH(QString, key);
        CommunityFixture f;
        f.signIn(StandInService::Bob);
        int calls = 0;
        Controller c(
            [&calls](
                int, int, QString, QString, QString, QString) -> QCoro::Task<CommunityPostsPage> {
                ++calls;
                co_return CommunityPostsPage {};
            },
            &f.session);
        c.selectTab(tab);
        c.selectSort(sort);
        c.commitSearch(search);
        QCOMPARE(c.feedKey(), key);
    }

    // 40 seeded posts: pages of 20, 20, then none; the last page ends paging.
    void firstPageAndPaging()
    {
        CommunityFixture f;
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        finish(c.load());
        QCOMPARE(c.posts().size(), 20);
        QVERIFY(c.hasMore());
        QVERIFY(c.hasLoaded());
        QCOMPARE(c.body(), Controller::Body::grid);
        finish(c.loadMore());
        QCOMPARE(c.page(), 2);
        QCOMPARE(c.posts().size(), 40);
        QVERIFY(c.hasMore());
        finish(c.loadMore());
        QCOMPARE(c.page(), 3);
        QVERIFY(!c.hasMore());
        QCOMPARE(counting.calls, 3);
        finish(c.loadMore()); // nothing more to ask for
        QCOMPARE(counting.calls, 3);

        // A fresh entry makes load and tab round trips request-free.
        c.selectTab(Controller::leaderboard);
        c.selectTab(Controller::forYou);
        finish(c.load());
        QCOMPARE(counting.calls, 3);
    }

    // Two first-page requests overlap: the slow one (for a feed left meanwhile) is dropped.
    void staleAnswerIsDropped()
    {
        CommunityFixture f;
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("delay=1500"));
        c.start(); // newest, slow
        QVERIFY(c.isLoading());
        c.selectSort(QStringLiteral("popular")); // fast
        QTRY_VERIFY_WITH_TIMEOUT(counting.calls == 2 && !c.isLoading(), 10000);
        QCOMPARE(c.feedKey(), QStringLiteral("popular"));
        QCOMPARE(c.posts().size(), 20);
        // Once the slow answer has arrived: it is not stored and ends nobody's loading state.
        QVERIFY(navro::test::waitForNetworkIdle());
        QVERIFY(!CommunityFeedCache::instance().readAny(QStringLiteral("newest")));
        QVERIFY(!c.isLoading());
        QCOMPARE(c.body(), Controller::Body::grid);
    }

    // A feed left and come back to while its first request still runs: the answer to the older
    // request (asked before the search cleared the entry) neither replaces nor hides the newer
    // one's failure, whichever arrives first.
    void supersededAnswerIsDropped()
    {
        CommunityFixture f;
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("delay=1500"));
        c.start(); // newest, slow
        c.commitSearch(QStringLiteral("zzzz")); // fast, nothing found
        QTRY_VERIFY_WITH_TIMEOUT(c.body() == Controller::Body::empty, 10000);
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("status=503"));
        c.clearSearch(); // newest again, fails
        QVERIFY(navro::test::waitForNetworkIdle());
        QCOMPARE(counting.calls, 3);
        QCOMPARE(c.body(), Controller::Body::error);
        QVERIFY(c.errorText().contains(QStringLiteral("HTTP 503")));
        QVERIFY(!c.isLoading());
        QVERIFY(!CommunityFeedCache::instance().readAny(QStringLiteral("newest")));
    }

    // Signed out, the Following tab asks for nothing and shows the sign-in panel; signing in
    // clears what was cached and loads the feed of the new account.
    void followingFeedAndAccounts()
    {
        CommunityFixture f;
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        CommunityFeedCache::instance().setViewer(viewerKey(&f.session));
        finish(c.load());
        QCOMPARE(counting.calls, 1);
        c.selectTab(Controller::following);
        QCOMPARE(c.body(), Controller::Body::signInPanel);
        QCOMPARE(counting.calls, 1);

        f.signIn(StandInService::Bob); // follows alice and carol
        QTRY_VERIFY_WITH_TIMEOUT(counting.calls == 2 && !c.isLoading(), 10000);
        QCOMPARE(counting.feeds.last(), QStringLiteral("following"));
        QVERIFY(!CommunityFeedCache::instance().readAny(QStringLiteral("newest")));
        QCOMPARE(c.body(), Controller::Body::grid);
        for (const CommunityPost &post : c.posts())
            QVERIFY(post.userId == StandInService::Alice || post.userId == StandInService::Carol);

        f.signOut();
        QVERIFY(!CommunityFeedCache::instance().readAny(QStringLiteral("newest_following")));
        QCOMPARE(c.body(), Controller::Body::signInPanel);
    }

    void emptySearchAndErrors_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("answer"); // empty = the route's own
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("no match") << "zzzz-no-such-post" << QByteArray() << 200
                                  << int(Controller::Body::empty)
                                  << "No posts matching \"zzzz-no-such-post\"";
        QTest::newRow("success false")
            << "" << QByteArray(R"({"success":false})") << 200 << int(Controller::Body::error)
            << "Exception: Network error: Exception: API Error: Unknown error";
        QTest::newRow("server error")
            << "" << QByteArray(R"({"success":false,"error":"boom"})") << 500
            << int(Controller::Body::error)
            << "Exception: Network error: Exception: HTTP 500: Internal Server Error";
        QTest::newRow("a post that is not an object")
            << "" << QByteArray(R"({"success":true,"data":{"posts":[1]}})") << 200
            << int(Controller::Body::error)
            << "Exception: Network error: FormatException: a post is not an object but whole "
               "number";
    }
    void emptySearchAndErrors()
    {
        QFETCH(QString, search);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(int, body);
        QFETCH(QString, text);
        CommunityFixture f;
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        if (!answer.isEmpty())
            standIn().setAnswer(QStringLiteral("/api/community/posts"), status,
                QJsonDocument::fromJson(answer).object());
        if (search.isEmpty())
            c.start();
        else
            c.commitSearch(search);
        QTRY_VERIFY_WITH_TIMEOUT(c.hasLoaded() && !c.isLoading(), 10000);
        QCOMPARE(int(c.body()), body);
        if (c.body() == Controller::Body::empty)
            QCOMPARE(c.emptyView().title, text);
        else
            QCOMPARE(c.errorText(), text);
    }

    // A stale entry stays on screen while its reload runs, then the answer replaces it.
    void staleEntryReloadsOnShow()
    {
        CommunityFixture f;
        QDateTime now = QDateTime::currentDateTime();
        CommunityFeedCache::instance().setClock([&now] { return now; });
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        finish(c.load());
        now = now.addSecs(15 * 60);
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("delay=800"));
        c.shown();
        QVERIFY(c.isLoading());
        QCOMPARE(c.body(), Controller::Body::grid);
        QCOMPARE(c.posts().size(), 20);
        QTRY_VERIFY_WITH_TIMEOUT(!c.isLoading(), 10000);
        QCOMPARE(counting.calls, 2);
        QVERIFY(CommunityFeedCache::instance().read(QStringLiteral("newest")));
        CommunityFeedCache::instance().setClock({});
    }

    void searchIsDebounced()
    {
        CommunityFixture f;
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        c.onSearchChanged(QStringLiteral("a"));
        c.onSearchChanged(QString());
        QVERIFY(c.isSearchPending());
        QTRY_VERIFY(!c.isSearchPending());
        QCOMPARE(counting.calls, 0); // back to the committed text: nothing to do
        c.onSearchChanged(QStringLiteral(" Discussion 1 "));
        QTRY_VERIFY_WITH_TIMEOUT(c.query() == QStringLiteral("Discussion 1"), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(counting.calls == 1 && !c.isLoading(), 10000);
    }

    // Another sort, a search or another tab with nothing held for it yet: the skeleton shows
    // until the answer decides between the grid and the empty view; the empty view never shows
    // before it.
    void newFeedShowsTheSkeletonUntilItsAnswer_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("after");
        QTest::newRow("sort") << "sort"
                              << "popular" << int(Controller::Body::grid);
        QTest::newRow("search, nothing found") << "search"
                                               << "zzzz-nothing" << int(Controller::Body::empty);
        QTest::newRow("search, found") << "search"
                                       << "Discussion 1" << int(Controller::Body::grid);
        QTest::newRow("tab") << "tab"
                             << "following" << int(Controller::Body::grid);
    }
    void newFeedShowsTheSkeletonUntilItsAnswer()
    {
        QFETCH(QString, change);
        QFETCH(QString, value);
        QFETCH(int, after);
        CommunityFixture f;
        f.signIn(StandInService::Bob);
        CountingLister counting(f.content);
        Controller c(counting.lister(), &f.session);
        finish(c.load());
        QCOMPARE(c.body(), Controller::Body::grid);
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("delay=1500"));
        if (change == QLatin1String("sort"))
            c.selectSort(value);
        else if (change == QLatin1String("search"))
            c.commitSearch(value);
        else
            c.selectTab(Controller::following);
        QVERIFY(c.isLoading());
        QCOMPARE(c.body(), Controller::Body::skeleton);
        QTRY_VERIFY_WITH_TIMEOUT(!c.isLoading(), 10000);
        QCOMPARE(int(c.body()), after);
    }

    // The feed's entry is cleared and asked for again while its page 2 is on its way, and page 2
    // answers before the new page 1: that answer belongs to the entry that is gone, so it is
    // dropped, and the next page asked for is page 2 again (never page 3, skipping page 2).
    void furtherPageOfAClearedEntryIsDropped()
    {
        CommunityFixture f;
        GatedLister gated(f.content);
        Controller c(gated.lister(), &f.session);
        finish(c.load()); // request 1: page 1
        Gate *pageTwo = gated.hold(2);
        Gate *newPageOne = gated.hold(3);
        auto more = c.loadMore(); // request 2: page 2, held
        QVERIFY(c.isLoadingMore());
        auto refreshed = c.refresh(); // request 3: page 1 of the cleared entry, held
        QCOMPARE(gated.pages, (QList<int> {1, 2, 1}));
        pageTwo->open();
        finish(std::move(more));
        QVERIFY(!c.isLoadingMore());
        newPageOne->open();
        finish(std::move(refreshed));
        QCOMPARE(c.page(), 1);
        QCOMPARE(c.posts().size(), 20);
        finish(c.loadMore()); // request 4
        QCOMPARE(gated.pages, (QList<int> {1, 2, 1, 2}));
        QCOMPARE(c.page(), 2);
        QCOMPARE(c.posts().size(), 40);
    }

    // A follow recorded anywhere reaches every held post of that author and every card of
    // theirs; a later rebuild of the grid from the cache (here after another post left it) keeps
    // it.
    void followReachesTheCacheAndEveryCard()
    {
        CommunityFixture f;
        f.signIn(StandInService::Dario);
        CommunityFeedScreen screen(f.content, &f.session, f.routes);
        screen.resize(1440, 1000);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(screen.grid()->postIds().size() >= 20, 10000);
        qint64 author = 0;
        qint64 other = 0;
        for (const CommunityPost &post : screen.controller().posts()) {
            if (!author && post.userId != StandInService::Dario && !post.isFollowing)
                author = post.userId;
        }
        QVERIFY(author);
        for (const CommunityPost &post : screen.controller().posts())
            if (post.userId != author)
                other = post.id;
        QVERIFY(other);

        FollowController::instance().applyResult(true, FollowCounts {77, 5}, author);
        const auto checkAuthor = [&](bool following) {
            int cached = 0;
            for (const CommunityPost &post : screen.controller().posts()) {
                if (post.userId != author)
                    continue;
                ++cached;
                QCOMPARE(post.isFollowing, following);
                QCOMPARE(post.followersCount.value_or(-1), qint64(77));
            }
            QVERIFY(cached > 0);
            for (FeedPostCard *card : screen.grid()->cards())
                if (card->shownPost().userId == author)
                    QCOMPARE(card->shownPost().isFollowing, following);
        };
        checkAuthor(true);
        screen.controller().removePost(other);
        QTRY_VERIFY(!screen.grid()->postIds().contains(other));
        checkAuthor(true);
        FollowController::instance().applyResult(false, FollowCounts {77, 5}, author);
        checkAuthor(false);
    }

    // The comments control of a card opens the post as a tap on the card does: a deletion made on
    // that page takes the post out of the feed.
    void deletionOnAPageOpenedByTheCommentsControl()
    {
        CommunityFixture f;
        f.signIn(StandInService::Dario);
        FeedWindow w(f);
        QTRY_VERIFY_WITH_TIMEOUT(w.screen && w.screen->grid()->postIds().size() >= 20, 10000);
        FeedPostCard *own = nullptr;
        for (FeedPostCard *card : w.screen->grid()->cards())
            if (card->shownPost().userId == StandInService::Dario)
                own = card;
        QVERIFY(own);
        const qint64 id = own->shownPost().id;
        QTest::mouseClick(own->actionBar()->commentsButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.postPage() && w.postPage()->isVisible(), 10000);
        finish(w.postPage()->deletePost());
        QTRY_VERIFY_WITH_TIMEOUT(!w.postPage(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.screen->grid()->postIds().contains(id), 5000);
        for (const CommunityPost &post : w.screen->controller().posts())
            QVERIFY(post.id != id);
    }

    // What the post page showed last when it closes (its reaction and comment counts) goes back
    // to the card and the feed's cache.
    void postPageCountsGoBackToTheCard()
    {
        CommunityFixture f;
        f.signIn(StandInService::Bob);
        FeedWindow w(f);
        QTRY_VERIFY_WITH_TIMEOUT(w.screen && w.screen->grid()->postIds().size() >= 20, 10000);
        FeedPostCard *card = w.screen->grid()->cards().first();
        const CommunityPost before = card->shownPost();
        // The page shows a copy read within the last 5 minutes (with one more like, the
        // viewer's).
        CommunityPost liked = before;
        liked.likeCount = before.likeCount + 1;
        liked.userReaction = QStringLiteral("like");
        PostDetailCache::store(liked);
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 90));
        QTRY_VERIFY_WITH_TIMEOUT(w.postPage() && w.postPage()->post().likeCount == liked.likeCount
                && !w.postPage()->commentSection()->controller().isLoading(),
            10000);
        PostDetailView *page = w.postPage();
        auto &thread = page->commentSection()->controller();
        thread.setComposerText(QStringLiteral("A comment from the post page."));
        finish(thread.send());
        QTRY_VERIFY_WITH_TIMEOUT(page->post().reply == before.reply + 1, 10000);
        page->closeView();
        QTRY_VERIFY_WITH_TIMEOUT(!w.postPage(), 10000);

        QCOMPARE(card->reaction().likes, before.likeCount + 1);
        QCOMPARE(card->reaction().reaction, std::optional<QString>(QStringLiteral("like")));
        QCOMPARE(
            card->actionBar()->likeButton()->label(), formatCompactCount(before.likeCount + 1));
        QCOMPARE(
            card->actionBar()->commentsButton()->label(), formatCompactCount(before.reply + 1));
        bool cached = false;
        for (const CommunityPost &post : w.screen->controller().posts()) {
            if (post.id != before.id)
                continue;
            cached = true;
            QCOMPARE(post.likeCount, before.likeCount + 1);
            QCOMPARE(post.reply, before.reply + 1);
        }
        QVERIFY(cached);
        PostDetailCache::evict(before.id);
    }

    // An edit saved on the post page reaches the feed: the cached lists hold the copy read
    // after the save and the card, still held by the grid, shows the new title and text, also
    // after the page has closed and after the feed has been loaded again.
    void postPageEditReachesTheCard()
    {
        CommunityFixture f;
        f.signIn(StandInService::Dario);
        FeedWindow w(f);
        QTRY_VERIFY_WITH_TIMEOUT(w.screen && w.screen->grid()->postIds().size() >= 20, 10000);
        QPointer<FeedPostCard> card;
        for (FeedPostCard *held : w.screen->grid()->cards())
            if (held->shownPost().userId == StandInService::Dario)
                card = held;
        QVERIFY(card);
        const CommunityPost before = card->shownPost();
        const QString title = QStringLiteral("Renamed on its own page");
        const QString text = QStringLiteral("The text as it reads after the edit.");
        QVERIFY(before.title != title && before.description != text);

        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 90));
        QTRY_VERIFY_WITH_TIMEOUT(w.postPage() && w.postPage()->isVisible(), 10000);
        QPointer<PostDetailView> page = w.postPage();
        QCOMPARE(page->post().id, before.id);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 10000);
        page->editPost();
        QPointer<PostDialog> dialog = w.window.findChild<PostDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->mode(), PostDialog::Mode::edit);
        dialog->titleField()->setText(title);
        dialog->bodyField()->setText(text);
        finish(dialog->submit());
        QTRY_VERIFY_WITH_TIMEOUT(page && page->post().title == title && !page->isBusy(), 10000);

        const auto cardShows = [&](const FeedPostCard *shown) {
            if (!shown || shown->shownPost().title != title
                || shown->shownPost().description != text)
                return false;
            QStringList texts;
            for (const ClampedTextLabel *label : shown->findChildren<ClampedTextLabel *>())
                texts.append(label->text());
            return texts.contains(title) && texts.contains(text) && !texts.contains(before.title);
        };
        const auto cachedTitle = [&] {
            for (const CommunityPost &post : w.screen->controller().posts())
                if (post.id == before.id)
                    return post.title;
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(cachedTitle(), title, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(cardShows(card), 5000);
        // The card kept its place in the grid and its reaction counts.
        QVERIFY(w.screen->grid()->cards().contains(card.data()));
        QCOMPARE(card->reaction().likes, before.likeCount);

        page->closeView();
        QTRY_VERIFY_WITH_TIMEOUT(!w.postPage(), 10000);
        QVERIFY(cardShows(card));
        QCOMPARE(cachedTitle(), title);
        finish(w.screen->controller().refresh());
        QTRY_COMPARE_WITH_TIMEOUT(cachedTitle(), title, 10000);
        for (FeedPostCard *held : w.screen->grid()->cards())
            if (held->shownPost().id == before.id)
                QVERIFY(cardShows(held));
        PostDetailCache::evict(before.id);
    }

    // A held card given another copy of its post takes an edit (title, text, picture) but keeps
    // its own counts and the viewer's reaction.
    void sameCardTakesAnEditButKeepsItsCounts()
    {
        CommunityFixture f;
        f.signIn(StandInService::Bob);
        CommunityFeedScreen screen(f.content, &f.session, f.routes);
        screen.resize(1440, 1000);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.grid()->cards().isEmpty(), 10000);
        FeedPostCard *card = screen.grid()->cards().first();
        const CommunityPost before = card->shownPost();
        CommunityPost edited = before;
        edited.title = QStringLiteral("A new title");
        edited.description = QStringLiteral("A new text.");
        edited.image = QStringLiteral("edited.jpg");
        edited.likeCount = before.likeCount + 5;
        edited.userReaction = QStringLiteral("down");
        card->setPost(edited);
        QCOMPARE(card->shownPost().title, edited.title);
        QCOMPARE(card->shownPost().description, edited.description);
        QCOMPARE(card->shownPost().image, edited.image);
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("postImageBlock"))->isVisibleTo(card));
        QStringList texts;
        for (const ClampedTextLabel *label : card->findChildren<ClampedTextLabel *>())
            texts.append(label->text());
        QVERIFY(texts.contains(edited.title));
        QVERIFY(texts.contains(edited.description));
        QCOMPARE(card->reaction().likes, before.likeCount);
        QCOMPARE(card->reaction().reaction, before.userReaction);
        QCOMPARE(card->actionBar()->likeButton()->label(), formatCompactCount(before.likeCount));
        // What "Share" copies follows the edit too.
        card->actionBar()->share();
        QCOMPARE(QGuiApplication::clipboard()->text(),
            PostActionBar::shareText(edited.title, edited.description));
    }

    // "Share" of a card copies the post's text and says so; a clipboard that does not take it is
    // a failed share with the Part's own toast.
    void cardShareCopiesTheText_data()
    {
        QTest::addColumn<bool>("clipboardWorks");
        QTest::addColumn<QString>("toast");
        QTest::newRow("copied") << true << "Post copied to clipboard";
        QTest::newRow("clipboard refuses") << false << "Sharing is not available right now.";
    }
    void cardShareCopiesTheText()
    {
        QFETCH(bool, clipboardWorks);
        QFETCH(QString, toast);
        CommunityFixture f;
        FeedWindow w(f);
        ui::ToastService::resetForTests();
        QTRY_VERIFY_WITH_TIMEOUT(w.screen && !w.screen->grid()->cards().isEmpty(), 10000);
        FeedPostCard *card = w.screen->grid()->cards().first();
        QGuiApplication::clipboard()->clear();
        if (!clipboardWorks)
            PostShare::setWriter([](const QString &) { return false; });
        QTest::mouseClick(card->actionBar()->shareButton(), Qt::LeftButton);
        PostShare::setWriter({});
        QTRY_VERIFY_WITH_TIMEOUT(ui::ToastService::currentBanner(), 5000);
        QCOMPARE(ui::ToastService::currentBanner()->message(), toast);
        const QString expected
            = PostActionBar::shareText(card->shownPost().title, card->shownPost().description);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboardWorks ? expected : QString());
        ui::ToastService::resetForTests();
    }

    // The grid builds the cards of the rows on screen and around them, gives every row down to
    // the view the height its cards will have (so nothing on screen moves as cards are built),
    // drops the cards far from the view and makes them again on return, and keeps built cards
    // across updates.
    void gridBuildsRowsInView()
    {
        CommunityFixture f;
        QList<CommunityPost> posts;
        for (int i = 0; i < 60; ++i) {
            QJsonObject json {{QStringLiteral("id"), 900 + i}, {QStringLiteral("user_id"), 2},
                {QStringLiteral("username"), QStringLiteral("bob")},
                {QStringLiteral("title"),
                    i % 5 == 0 ? QStringLiteral("A long title that wraps over more than one line "
                                                "of the card when the column is narrow, %1")
                                     .arg(i)
                               : QStringLiteral("Post %1").arg(i)},
                {QStringLiteral("description"),
                    QStringLiteral("Words of the excerpt. ").repeated(i % 4 * 12)},
                {QStringLiteral("created"), QStringLiteral("2026-06-01 10:00:00")}};
            if (i % 3 != 1)
                json.insert(QStringLiteral("image"), QStringLiteral("post_%1.jpg").arg(i % 8 + 1));
            posts.append(CommunityPost::fromJson(json));
        }
        int made = 0;
        const auto shown = shownFeedGrid(f, &made);
        FeedGridView &grid = *shown;
        const auto settle = [&grid] { settleFeedGrid(grid); };
        grid.setVisibleWindow(0, 800);
        grid.setPosts(posts);
        settle();
        const int built = grid.cards().size();
        QVERIFY(built >= 2);
        QVERIFY(built < 30);
        QCOMPARE(grid.postIds().size(), 60);
        const int estimated = grid.heightForWidth(900);

        // Further down: the rows there are built, the first ones (far above now) go.
        FeedPostCard *first = grid.card(900);
        QVERIFY(first);
        const QString firstTitle = first->shownPost().title;
        const QRect firstRect = first->geometry();
        grid.setVisibleWindow(estimated / 2, estimated / 2 + 800);
        settle();
        for (qint64 id : grid.postIds()) {
            const QRect rect = grid.cardRect(id);
            if (rect.bottom() >= estimated / 2 && rect.top() <= estimated / 2 + 800)
                QVERIFY(grid.card(id));
        }
        QVERIFY(!grid.card(900));
        QVERIFY(!grid.card(959));
        // Back at the top: the first card is made again.
        grid.setVisibleWindow(0, 800);
        QVERIFY(grid.card(900));
        QCOMPARE(grid.card(900)->shownPost().title, firstTitle);
        QCOMPARE(grid.card(900)->geometry(), firstRect);
        QVERIFY(made > built);

        // Every row built: each row is as tall as its taller card, and the rows placed at first
        // never moved.
        while (grid.cards().size() < 60) {
            grid.setVisibleWindow(0, grid.heightForWidth(900));
            settle();
        }
        const QList<FeedPostCard *> all = grid.cards();
        int rows = 0;
        for (int i = 0; i < all.size(); i += 2) {
            int h = all[i]->heightForWidth(all[i]->width());
            if (i + 1 < all.size())
                h = qMax(h, all[i + 1]->heightForWidth(all[i + 1]->width()));
            QCOMPARE(all[i]->height(), h);
            rows += h + 20;
        }
        QCOMPARE(grid.heightForWidth(900), rows);
        QCOMPARE(grid.card(900)->geometry(), firstRect);

        // An update keeps the cards of the posts still listed and drops the others.
        first = grid.card(900);
        const int madeBefore = made;
        posts.removeAt(1);
        grid.setPosts(posts);
        QCOMPARE(grid.card(900), first);
        QVERIFY(!grid.card(901));
        QCOMPARE(grid.cards().size(), 59);
        QCOMPARE(made, madeBefore);
    }

    // Cards made ahead while the event loop is idle stay hidden until their turn to be shown, go
    // with their post when the feed drops it and when the view leaves their rows, and none is
    // left behind: once settled, every card under the grid is a shown one.
    void gridCardsMadeAheadAreShownOrGo()
    {
        CommunityFixture f;
        QList<CommunityPost> posts;
        for (int i = 0; i < 60; ++i)
            posts.append(CommunityPost::fromJson(
                QJsonObject {{QStringLiteral("id"), 700 + i}, {QStringLiteral("user_id"), 2},
                    {QStringLiteral("title"), QStringLiteral("Post %1").arg(i)},
                    {QStringLiteral("description"),
                        QStringLiteral("Words of the excerpt. ").repeated(1 + i % 3 * 8)},
                    {QStringLiteral("created"), QStringLiteral("2026-06-01 10:00:00")}}));
        const auto shown = shownFeedGrid(f);
        FeedGridView &grid = *shown;
        const auto settle = [&grid] { settleFeedGrid(grid); };
        const auto made
            = [&grid] { return grid.findChildren<FeedPostCard *>(Qt::FindDirectChildrenOnly); };
        const auto everyCardShown = [&] {
            const QList<FeedPostCard *> shown = grid.cards();
            for (FeedPostCard *card : made())
                if (!shown.contains(card) || !card->isVisible())
                    return false;
            return true;
        };
        grid.setVisibleWindow(0, 800);
        grid.setPosts(posts);
        settle();
        QVERIFY(everyCardShown());

        // Halfway down, one idle turn at a time until a card is made but not shown yet.
        const int middle = grid.heightForWidth(900) / 2;
        grid.setVisibleWindow(middle, middle + 800);
        FeedPostCard *ahead = nullptr;
        for (int i = 0; i < 50 && !ahead && grid.pendingCards() > 0; ++i) {
            QCoreApplication::processEvents();
            for (FeedPostCard *card : made())
                if (!grid.cards().contains(card))
                    ahead = card;
        }
        QVERIFY(ahead);
        QVERIFY(!ahead->isVisible());
        // The grid hidden and shown again (another tab, another page) leaves it hidden.
        grid.hide();
        grid.show();
        QVERIFY(!ahead->isVisible());
        const qint64 aheadId = ahead->shownPost().id;
        QVERIFY(!grid.card(aheadId));

        // The feed drops its post: the card goes with it.
        QPointer<FeedPostCard> gone(ahead);
        posts.erase(std::remove_if(posts.begin(), posts.end(),
                        [aheadId](const CommunityPost &p) { return p.id == aheadId; }),
            posts.end());
        grid.setPosts(posts);
        QVERIFY(!gone);
        settle();
        QVERIFY(everyCardShown());
        QVERIFY(!grid.card(aheadId));

        // Leaving rows whose cards are still being made ahead: those go too.
        grid.setVisibleWindow(0, 800);
        grid.setVisibleWindow(middle, middle + 800);
        QCoreApplication::processEvents();
        grid.setVisibleWindow(0, 800);
        settle();
        QVERIFY(everyCardShown());
        QVERIFY(grid.cards().size() < 30);
    }

    // The home page's discussions row: one line of title, two of excerpt, plain counts, a tap
    // anywhere opens the post.
    // Labels of one text in other fonts or limits, a label whose text changed, and the height a
    // list asks before it makes a label all keep to their own text, font and limit: lines, height
    // and pixels are those of a label made afresh.
    void clampedTextFollowsTextFontAndLimit()
    {
        const QString text
            = QStringLiteral("Words that wrap over a few lines of a card. ").repeated(6);
        QFont small;
        small.setPixelSize(13);
        QFont large = small;
        large.setPixelSize(22);
        const int width = 240;
        ClampedTextLabel smallAll(text, small, Qt::white, 0, 1.5);
        ClampedTextLabel largeAll(text, large, Qt::white, 0, 1.5);
        ClampedTextLabel largeTwo(text, large, Qt::white, 2, 1.5);
        QVERIFY(smallAll.visibleLines(width).size() < largeAll.visibleLines(width).size());
        QCOMPARE(largeTwo.visibleLines(width).size(), 2);
        QVERIFY(largeTwo.isClamped(width));
        QVERIFY(largeTwo.visibleLines(width).last().endsWith(QChar(0x2026)));
        QVERIFY(!largeAll.isClamped(width));
        for (const auto *label : {&smallAll, &largeAll, &largeTwo}) {
            QCOMPARE(label->heightForWidth(width),
                ClampedTextLabel::heightFor(text, label == &smallAll ? small : large,
                    label == &largeTwo ? 2 : 0, 1.5, width));
        }

        const auto pixels = [width](ClampedTextLabel &label) {
            label.resize(width, label.heightForWidth(width));
            QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            label.render(&image);
            return image;
        };
        const QString other = QStringLiteral("Other words, also over two lines. ").repeated(3);
        (void)pixels(largeTwo); // drawn once with the first text
        largeTwo.setText(other);
        ClampedTextLabel fresh(other, large, Qt::white, 2, 1.5);
        QCOMPARE(largeTwo.visibleLines(width), fresh.visibleLines(width));
        QCOMPARE(pixels(largeTwo), pixels(fresh));
    }

    void homeDiscussionRow()
    {
        CommunityFixture f;
        QWidget row;
        row.setObjectName(QStringLiteral("homeRow"));
        row.setStyleSheet(QStringLiteral("#homeRow { background: #07070A; }"));
        row.setAttribute(Qt::WA_StyledBackground, true);
        auto *layout = new QHBoxLayout(&row);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QList<QJsonObject> posts {
            {{QStringLiteral("id"), 121}, {QStringLiteral("user_id"), 3},
                {QStringLiteral("username"), QStringLiteral("carol")},
                {QStringLiteral("firstname"), QStringLiteral("Carol")},
                {QStringLiteral("title"),
                    QStringLiteral("A title far too long for one line of a card in the "
                                   "home row, so it is cut")},
                {QStringLiteral("description"),
                    QStringLiteral("An excerpt that goes on and on. ").repeated(12)},
                {QStringLiteral("like_count"), 1234567}, {QStringLiteral("reply"), 12},
                {QStringLiteral("created"), now.addSecs(-300).toString(Qt::ISODate)}},
            {{QStringLiteral("id"), 122}, {QStringLiteral("user_id"), 4},
                {QStringLiteral("firstname"), QStringLiteral("Dario")},
                {QStringLiteral("title"), QStringLiteral("Short title")},
                {QStringLiteral("description"), QStringLiteral("One line.")},
                {QStringLiteral("created"), now.addDays(-3).toString(Qt::ISODate)}},
            {{QStringLiteral("id"), 123}, {QStringLiteral("user_id"), 0},
                {QStringLiteral("title"), QStringLiteral("No author")},
                {QStringLiteral("created"), now.addDays(-20).toString(Qt::ISODate)}}};
        QList<qint64> tapped;
        for (const QJsonObject &json : posts) {
            const CommunityPost post = CommunityPost::fromJson(json);
            layout->addWidget(
                new HomePostCard(post, &f.session, [&tapped, post] { tapped.append(post.id); }), 1);
        }
        row.resize(1200, 200);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        const auto cards = row.findChildren<HomePostCard *>();
        QCOMPARE(cards.size(), 3);
        auto *title = cards[0]->findChild<ClampedTextLabel *>(QStringLiteral("homeCardTitle"));
        QCOMPARE(title->visibleLines(title->width()).size(), 1);
        QVERIFY(title->isClamped(title->width()));
        auto *excerpt = cards[0]->findChild<ClampedTextLabel *>(QStringLiteral("homeCardExcerpt"));
        QCOMPARE(excerpt->visibleLines(excerpt->width()).size(), 2);
        QVERIFY(excerpt->visibleLines(excerpt->width()).last().endsWith(QChar(0x2026)));
        QStringList texts;
        for (const QLabel *label : cards[0]->findChildren<QLabel *>())
            texts.append(label->text());
        QVERIFY(texts.contains(QStringLiteral("1234567"))); // plain digits, no "1.2M"
        QVERIFY(texts.contains(QStringLiteral("5m ago")));
        QTest::mouseClick(cards[1], Qt::LeftButton, {}, QPoint(40, 40));
        QCOMPARE(tapped, QList<qint64> {122});
        QVERIFY(CommunityFixture::screenshot(&row, QStringLiteral("home_discussions_row")));
    }

    // The sliced card panel paints the same pixels inside the box as the decoration painted at
    // the card's size.
    void cardPanelMatchesDecoration_data()
    {
        QTest::addColumn<QSize>("size");
        const int m = CardPanelPainter(ui::panelDecoration(12, Qt::black)).margin();
        QTest::newRow("card") << QSize(471, 633);
        QTest::newRow("smallest sliced") << QSize(2 * m + 1, 2 * m + 1);
        QTest::newRow("one row short: painted whole") << QSize(300, 2 * m);
        QTest::newRow("wide and low") << QSize(900, 2 * m + 7);
    }
    void cardPanelMatchesDecoration()
    {
        QFETCH(QSize, size);
        const ui::BoxDecoration decoration = ui::panelDecoration(12, QColor(0x0E, 0x0E, 0x14));
        const auto draw = [&size](const std::function<void(QPainter &)> &paint) {
            QImage image(size + QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(40, 90, 160));
            QPainter painter(&image);
            paint(painter);
            return image;
        };
        const QRect box(QPoint(10, 10), size);
        const QImage direct = draw([&](QPainter &p) {
            p.setClipRect(box); // a card clips its shadow to itself
            p.setRenderHint(QPainter::Antialiasing);
            decoration.paint(p, box);
        });
        CardPanelPainter panel(decoration);
        const QImage sliced = draw([&](QPainter &p) { panel.paint(p, box); });
        int worst = 0;
        QPoint at;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                const QRgb a = direct.pixel(x, y);
                const QRgb b = sliced.pixel(x, y);
                const int d = qMax(qMax(qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b))),
                    qMax(qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))));
                if (d > worst) {
                    worst = d;
                    at = QPoint(x, y);
                }
            }
        // Drawn once over a transparent picture and then copied, the shadow's soft layers round
        // a little differently than when drawn straight onto the background.
        QVERIFY2(worst <= 4,
            qPrintable(
                QStringLiteral("differs by %1 at %2,%3").arg(worst).arg(at.x()).arg(at.y())));
    }

    // Each tab shows its glyph (feed, people, trophy) before its label, the selected one white
    // on the accent; the keyboard moves between the tabs.
    void tabsShowTheirGlyphs()
    {
        CommunityFixture f;
        CommunityFeedScreen screen(f.content, &f.session, f.routes);
        screen.resize(1200, 800);
        screen.show();
        FeedTabs *tabs = screen.tabs();
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        const QImage picture = tabs->grab().toImage();
        for (int i = 0; i < tabs->count(); ++i) {
            const QRect option = tabs->optionRect(i);
            // The glyph's box: the first 15 px of the option's content, left of the label.
            int lit = 0;
            for (int y = option.center().y() - 7; y <= option.center().y() + 7; ++y)
                for (int x = option.left() + 13; x < option.left() + 30; ++x) {
                    const QColor c = picture.pixelColor(
                        x * picture.width() / tabs->width(), y * picture.height() / tabs->height());
                    if (c.lightness() > 110)
                        ++lit;
                }
            QVERIFY2(lit > 8, qPrintable(QStringLiteral("tab %1 shows no glyph").arg(i)));
        }
        tabs->setFocus();
        QTest::keyClick(tabs, Qt::Key_Right);
        QCOMPARE(screen.controller().tabIndex(), 1);
        QTest::keyClick(tabs, Qt::Key_Left);
        QCOMPARE(screen.controller().tabIndex(), 0);
    }

    // The options menus of a post: entries 48 high, "Delete post" drawn red (#EF4444), the
    // others grey.
    void optionsMenuEntries()
    {
        QWidget host;
        host.resize(400, 300);
        host.show();
        PostOptionsMenu menu(&host);
        QAction *edit = menu.addEntry(
            QIcon(), QStringLiteral("Edit post"), QStringLiteral("edit"), QColor(0xB3B3B3));
        QAction *remove = menu.addEntry(
            QIcon(), QStringLiteral("Delete post"), QStringLiteral("delete"), QColor(0xEF4444));
        menu.popup(host.mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu.isVisible());
        for (QAction *action : {edit, remove})
            QCOMPARE(menu.actionGeometry(action).height(), PostOptionsMenu::itemHeight);
        QCOMPARE(menu.entryColour(remove), QColor(0xEF4444));
        const QImage picture = menu.grab().toImage();
        const auto reddish = [&](const QRect &row) {
            int red = 0;
            const double scale = double(picture.width()) / menu.width();
            for (int y = row.top(); y <= row.bottom(); ++y)
                for (int x = row.left(); x <= row.right(); ++x) {
                    const QColor c = picture.pixelColor(int(x * scale), int(y * scale));
                    if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                        ++red;
                }
            return red;
        };
        QVERIFY(reddish(menu.actionGeometry(remove)) > 20);
        QCOMPARE(reddish(menu.actionGeometry(edit)), 0);
        menu.close();
    }

    // The smallest window (the feed's part of 960 x 540) and a large one: the header's title,
    // tabs and search box side by side without overlapping, within the screen, and the sort row
    // under them.
    void headerFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("960 x 540 window") << QSize(960 - 72, 540 - 36);
        QTest::newRow("1920 x 1080 window") << QSize(1920 - 72, 1080 - 36);
    }
    void headerFitsTheWindow()
    {
        QFETCH(QSize, size);
        CommunityFixture f;
        CommunityFeedScreen screen(f.content, &f.session, f.routes);
        screen.resize(size);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.controller().hasLoaded() && !screen.controller().isLoading(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(navro::test::ScreenFixture::imagesSettled(&screen), 10000);
        const auto shown
            = [&screen](QWidget *w) { return QRect(w->mapTo(&screen, QPoint(0, 0)), w->size()); };
        QWidget *search = screen.searchField()->parentWidget();
        const QRect tabs = shown(screen.tabs());
        QVERIFY(!tabs.intersects(shown(search)));
        QVERIFY(screen.rect().contains(shown(search)));
        QVERIFY(screen.rect().contains(tabs));
        auto *create = screen.findChild<QPushButton *>(QStringLiteral("createPostButton"));
        QVERIFY(screen.rect().contains(shown(create)));
        QCOMPARE(screen.tabs()->width(), screen.tabs()->sizeHint().width());
        // However narrow the cards, the handle gives way and the age (the card's only date)
        // shows whole.
        const QList<FeedPostCard *> cards = screen.findChildren<FeedPostCard *>();
        QVERIFY(!cards.isEmpty());
        for (FeedPostCard *card : cards) {
            if (!card->isVisible())
                continue;
            auto *handle = card->findChild<QLabel *>(QStringLiteral("postHandle"));
            QVERIFY(handle);
            const QString age
                = formatCardAge(card->shownPost().created, QDateTime::currentDateTimeUtc());
            QVERIFY2(handle->text().endsWith(age), qPrintable(handle->text()));
        }
        QVERIFY(CommunityFixture::screenshot(
            &screen, QStringLiteral("feed_%1x%2").arg(size.width()).arg(size.height())));
    }

    void screens()
    {
        CommunityFixture f;
        CommunityFeedScreen screen(f.content, &f.session, f.routes);
        screen.resize(1440, 1000);
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("delay=1500"));
        screen.show();
        QTRY_VERIFY(screen.controller().isLoading());
        QVERIFY(
            qobject_cast<FeedSkeletonGrid *>(screen.currentBody()->findChild<FeedSkeletonGrid *>())
            || screen.currentBody()->findChild<FeedSkeletonGrid *>());
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_loading")));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.controller().isLoading(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen.grid()->postIds().size() == 20, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(navro::test::ScreenFixture::imagesSettled(&screen), 10000);
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_for_you_guest")));

        // Scrolling to the end loads the next page.
        auto *bar = screen.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(screen.grid()->postIds().size() == 40, 10000);
        // A further page keeps the place.
        QVERIFY(bar->value() > 0);

        screen.controller().selectTab(CommunityFeedController::following);
        QTRY_COMPARE(screen.currentBody(), screen.signInPanel());
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_following_guest")));

        f.signIn(StandInService::Bob);
        QTRY_VERIFY_WITH_TIMEOUT(screen.currentBody() == screen.scrollArea()->parentWidget()
                && !screen.controller().isLoading(),
            10000);
        QTRY_VERIFY_WITH_TIMEOUT(navro::test::ScreenFixture::imagesSettled(&screen), 10000);
        // Another feed starts at its top.
        QCOMPARE(bar->value(), 0);
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_following_signed_in")));

        screen.controller().selectTab(CommunityFeedController::leaderboard);
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_leaderboard")));

        screen.controller().selectTab(CommunityFeedController::forYou);
        screen.controller().commitSearch(QStringLiteral("zzzz"));
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.emptyPanel() && screen.currentBody()->isAncestorOf(screen.emptyPanel()), 10000);
        QCOMPARE(screen.emptyPanel()->title(), QStringLiteral("No posts matching \"zzzz\""));
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_empty_search")));

        // Every listing fails until cleared: a request of the tabs before may still be on its way
        // and would take a one-time fault.
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("status=503"), 0);
        screen.controller().clearSearch();
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.errorPanel() && screen.currentBody()->isAncestorOf(screen.errorPanel()), 10000);
        QVERIFY(screen.errorPanel()->message().startsWith(
            QStringLiteral("Exception: Network error: Exception: HTTP 503")));
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_error")));
        standIn().clearFaults();
    }

    // A later load (another sort) keeps the header and the leaderboard column: its skeleton
    // stands in the feed area only, so nothing beside the feed moves.
    void laterLoadKeepsTheLeaderboardColumn()
    {
        CommunityFixture f;
        CommunityFeedScreen screen(f.content, &f.session, f.routes);
        screen.resize(1440, 1000);
        screen.show();
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.controller().hasLoaded() && !screen.controller().isLoading(), 10000);
        auto *column = screen.findChild<QWidget *>(QStringLiteral("leaderboardColumn"));
        QVERIFY(column && column->isVisible());
        const QRect before(column->mapTo(&screen, QPoint(0, 0)), column->size());
        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("delay=800"));
        screen.controller().selectSort(QStringLiteral("popular"));
        QTRY_VERIFY(screen.controller().isLoading());
        QVERIFY(screen.currentBody()->findChild<FeedSkeletonGrid *>());
        QVERIFY(column->isVisible());
        QCOMPARE(QRect(column->mapTo(&screen, QPoint(0, 0)), column->size()), before);
        QVERIFY(screen.tabs()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.controller().isLoading(), 10000);
    }

    // Try Again by keyboard: the button goes with the error view (and the whole screen with the
    // first load's skeleton); the focus stays on the feed, on its tabs once they show, instead of
    // falling to whatever control of the window comes next.
    void tryAgainByKeyboardKeepsTheFocusOnTheFeed()
    {
        CommunityFixture f;
        const QString posts = QStringLiteral("/api/community/posts");
        standIn().setFault(posts, QStringLiteral("status=503"), 0);
        QWidget window;
        window.resize(1440, 1000);
        auto *before = new QPushButton(QStringLiteral("Before"), &window);
        auto *screen = new CommunityFeedScreen(f.content, &f.session, f.routes, &window);
        screen->setGeometry(0, 40, 1440, 960);
        (new QPushButton(QStringLiteral("After"), &window))->move(0, 980);
        QWidget::setTabOrder(before, screen);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY_WITH_TIMEOUT(screen->errorPanel() && screen->errorPanel()->isVisible(), 10000);
        ui::PrimaryActionButton *retry = screen->errorPanel()->actionButton();
        QVERIFY(retry);
        retry->setFocus(Qt::TabFocusReason);
        standIn().clearFaults();
        standIn().setFault(posts, QStringLiteral("delay=800"));
        QTest::keyClick(retry, Qt::Key_Return);
        QTRY_VERIFY(screen->controller().isLoading());
        QVERIFY(screen->currentBody()->findChild<FeedSkeletonGrid *>());
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus == screen || screen->isAncestorOf(focus),
            qPrintable(focus ? focus->metaObject()->className() : "no focus"));
        QTRY_VERIFY_WITH_TIMEOUT(screen->currentBody() == screen->scrollArea()->parentWidget()
                && !screen->grid()->postIds().isEmpty(),
            10000);
        QCOMPARE(QApplication::focusWidget(), screen->tabs());
    }

    // The feed as the application registers it: "CREATE POST" opens the create dialog and an own
    // card's "Edit post" the card's own editor (PostEditForm: "Description", its limits and
    // "Update Post"), not the post page's. Both in the window's overlay. (Last: the registration
    // keeps the fixture's session for the rest of the process.)
    void registeredFeedOpensThePostEditors()
    {
        static CommunityFixture f;
        f.signIn(StandInService::Dario);
        QList<QWidget *> pages;
        registerCommunityFeature(f.content, f.session, f.routes, pages);
        std::unique_ptr<QWidget> page(pages.value(3));
        QVERIFY(page);
        page->resize(1440, 1000);
        page->show();
        // The section's screen is made when it is first shown.
        CommunityFeedScreen *screen = nullptr;
        QTRY_VERIFY((screen = page->findChild<CommunityFeedScreen *>()));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->grid()->cards().isEmpty(), 10000);

        auto *create = screen->findChild<QPushButton *>(QStringLiteral("createPostButton"));
        QVERIFY(create);
        QTest::mouseClick(create, Qt::LeftButton);
        auto *dialog = page->findChild<PostDialog *>(QStringLiteral("createPostDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->mode(), PostDialog::Mode::create);
        QVERIFY(ui::OverlayDialog::enclosing(dialog));
        dialog->close();

        FeedPostCard *own = nullptr;
        for (FeedPostCard *card : screen->grid()->cards()) {
            if (card->shownPost().userId == StandInService::Dario)
                own = card;
        }
        QVERIFY(own);
        QVERIFY(own->optionValues().contains(QStringLiteral("edit")));
        own->runOption(QStringLiteral("edit"));
        QTRY_VERIFY(page->findChild<PostEditForm *>());
        auto *form = page->findChild<PostEditForm *>();
        QVERIFY(ui::OverlayDialog::enclosing(form));
        for (const PostDialog *other : page->findChildren<PostDialog *>())
            QVERIFY(!other->isVisible());
        QCOMPARE(form->titleField()->text(), own->shownPost().title.left(PostEditForm::titleLimit));
        QCOMPARE(form->titleField()->lineEdit()->maxLength(), PostEditForm::titleLimit);
        QCOMPARE(form->updateButton()->text(), QStringLiteral("Update Post"));
        QStringList labels;
        for (const QLabel *label : form->findChildren<QLabel *>())
            labels.append(label->text());
        QVERIFY(labels.contains(QStringLiteral("Description")));
        QVERIFY(labels.contains(QStringLiteral("Image (Optional)")));
        QVERIFY(!labels.contains(QStringLiteral("Body")));
        QVERIFY(CommunityFixture::screenshot(page.get(), QStringLiteral("feed_card_edit_form")));
        form->close();
    }
};

QTEST_MAIN(TestCommunityFeed)
#include "test_community_feed.moc"
