// The community's long lists against the stand-in: a feed of 5,000 posts and a comment thread of
// 10,000 comments keep only what is near the view built while they are scrolled from end to end,
// and what they show after scrolling back is right: the rows where they belong, a card's reaction
// and follow state, an open thread's replies and a vote, the keyboard focus, the Tab order and
// the view's place when the thread grows above it.

#include "app/community/comment_item.h"
#include "app/community/comment_rows_view.h"
#include "app/community/comment_section.h"
#include "app/community/comment_section_controller.h"
#include "app/community/comment_thread_node.h"
#include "app/community/comment_vote_bar.h"
#include "app/community/community_feed_cache.h"
#include "app/community/feed_grid_view.h"
#include "app/community/feed_post_card.h"
#include "app/community/post_action_bar.h"
#include "app/community/reaction_button.h"
#include "app/community/reaction_controller.h"
#include "app/core/auth/auth_session.h"
#include "app/core/cache/image_disk_store.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"
#include "tests/community/community_test_support.h"
#include "tests/support/run_task.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace navro;
using namespace navro::community;
using navro::test::CommunityFixture;
using navro::test::settleFeedGrid;
using navro::test::shownFeedGrid;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

constexpr qint64 seededPost = 121; // a post the stand-in knows (its reactions are real)
constexpr qint64 longThread = 777;
constexpr int threadSize = 10000;
constexpr qint64 firstComment = 300000;

QList<CommunityPost> longFeed(int count)
{
    QList<CommunityPost> posts;
    for (int i = 0; i < count; ++i) {
        QJsonObject json {{QStringLiteral("id"), i == 0 ? seededPost : 50000 + i},
            {QStringLiteral("user_id"), StandInService::Carol + i % 3},
            {QStringLiteral("username"), QStringLiteral("member%1").arg(i % 3)},
            {QStringLiteral("title"),
                i % 7 == 0
                    ? QStringLiteral("A longer title that takes two lines of a card when the "
                                     "column is narrow, number %1")
                          .arg(i)
                    : QStringLiteral("Post %1").arg(i)},
            {QStringLiteral("description"),
                QStringLiteral("Words of the excerpt. ").repeated(i % 5 * 9)},
            {QStringLiteral("like_count"), i % 11},
            {QStringLiteral("created"), QStringLiteral("2026-06-01 10:00:00")}};
        if (i % 3 != 1)
            json.insert(QStringLiteral("image"), QStringLiteral("post_%1.jpg").arg(i % 8 + 1));
        posts.append(CommunityPost::fromJson(json));
    }
    return posts;
}

QJsonObject commentJson(qint64 id, int n, int replies = 0)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("post_id"), longThread},
        {QStringLiteral("user_id"), 2 + n % 4},
        {QStringLiteral("comment"),
            QStringLiteral("Comment %1 of a long thread. ").arg(n).repeated(1 + n % 4)},
        {QStringLiteral("author"),
            QJsonObject {{QStringLiteral("username"), QStringLiteral("user%1").arg(n % 4)}}},
        {QStringLiteral("reply_count"), replies}, {QStringLiteral("likes"), n % 5},
        {QStringLiteral("created"), QStringLiteral("2026-06-01T10:00:00Z")}};
}

QJsonObject commentsAnswer(const QJsonArray &comments)
{
    return {{QStringLiteral("success"), true},
        {QStringLiteral("data"), QJsonObject {{QStringLiteral("comments"), comments}}}};
}

QJsonObject longThreadAnswer()
{
    QJsonArray comments;
    for (int i = 0; i < threadSize; ++i)
        comments.append(commentJson(firstComment + i, i, i % 9 == 0 ? 2 : 0));
    return commentsAnswer(comments);
}

QString threadPath()
{
    return QStringLiteral("/api/community/posts/%1/comments").arg(longThread);
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets the grid make the cards around the view (it does while the event loop is idle).
void settle(const FeedGridView &grid)
{
    for (int i = 0; i < 500 && grid.pendingCards() > 0; ++i)
        QCoreApplication::processEvents();
}

// Where Tab goes from `from`: the next widget of the chain that Tab stops at.
QWidget *nextTabStop(QWidget *from)
{
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    return nullptr;
}

QToolButton *optionsOf(FeedPostCard *card)
{
    for (QToolButton *button : card->findChildren<QToolButton *>())
        if (button->toolTip() == QLatin1String("Post options"))
            return button;
    return nullptr;
}

} // namespace

class TestCommunityLongLists : public QObject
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
        CommunityFeedCache::instance().clearAll();
    }

    // Scrolling a feed of 5,000 posts from end to end (steadily, then in jumps) keeps a bounded
    // number of cards, each where its row is; the rows never change height as cards come and go.
    void feedKeepsOnlyCardsNearTheView()
    {
        CommunityFixture f;
        const QList<CommunityPost> posts = longFeed(5000);
        int made = 0;
        const auto shown = shownFeedGrid(f, &made);
        FeedGridView &grid = *shown;
        grid.setVisibleWindow(0, 800);
        grid.setPosts(posts);
        // Shown at once: only the rows down to the view are laid out, the others guessed.
        const int total = grid.heightForWidth(900);
        QVERIFY(total > 5000 / 2 * 300);
        const QRect firstRect = grid.cardRect(grid.postIds().first());

        QList<int> tops;
        for (int top = 0; top < 20000; top += 600)
            tops.append(top);
        for (int step = 1; step <= 8; ++step)
            for (int top = total * step / 8 - 3000; top < total * step / 8; top += 500)
                tops.append(qMax(0, top));
        qsizetype most = 0;
        const QList<qint64> ids = grid.postIds();
        for (const int top : std::as_const(tops)) {
            grid.setVisibleWindow(top, top + 800);
            // Every post in view has its card at once.
            for (qint64 id : ids) {
                const QRect rect = grid.cardRect(id);
                if (rect.bottom() >= top && rect.top() <= top + 800)
                    QVERIFY(grid.card(id));
            }
            settle(grid);
            const QList<FeedPostCard *> cards = grid.cards();
            most = qMax(most, cards.size());
            QVERIFY(!cards.isEmpty());
            for (FeedPostCard *card : cards) {
                const QRect rect = grid.cardRect(card->shownPost().id);
                QCOMPARE(card->geometry(), rect);
                // Only what lies within two screens of the view.
                // (A row's reach includes the gap under it.)
                QVERIFY2(rect.bottom() + 20 >= top - 2 * 800 && rect.top() <= top + 800 + 2 * 800,
                    qPrintable(QStringLiteral("card at %1 kept for a view at %2")
                                   .arg(rect.top())
                                   .arg(top)));
            }
            QCOMPARE(grid.findChildren<FeedPostCard *>().size(), cards.size());
        }
        QVERIFY2(most <= 40, qPrintable(QString::number(most)));
        QVERIFY(made > 2 * most); // cards were made again and again, never kept
        // Back at the top: the first rows where they were, the whole height known now.
        const int known = grid.heightForWidth(900);
        grid.setVisibleWindow(0, 800);
        QCOMPARE(grid.cardRect(grid.postIds().first()), firstRect);
        QCOMPARE(grid.card(grid.postIds().first())->geometry(), firstRect);
        QCOMPARE(grid.heightForWidth(900), known);
    }

    // A card that goes and comes back shows what it showed: the viewer's reaction (an answer
    // that arrives while the card is far away keeps it until then), the counts a post page sent
    // back and a follow of the author made while it was away.
    void feedCardComesBackAsItWas()
    {
        CommunityFixture f;
        f.signIn(StandInService::Dario); // no reaction to the seeded post yet
        const QList<CommunityPost> posts = longFeed(600);
        const auto shown = shownFeedGrid(f);
        FeedGridView &grid = *shown;
        grid.setVisibleWindow(0, 800);
        grid.setPosts(posts);
        const int far = grid.heightForWidth(900) / 2;
        const auto scrollTo = [&](int top) {
            grid.setVisibleWindow(top, top + 800);
            settle(grid);
        };

        // The like is sent slowly: the card stays while far away until its answer is in.
        FeedPostCard *first = grid.card(seededPost);
        QVERIFY(first);
        const qint64 likesBefore = first->reaction().likes;
        standIn().setFault(QStringLiteral("/api/like/%1").arg(seededPost),
            QStringLiteral("delay=1500"), 1, QStringLiteral("POST"));
        QTest::mouseClick(first->actionBar()->likeButton(), Qt::LeftButton);
        QVERIFY(first->isBusy());
        scrollTo(far);
        QCOMPARE(grid.card(seededPost), first);
        QTRY_VERIFY_WITH_TIMEOUT(!first->isBusy(), 15000);
        const ReactionState answered = first->reaction();
        QCOMPARE(answered.reaction, std::optional<QString>(QStringLiteral("like")));
        // The service's counts, not the step taken at the tap.
        QVERIFY(answered != (ReactionState {likesBefore + 1, 0, QStringLiteral("like")}));
        QPointer<FeedPostCard> gone(first);
        scrollTo(far + 800);
        QVERIFY(!grid.card(seededPost));
        QVERIFY(!gone);

        // Counts from a post page and a follow of the author, both while the card is away.
        const qint64 second = grid.postIds().at(1);
        CommunityPost counted = grid.post(second);
        counted.likeCount = 4321;
        counted.reply = 99;
        CommunityFeedCache::instance().updateCounts(counted);
        const qint64 author = grid.post(second).userId;
        CommunityFeedCache::instance().updateFollow(author, true, 55, 6);

        scrollTo(0);
        FeedPostCard *again = grid.card(seededPost);
        QVERIFY(again);
        QCOMPARE(again->reaction(), answered);
        QCOMPARE(again->actionBar()->likeButton()->isActive(), true);
        FeedPostCard *secondCard = grid.card(second);
        QVERIFY(secondCard);
        QCOMPARE(secondCard->reaction().likes, qint64(4321));
        QCOMPARE(secondCard->shownPost().reply, qint64(99));
        QVERIFY(secondCard->shownPost().isFollowing);
        QCOMPARE(secondCard->shownPost().followersCount.value_or(-1), qint64(55));
    }

    // The card holding the keyboard focus stays however far the view goes; Tab goes through the
    // cards in the order they are shown, also after cards were made above the others.
    void feedFocusAndTabOrder()
    {
        CommunityFixture f;
        const QList<CommunityPost> posts = longFeed(400);
        QWidget window;
        window.resize(900, 800);
        auto *grid = new FeedGridView(
            [&](const CommunityPost &post, QWidget *parent) {
                return new FeedPostCard(f.context, post, {}, {}, parent);
            },
            &window);
        grid->resize(900, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setPosts(posts);
        const int far = grid->heightForWidth(900) / 2;
        grid->setVisibleWindow(far, far + 800);
        settle(*grid);

        // Scrolling up makes cards above the ones built first.
        for (int top = far; top > far - 4000; top -= 400) {
            grid->setVisibleWindow(top, top + 800);
            settle(*grid);
        }
        const QList<FeedPostCard *> cards = grid->cards();
        QVERIFY(cards.size() > 6);
        // Tab goes through a card's controls (its options, then its reactions) and on to the next
        // card below it, never to a card further on.
        for (int i = 0; i + 1 < cards.size(); ++i) {
            QWidget *stop = optionsOf(cards[i]);
            QVERIFY(stop);
            for (int step = 0; step < 12 && stop && cards[i]->isAncestorOf(stop); ++step)
                stop = nextTabStop(stop);
            QVERIFY(stop);
            QVERIFY2(cards[i + 1]->isAncestorOf(stop),
                qPrintable(QStringLiteral("card %1 leads to %2")
                               .arg(i)
                               .arg(QString::fromLatin1(stop->metaObject()->className()))));
        }

        FeedPostCard *focused = cards.at(cards.size() / 2);
        const qint64 id = focused->shownPost().id;
        optionsOf(focused)->setFocus();
        QTRY_VERIFY(optionsOf(focused)->hasFocus());
        grid->setVisibleWindow(0, 800);
        settle(*grid);
        QCOMPARE(grid->card(id), focused);
        QVERIFY(optionsOf(focused)->hasFocus());
        optionsOf(grid->card(grid->postIds().first()))->setFocus();
        grid->setVisibleWindow(0, 800);
        settle(*grid);
        QVERIFY(!grid->card(id));
    }

    // A thread of 10,000 comments opens at its top and keeps a bounded number of rows while it is
    // scrolled from end to end; each built row is the comment listed at its place, rows in order
    // and never overlapping.
    void threadBuildsRowsNearTheViewOnly()
    {
        standIn().setAnswer(threadPath(), 200, longThreadAnswer(), 1, QStringLiteral("GET"));
        CommentSection section(longThread, QStringLiteral("Long"), nullptr);
        section.resize(450, 900);
        section.show();
        QTRY_VERIFY_WITH_TIMEOUT(section.controller().list().size() == threadSize, 30000);
        section.controller().stop();
        QScrollBar *bar = section.scrollArea()->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QCOMPARE(section.builtNodes().first()->comment().id, firstComment);

        const int viewport = section.scrollArea()->viewport()->height();
        qsizetype most = 0;
        QHash<qint64, int> place;
        const QList<Comment> &listed = section.controller().list().comments();
        for (int i = 0; i < listed.size(); ++i)
            place.insert(listed.at(i).id, i);
        const auto check = [&] {
            flushDeletes();
            const QList<CommentThreadNode *> nodes = section.builtNodes();
            most = qMax(most, nodes.size());
            QVERIFY(!nodes.isEmpty());
            // The built rows are a run of neighbours in the list, each at its own place.
            for (int k = 0; k < nodes.size(); ++k) {
                const QRect rect = section.rowsView()->rowRect(nodes[k]->comment().id);
                QCOMPARE(nodes[k]->geometry(), rect);
                if (k > 0) {
                    QCOMPARE(place.value(nodes[k]->comment().id),
                        place.value(nodes[k - 1]->comment().id) + 1);
                    QVERIFY(rect.top() > nodes[k - 1]->geometry().bottom());
                }
            }
            // What is on screen is built.
            const int y = bar->value();
            QVERIFY(nodes.first()->geometry().top() <= qMax(8, y));
            // (Under the last row a progress row may follow while a further page is asked for.)
            const int needed
                = qMin(y + viewport, section.rowsView()->rowRect(listed.last().id).bottom());
            QVERIFY2(nodes.last()->geometry().bottom() >= needed,
                qPrintable(QStringLiteral("rows end at %1, the view at %2")
                               .arg(nodes.last()->geometry().bottom())
                               .arg(needed)));
            QCOMPARE(section.rowsView()->content()->findChildren<CommentThreadNode *>().size(),
                nodes.size());
        };
        const auto scrollTo = [&](int value) {
            bar->setValue(value);
            if (!QTest::currentTestFailed())
                check();
        };
        for (int i = 0; i < 40 && !QTest::currentTestFailed(); ++i)
            scrollTo(bar->value() + viewport / 3);
        for (int step = 1; step <= 10 && !QTest::currentTestFailed(); ++step) {
            scrollTo(bar->maximum() * step / 10);
            scrollTo(bar->value() - viewport);
        }
        scrollTo(bar->maximum());
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(most <= 60, qPrintable(QString::number(most)));

        bar->setValue(0);
        check();
        QCOMPARE(section.builtNodes().first()->comment().id, firstComment);
        standIn().clearFaults();
    }

    // An open thread, its replies and a vote survive the node going and coming back (no second
    // fetch); a refresh that adds comments at the top leaves what is on screen where it was.
    // A comment's text keeps the sizes a plain label of the same text and font has (the rows
    // learn their sizes once and keep them): for short, long, multi-line and unbreakable texts,
    // for a second row of the same text, and again after its font changed.
    void commentTextSizesAreThoseOfItsLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QStringLiteral("Nice.");
        QTest::newRow("wrapped") << QStringLiteral("A sentence or two of a comment, long enough "
                                                   "to wrap over more than one line. ")
                                        .repeated(3);
        QTest::newRow("lines") << QStringLiteral("first line\n\nthird line after an empty one");
        QTest::newRow("unbreakable")
            << QStringLiteral("https://example.org/") + QStringLiteral("x").repeated(120);
    }
    void commentTextSizesAreThoseOfItsLabel()
    {
        QFETCH(QString, text);
        Comment comment;
        comment.id = 42;
        comment.userId = 3;
        comment.comment = text;
        const auto textOf = [](CommentItem &item) {
            return item.findChild<QLabel *>(QStringLiteral("commentText"));
        };
        const auto sameAsPlain = [](QLabel *label) {
            QLabel plain(label->text());
            plain.setTextFormat(Qt::PlainText);
            plain.setFont(label->font());
            plain.setWordWrap(true);
            plain.setTextInteractionFlags(label->textInteractionFlags());
            QCOMPARE(label->sizeHint(), plain.sizeHint());
            QCOMPARE(label->minimumSizeHint(), plain.minimumSizeHint());
            for (const int width : {30, 120, 260, 418})
                QCOMPARE(label->heightForWidth(width), plain.heightForWidth(width));
        };
        QWidget parent;
        CommentItem first(comment, {}, {}, false, &parent);
        QLabel *label = textOf(first);
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        sameAsPlain(label);
        if (QTest::currentTestFailed())
            return;
        CommentItem second(comment, {}, {}, false, &parent);
        sameAsPlain(textOf(second));
        if (QTest::currentTestFailed())
            return;

        const int before = label->heightForWidth(260);
        QFont larger = label->font();
        larger.setPixelSize(larger.pixelSize() * 2);
        label->setFont(larger);
        sameAsPlain(label);
        QVERIFY(label->heightForWidth(260) > before);
    }

    void threadRowsComeBackAsTheyWere()
    {
        CommunityFixture f;
        f.signIn(StandInService::Bob);
        standIn().setAnswer(threadPath(), 200, longThreadAnswer(), 1, QStringLiteral("GET"));
        const qint64 opened = firstComment; // reply_count 2
        QJsonArray replies {commentJson(900001, 1), commentJson(900002, 2)};
        standIn().setAnswer(QStringLiteral("/api/community/comments/%1/replies").arg(opened), 200,
            commentsAnswer(replies), 1, QStringLiteral("GET"));
        const qint64 voted = firstComment + 1;
        standIn().setAnswer(QStringLiteral("/api/community/comments/%1/reaction").arg(voted), 200,
            QJsonObject {{QStringLiteral("success"), true},
                {QStringLiteral("data"),
                    QJsonObject {{QStringLiteral("like_count"), 41},
                        {QStringLiteral("dislike_count"), 0},
                        {QStringLiteral("user_reaction"), QStringLiteral("like")}}}},
            1, QStringLiteral("POST"));

        CommentSection section(longThread, QStringLiteral("Long"), &f.session);
        section.resize(450, 900);
        section.show();
        QTRY_VERIFY_WITH_TIMEOUT(section.controller().list().size() == threadSize, 30000);
        section.controller().stop();

        CommentThreadNode *thread = section.node(opened);
        QVERIFY(thread);
        thread->toggleReplies();
        QTRY_VERIFY_WITH_TIMEOUT(
            !thread->isLoadingReplies() && thread->replyItems().size() == 2, 10000);
        CommentThreadNode *votedNode = section.node(voted);
        QVERIFY(votedNode);
        QVERIFY(
            navro::test::runTask(votedNode->item()->voteBar()->vote(QStringLiteral("like"))).ok());
        QCOMPARE(votedNode->item()->voteBar()->likes(), qint64(41));

        QScrollBar *bar = section.scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        flushDeletes();
        QVERIFY(!section.node(opened));
        QVERIFY(!section.node(voted));

        // Comments added at the top while the view is in the middle: the comment at the top of the
        // view stays where it is on screen.
        const int y = bar->value() + 30;
        CommentThreadNode *watched = nullptr;
        for (CommentThreadNode *node : section.builtNodes())
            if (node->geometry().top() <= y && node->geometry().bottom() >= y)
                watched = node;
        QVERIFY(watched);
        const qint64 watchedId = watched->comment().id;
        const int onScreen = watched->geometry().top() - bar->value();
        QJsonArray page {commentJson(800001, 1), commentJson(800002, 2)};
        for (int i = 0; i < 28; ++i)
            page.append(commentJson(firstComment + i, i));
        standIn().setAnswer(threadPath(), 200, commentsAnswer(page), 1, QStringLiteral("GET"));
        QVERIFY(navro::test::runTask(section.controller().poll()).ok());
        QCOMPARE(section.controller().list().size(), threadSize + 2);
        QTRY_VERIFY(section.node(watchedId));
        QCOMPARE(section.node(watchedId)->geometry().top() - bar->value(), onScreen);

        // Back at the top: the thread opens with its replies, without asking again.
        bar->setValue(0);
        flushDeletes();
        QCOMPARE(section.builtNodes().first()->comment().id, qint64(800001));
        CommentThreadNode *back = section.node(opened);
        QVERIFY(back);
        QVERIFY(back != thread);
        QVERIFY(back->showReplies());
        QVERIFY(!back->isLoadingReplies());
        QCOMPARE(back->replyItems().size(), 2);
        CommentThreadNode *votedBack = section.node(voted);
        QVERIFY(votedBack);
        QCOMPARE(votedBack->item()->voteBar()->likes(), qint64(41));
        QCOMPARE(votedBack->item()->voteBar()->userVote(),
            std::optional<QString>(QStringLiteral("like")));
        standIn().clearFaults();
    }
};

QTEST_MAIN(TestCommunityLongLists)
#include "test_community_long_lists.moc"
