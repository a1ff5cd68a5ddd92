// Playback settings: load, setters, the session store and the resume rule of launch requests, the
// episode item; the progress body; the tile texts of the source picker.
#include "app/core/config/app_env.h"
#include "app/platform/preferences.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/stream_source_tile.h"
#include "app/playback/watch_history_service.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using std::chrono::microseconds;

// Qt Test runs the private slots in the order they are declared. A slot with a partner ending in
// _data runs once per row of that partner's table, and QFETCH reads the row's columns by name and
// type, so both must match. The service is a singleton shared by the tests, which is why those
// that depend on its state start with fresh().
class TestPlaybackRules : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed first, while the directory holding its file still
    // exists.
    std::unique_ptr<platform::Preferences> m_store;

    // Gives a test a new service and a new, empty store. With `load` false the service has not
    // seen the store yet, so the test can first write values into m_store. The returned reference
    // is good until the next reset.
    PlaybackSettingsService &fresh(bool load)
    {
        // The reset comes before m_store is replaced, because the old service was given a plain
        // pointer to the store that the assignment destroys.
        PlaybackSettingsService::resetForTests();
        // A random file name keeps values written by an earlier test from being read here.
        m_store
            = platform::Preferences::open(m_dir.filePath(QUuid::createUuid().toString() + ".json"));
        if (load)
            PlaybackSettingsService::instance().load(m_store.get());
        return PlaybackSettingsService::instance();
    }

private slots:
    void anEmptyStoreLoadsTheDefaults()
    {
        PlaybackSettingsService &settings = fresh(true);
        QVERIFY(settings.isLoaded());
        QVERIFY(settings.resume());
        QVERIFY(settings.autoNext());
        QCOMPARE(settings.speed(), 1.0);
        QVERIFY(!settings.savedContentId());
    }

    void settersWriteOnlyChanges()
    {
        PlaybackSettingsService &settings = fresh(true);
        QSignalSpy changed(&settings, &ui::ChangeNotifier::changed);
        // 1.0 and true are already the values in force, so neither a signal nor a stored key may
        // follow. Writing the defaults would make the store look as if the user had chosen them.
        settings.setSpeed(1.0);
        settings.setResume(true);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!m_store->contains("playback.speed"));
        settings.setSpeed(1.5);
        settings.setAutoNext(false);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(m_store->getDouble("playback.speed"), std::optional<double>(1.5));
        QCOMPARE(m_store->getBool("playback.auto_next"), std::optional<bool>(false));
    }

    void theSessionIsStoredInWholeMilliseconds()
    {
        PlaybackSettingsService &settings = fresh(true);
        QSignalSpy changed(&settings, &ui::ChangeNotifier::changed);
        // 65'432'999 µs is cut, not rounded, to 65'432 ms. Saving a session also stays silent: no
        // changed signal is expected.
        settings.saveSession(42, microseconds(65'432'999));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_store->getInt("playback.saved_position_ms"), std::optional<qint64>(65'432));
        const QString file = m_store->filePath();
        // A new service reading the same file through a second store shows that the session
        // reached the disk. The position comes back as 65'432'000 µs, without the 999 µs lost in
        // storage.
        PlaybackSettingsService::resetForTests();
        auto reopened = platform::Preferences::open(file);
        PlaybackSettingsService::instance().load(reopened.get());
        QCOMPARE(PlaybackSettingsService::instance().savedPosition(), microseconds(65'432'000));
        QCOMPARE(PlaybackSettingsService::instance().savedContentId(), std::optional<qint64>(42));
    }

    // The launched item has id 7. A saved position is used from 5 s upwards, and only if the
    // settings are loaded, resume is on and the saved id matches; otherwise the start is 0.
    void launchRequestResumeRule_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("resume");
        QTest::addColumn<qint64>("savedId");
        QTest::addColumn<qint64>("savedUs");
        QTest::addColumn<qint64>("startUs");
        QTest::addColumn<bool>("autoNext");
        QTest::addColumn<double>("speed");
        QTest::newRow("5 s resumes")
            << true << true << qint64(7) << qint64(5'000'000) << qint64(5'000'000) << true << 1.25;
        // Stored as 4'999 ms, this comes back as 4'999'000 µs, still under the limit.
        QTest::newRow("under 5 s")
            << true << true << qint64(7) << qint64(4'999'999) << qint64(0) << true << 1.25;
        QTest::newRow("resume off")
            << true << false << qint64(7) << qint64(9'000'000) << qint64(0) << true << 1.25;
        QTest::newRow("another item")
            << true << true << qint64(8) << qint64(9'000'000) << qint64(0) << true << 1.25;
        // Without a load, the request falls back to no auto-next and speed 1.0, although the store
        // holds 1.25.
        QTest::newRow("not loaded")
            << false << true << qint64(7) << qint64(9'000'000) << qint64(0) << false << 1.0;
    }

    void launchRequestResumeRule()
    {
        QFETCH(bool, loaded);
        QFETCH(bool, resume);
        QFETCH(qint64, savedId);
        QFETCH(qint64, savedUs);
        QFETCH(qint64, startUs);
        QFETCH(bool, autoNext);
        QFETCH(double, speed);
        PlaybackSettingsService &settings = fresh(false);
        // These go straight into the store, past the setters, so only load() can bring them into
        // the service. The auto-next key is left out, so loaded rows get its default, true.
        m_store->setInt("playback.saved_content_id", savedId);
        m_store->setInt("playback.saved_position_ms", savedUs / 1000);
        m_store->setBool("playback.resume", resume);
        m_store->setDouble("playback.speed", 1.25);
        if (loaded)
            settings.load(m_store.get());
        else
            settings.saveSession(savedId, microseconds(savedUs));
        ContentItem item;
        item.id = 7;
        item.title = "Film";
        // The episode's own id is 7 as well, the same as the item's, so the saved id 8 of "another
        // item" matches neither.
        const PlayerLaunchRequest request = settings.buildLaunchRequest(
            item, StreamType::mp4, "https://x/v.mp4", {true, 5, 7, 1, 2, "Two"});
        QCOMPARE(request.startPosition, microseconds(startUs));
        QCOMPARE(request.autoNext, autoNext);
        QCOMPARE(request.speed, speed);
        QCOMPARE(request.url, "https://x/v.mp4");
        QCOMPARE(request.episodeName, std::optional<QString>("Two"));
        QVERIFY(request.isEpisode);
    }

    void episodeItem()
    {
        ContentItem series;
        series.id = 5;
        series.title = "Series";
        series.overview = "Series overview";
        Episode withStill;
        withStill.id = 78;
        withStill.stillPath = "/still.jpg";
        // An empty overview counts as missing, so the series' text is expected in its place.
        withStill.overview = "";
        const ContentItem a = PlaybackSettingsService::episodeContentItem(series, withStill);
        QCOMPARE(a.id, 78);
        QCOMPARE(a.title, "Series");
        QCOMPARE(a.type, "episode");
        QCOMPARE(a.overview, "Series overview");
        QCOMPARE(a.image, "/still.jpg");
        QCOMPARE(a.cover, std::optional<QString>(AppEnv::serverRootUrl() + "/still.jpg"));
        Episode bare;
        bare.id = 79;
        bare.overview = "Own";
        const ContentItem b = PlaybackSettingsService::episodeContentItem(series, bare);
        // With no still path the image is an empty string, while the cover has no value at all.
        QCOMPARE(b.image, QString());
        QVERIFY(!b.cover);
        QCOMPARE(b.overview, "Own");
    }

    // The next episode's cover follows the series page's rule for stills.
    void episodeItemCover_data()
    {
        QTest::addColumn<std::optional<QString>>("stillPath");
        QTest::addColumn<std::optional<QString>>("cover");
        // A relative path gets the server's root in front; an absolute http or https address is
        // kept as it is. An empty path gives no cover, just like a missing one.
        QTest::newRow("relative") << std::optional<QString>("/still.jpg")
                                  << std::optional<QString>(AppEnv::serverRootUrl() + "/still.jpg");
        QTest::newRow("absolute https")
            << std::optional<QString>("https://cdn.navro.test/e/still.jpg")
            << std::optional<QString>("https://cdn.navro.test/e/still.jpg");
        QTest::newRow("absolute http") << std::optional<QString>("http://cdn.navro.test/s.jpg")
                                       << std::optional<QString>("http://cdn.navro.test/s.jpg");
        QTest::newRow("empty") << std::optional<QString>("") << std::optional<QString>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<QString>();
    }

    void episodeItemCover()
    {
        QFETCH(std::optional<QString>, stillPath);
        QFETCH(std::optional<QString>, cover);
        ContentItem series;
        series.id = 5;
        series.title = "Series";
        Episode episode;
        episode.id = 80;
        episode.stillPath = stillPath;
        const ContentItem item = PlaybackSettingsService::episodeContentItem(series, episode);
        QCOMPARE(item.cover, cover);
        // The image keeps the path as given, without the server's root; only the cover is
        // resolved.
        QCOMPARE(item.image, stillPath.value_or(QString()));
        // The series page's tiles read the same rule.
        QCOMPARE(episodeStillUrl(stillPath), cover.value_or(QString()));
    }

    // Progress is a percentage: 100 of 200 gives 50.0. A position past the end is held at 100.0,
    // and a duration of 0 gives 0.0 instead of a division by zero.
    void progressBody_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<bool>("episode");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("film") << qint64(200) << qint64(100) << false
                              << QByteArray(R"({"content_id":7,"progress":50.0})");
        QTest::newRow("episode")
            << qint64(3600) << qint64(123) << true
            << QByteArray(R"({"content_id":7,"progress":3.4166666666666665,"episode_id":9})");
        QTest::newRow("beyond") << qint64(100) << qint64(150) << false
                                << QByteArray(R"({"content_id":7,"progress":100.0})");
        QTest::newRow("no duration") << qint64(0) << qint64(150) << false
                                     << QByteArray(R"({"content_id":7,"progress":0.0})");
    }

    void progressBody()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, position);
        QFETCH(bool, episode);
        QFETCH(QByteArray, body);
        // The body is compared byte for byte, so key order and the ".0" on whole numbers count.
        // Without an episode id the key is left out, not sent as null.
        QCOMPARE(WatchHistoryService::progressBody(
                     7, episode ? std::optional<qint64>(9) : std::nullopt, duration, position),
            body);
    }

    void tileTexts_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("quality");
        QTest::newRow("server and quality") << "Alpha_1080p" << 0 << "Alpha"
                                            << "Alpha_1080p"
                                            << "1080p";
        // A blank name is replaced by the row's number counted from one: index 2 becomes "Player
        // 3".
        QTest::newRow("blank third row") << "  " << 2 << "Player 3"
                                         << "Player 3"
                                         << "";
        QTest::newRow("default name") << "Stream" << 0 << "Stream"
                                      << "Stream"
                                      << "";
        // With two qualities in the name the higher one, 1080p, is reported. There is no
        // underscore, so the title stays whole.
        QTest::newRow("both qualities") << "X 720p 1080p" << 0 << "X 720p 1080p"
                                        << "X 720p 1080p"
                                        << "1080p";
        // The title is still cut at the underscore, but a capital P is not recognised as a
        // quality.
        QTest::newRow("capitals") << "Y_1080P" << 0 << "Y"
                                  << "Y_1080P"
                                  << "";
        // Cutting at this underscore would leave an empty title, so the full name is kept.
        QTest::newRow("leading underscore") << "_720p" << 0 << "_720p"
                                            << "_720p"
                                            << "720p";
    }

    void tileTexts()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(QString, quality);
        using playback::StreamSourceTile;
        QCOMPARE(StreamSourceTile::title(buttonName, index), title);
        QCOMPARE(StreamSourceTile::displayLabel(buttonName, index), label);
        // An absent quality is turned into an empty string, which is what "" in the table stands
        // for.
        QCOMPARE(StreamSourceTile::quality(buttonName, index).value_or(QString()), quality);
    }
};

QTEST_MAIN(TestPlaybackRules)
#include "test_playback_rules.moc"
