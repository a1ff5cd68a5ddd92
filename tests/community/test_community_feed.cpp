// The community feed against the stand-in: the flow of the feed controller (first page, paging,
// stale answers dropped, the Following feed and the account rules, the nested error text) and the
// screen itself with screenshots of each tab, signed in and out, empty and failed, under
// $NAVRO_TEST_OUTPUT/community/.

#include "app/community/community_feature.h"
#include "app/community/community_feed_cache.h"
#include "app/community/community_feed_controller.h"
#include "app/community/community_feed_screen.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/community/feed_skeleton_grid.h"
#include "app/community/post_dialog.h"
#include "app/community/post_form_field.h"
#include "app/core/cache/image_disk_store.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "app/ui/status_message_panel.h"
#include "tests/community/community_test_support.h"
#include "tests/support/run_task.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using namespace navro::community;
using navro::test::CommunityFixture;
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
        // Let the slow answer arrive: it is not stored and ends nobody's loading state.
        QTest::qWait(1800);
        QVERIFY(!CommunityFeedCache::instance().readAny(QStringLiteral("newest")));
        QVERIFY(!c.isLoading());
        QCOMPARE(c.body(), Controller::Body::grid);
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
        QTRY_COMPARE(c.body(), Controller::Body::signInPanel);
        QTest::qWait(50);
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
        QTest::qWait(Controller::searchDelayMs + 150);
        QCOMPARE(counting.calls, 0); // back to the committed text: nothing to do
        c.onSearchChanged(QStringLiteral(" Discussion 1 "));
        QTRY_VERIFY_WITH_TIMEOUT(c.query() == QStringLiteral("Discussion 1"), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(counting.calls == 1 && !c.isLoading(), 10000);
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
        QTRY_VERIFY_WITH_TIMEOUT(screen.grid()->cards().size() == 20, 5000);
        QTest::qWait(1500); // images
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_for_you_guest")));

        // Scrolling to the end loads the next page.
        auto *bar = screen.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(screen.grid()->cards().size() == 40, 10000);

        screen.controller().selectTab(CommunityFeedController::following);
        QTRY_COMPARE(screen.currentBody(), screen.signInPanel());
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_following_guest")));

        f.signIn(StandInService::Bob);
        QTRY_VERIFY_WITH_TIMEOUT(screen.currentBody() == screen.scrollArea()->parentWidget()
                && !screen.controller().isLoading(),
            10000);
        QTest::qWait(1000);
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_following_signed_in")));

        screen.controller().selectTab(CommunityFeedController::leaderboard);
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_leaderboard")));

        screen.controller().selectTab(CommunityFeedController::forYou);
        screen.controller().commitSearch(QStringLiteral("zzzz"));
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.emptyPanel() && screen.currentBody()->isAncestorOf(screen.emptyPanel()), 10000);
        QCOMPARE(screen.emptyPanel()->title(), QStringLiteral("No posts matching \"zzzz\""));
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_empty_search")));

        standIn().setFault(QStringLiteral("/api/community/posts"), QStringLiteral("status=503"));
        screen.controller().clearSearch();
        QTRY_VERIFY_WITH_TIMEOUT(
            screen.errorPanel() && screen.currentBody()->isAncestorOf(screen.errorPanel()), 10000);
        QVERIFY(screen.errorPanel()->message().startsWith(
            QStringLiteral("Exception: Network error: Exception: HTTP 503")));
        QVERIFY(CommunityFixture::screenshot(&screen, QStringLiteral("feed_error")));
    }

    // The feed as the application registers it: "CREATE POST" opens the create dialog and an own
    // card's "Edit post" the edit dialog for that post. (Last: the registration keeps the
    // fixture's session for the rest of the process.)
    void registeredFeedOpensThePostEditors()
    {
        static CommunityFixture f;
        f.signIn(StandInService::Dario);
        QList<QWidget *> pages;
        registerCommunityFeature(f.content, f.session, f.routes, pages);
        std::unique_ptr<QWidget> page(pages.value(3));
        auto *screen = qobject_cast<CommunityFeedScreen *>(page.get());
        QVERIFY(screen);
        screen->resize(1440, 1000);
        screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->grid()->cards().isEmpty(), 10000);

        auto *create = screen->findChild<QPushButton *>(QStringLiteral("createPostButton"));
        QVERIFY(create);
        QTest::mouseClick(create, Qt::LeftButton);
        auto *dialog = screen->findChild<PostDialog *>(QStringLiteral("createPostDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->mode(), PostDialog::Mode::create);
        dialog->close();

        FeedPostCard *own = nullptr;
        for (FeedPostCard *card : screen->grid()->cards()) {
            if (card->shownPost().userId == StandInService::Dario)
                own = card;
        }
        QVERIFY(own);
        QVERIFY(own->optionValues().contains(QStringLiteral("edit")));
        own->runOption(QStringLiteral("edit"));
        PostDialog *edit = nullptr;
        for (PostDialog *d : screen->findChildren<PostDialog *>()) {
            if (d->mode() == PostDialog::Mode::edit)
                edit = d;
        }
        QVERIFY(edit);
        QCOMPARE(edit->titleField()->text(), own->shownPost().title);
        edit->close();
    }
};

QTEST_MAIN(TestCommunityFeed)
#include "test_community_feed.moc"
