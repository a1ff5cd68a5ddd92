// The feed cache as tables: freshness at 14:59 and 15:00, defaults of absent keys, append after a
// clear, removal and replacement across keys, and the clearing when the viewer changes.

#include "app/community/community_feed_cache.h"

#include <QSignalSpy>
#include <QTest>

using namespace navro;
using namespace navro::community;

namespace {

CommunityPost post(qint64 id, const QString &title = QStringLiteral("t"))
{
    CommunityPost p;
    p.id = id;
    p.title = title;
    return p;
}

// An absent list and an empty one both come out empty here, so tests that must tell them apart
// check the optional itself.
QList<qint64> ids(const std::optional<QList<CommunityPost>> &posts)
{
    QList<qint64> result;
    if (posts)
        for (const CommunityPost &p : *posts)
            result.append(p.id);
    return result;
}

} // namespace

class TestCommunityFeedCache : public QObject
{
    Q_OBJECT

    QDateTime m_now;
    // The cache is one shared instance for the whole process, so entries stored by one test would
    // be seen by the next without the clearing in init().
    CommunityFeedCache &cache() { return CommunityFeedCache::instance(); }

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row of
    // freshness() starts at 10:00 with no entries.
    void init()
    {
        m_now = QDateTime(QDate(2025, 1, 1), QTime(10, 0));
        // The lambda reads m_now at each call, so moving m_now forward ages the entries without
        // any waiting.
        cache().setClock([this] { return m_now; });
        cache().clearAll();
    }

    void freshness_data()
    {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("readable");
        QTest::newRow("just stored") << 0 << true;
        // 14 * 60 + 59 = 899 seconds is still readable and 900 is not: the limit itself already
        // counts as stale.
        QTest::newRow("14:59") << 14 * 60 + 59 << true;
        QTest::newRow("15:00") << 15 * 60 << false;
        QTest::newRow("an hour") << 3600 << false;
    }
    void freshness()
    {
        QFETCH(int, ageSeconds);
        QFETCH(bool, readable);
        // Stored with false because an absent key answers true to hasMore(); the check below can
        // then tell a kept entry from a dropped one.
        cache().store(QStringLiteral("newest"), {post(1), post(2)}, false);
        m_now = m_now.addSecs(ageSeconds);
        QCOMPARE(cache().read(QStringLiteral("newest")).has_value(), readable);
        QCOMPARE(cache().isStale(QStringLiteral("newest")), !readable);
        // A stale entry keeps its paging values and its posts for the reload's wait.
        QCOMPARE(cache().hasMore(QStringLiteral("newest")), false);
        QCOMPARE(ids(cache().readAny(QStringLiteral("newest"))), (QList<qint64> {1, 2}));
    }

    void absentKeyDefaults()
    {
        QVERIFY(!cache().read(QStringLiteral("popular")));
        // A key that was never stored counts as stale, just like an entry that is too old.
        QVERIFY(cache().isStale(QStringLiteral("popular")));
        QCOMPARE(cache().page(QStringLiteral("popular")), 1);
        QCOMPARE(cache().hasMore(QStringLiteral("popular")), true);
    }

    void appendKeepsOrderAndRefreshes()
    {
        const QString key = QStringLiteral("newest_q_abc");
        cache().store(key, {post(1), post(2)}, true);
        // At 14 minutes the entry is still fresh when the append comes. The later read, 19 minutes
        // after the store, succeeds only if the append restarted the age.
        m_now = m_now.addSecs(14 * 60);
        cache().append(key, {post(3)}, 2, false);
        m_now = m_now.addSecs(5 * 60); // 19 min after the store, 5 after the append
        QCOMPARE(ids(cache().read(key)), (QList<qint64> {1, 2, 3}));
        QCOMPARE(cache().page(key), 2);
        QCOMPARE(cache().hasMore(key), false);
    }

    void appendAfterClearDoesNothing()
    {
        const QString key = QStringLiteral("newest");
        cache().store(key, {post(1)}, true);
        cache().clear(key);
        // Page 2 is passed so that the default of 1 read below shows the append recorded nothing.
        cache().append(key, {post(2)}, 2, true);
        QVERIFY(!cache().readAny(key));
        QCOMPARE(cache().page(key), 1);
        QCOMPARE(cache().hasMore(key), true);
    }

    void removeAndReplaceAcrossKeys()
    {
        cache().store(QStringLiteral("newest"), {post(1), post(2), post(3)}, true);
        cache().store(QStringLiteral("popular_q_x_following"), {post(2), post(4)}, true);
        // The spy starts after both stores, so it counts only the removal and the replacement. The
        // removal changes two lists and the replacement one; a signal per key would give 3, not
        // the expected 2.
        QSignalSpy changed(&cache(), &CommunityFeedCache::changed);
        cache().removePost(2);
        QCOMPARE(ids(cache().read(QStringLiteral("newest"))), (QList<qint64> {1, 3}));
        QCOMPARE(ids(cache().read(QStringLiteral("popular_q_x_following"))), (QList<qint64> {4}));

        CommunityPost edited = post(3, QStringLiteral("edited"));
        edited.likeCount = 9;
        cache().replacePost(edited);
        // With post 2 gone the list is 1, 3, so the edited post is expected at index 1, in its old
        // place.
        QCOMPARE(cache().read(QStringLiteral("newest"))->at(1).title, QStringLiteral("edited"));
        QCOMPARE(cache().read(QStringLiteral("newest"))->at(1).likeCount, 9);
        QCOMPARE(changed.count(), 2);
    }

    void viewerChangeClearsEverything()
    {
        cache().setViewer(QStringLiteral("user:1"));
        cache().store(QStringLiteral("newest_following"), {post(1)}, true);
        // Setting the same viewer again must keep the entries; only a different value clears them.
        cache().setViewer(QStringLiteral("user:1"));
        QVERIFY(cache().read(QStringLiteral("newest_following")));
        // Being signed out is a viewer of its own, so both leaving an account and entering one
        // drop what was stored.
        cache().setViewer(QStringLiteral("signed-out"));
        QVERIFY(!cache().readAny(QStringLiteral("newest_following")));
        cache().store(QStringLiteral("newest"), {post(1)}, true);
        cache().setViewer(QStringLiteral("user:2"));
        QVERIFY(!cache().readAny(QStringLiteral("newest")));
    }
};

QTEST_GUILESS_MAIN(TestCommunityFeedCache)
#include "test_community_feed_cache.moc"
