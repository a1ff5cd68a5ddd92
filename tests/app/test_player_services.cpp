// What the composition root hands the player, against real neighbours: the next episode found
// through the catalog on the stand-in service, and rich presence going from browsing to watching
// and back at a fake Discord peer as the player opens, plays, pauses, seeks and closes.

#include "app/app_providers.h"
#include "app/playback/playback_launcher.h"
#include "app/playback/player_controller.h"
#include "app/playback/player_scheduler.h"
#include "app/player_services.h"
#include "app/presence/discord_ipc_transport.h"
#include "app/presence/discord_presence_service.h"
#include "app/presence/discord_rpc_client.h"
#include "tests/playback/fake_player.h"
#include "tests/presence/fake_discord_peer.h"
#include "tests/presence/manual_presence_clock.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using navro::test::FakePlayer;
using navro::test::runTask;
using navro::test::standIn;
using std::chrono::microseconds;

namespace {

// Microseconds per second, so microseconds(60 * s) is one minute of film. The presence timestamps
// further down are in milliseconds instead.
constexpr qint64 s = 1'000'000;

// The seeded episode of `seriesId` with this season and episode number (its id, or 0).
qint64 seededEpisodeId(qint64 seriesId, qint64 season, qint64 number)
{
    QJsonValue body;
    standIn().call("GET", QStringLiteral("/api/content/serie/%1/seasons").arg(seriesId), {}, &body);
    // Stays 0 when no season has the wanted number; the episodes request below is then still sent,
    // with 0 in its path.
    qint64 seasonId = 0;
    // The list is accepted in two shapes: directly as the value of "data", or wrapped one level
    // deeper under "seasons". The episodes answer is read in the same way.
    const QJsonValue seasons = body.toObject().value("data");
    const QJsonArray list
        = seasons.isArray() ? seasons.toArray() : seasons.toObject().value("seasons").toArray();
    for (const QJsonValue &v : list) {
        if (v.toObject().value("season_number").toInteger() == season)
            seasonId = v.toObject().value("id").toInteger();
    }
    standIn().call(
        "GET", QStringLiteral("/api/content/season/%1/episodes").arg(seasonId), {}, &body);
    const QJsonValue episodes = body.toObject().value("data");
    const QJsonArray items
        = episodes.isArray() ? episodes.toArray() : episodes.toObject().value("episodes").toArray();
    for (const QJsonValue &v : items) {
        if (v.toObject().value("episode_number").toInteger() == number)
            return v.toObject().value("id").toInteger();
    }
    // Not found. The caller has to check for this, as 0 would otherwise travel on as an ordinary
    // id.
    return 0;
}

// Builds a launch of one seeded episode. The lookup's id serves as both item and episode id, and
// the number gives the name "Episode N", which the presence tests read back to tell which screen
// the peer is showing.
PlayerLaunchRequest episodeRequest(qint64 seriesId, qint64 season, qint64 number)
{
    PlayerLaunchRequest r;
    r.item.id = seededEpisodeId(seriesId, season, number);
    r.item.title = QStringLiteral("The Frozen Mirror");
    r.item.type = QStringLiteral("tv");
    r.url = standIn().url("/media/video/clip.mp4").toString();
    r.streamType = StreamType::mp4;
    r.isEpisode = true;
    r.seriesId = seriesId;
    r.episodeId = r.item.id;
    r.seasonNumber = season;
    r.episodeNumber = number;
    r.episodeName = QStringLiteral("Episode %1").arg(number);
    r.autoNext = true;
    r.speed = 1.0;
    return r;
}

// A fake Discord client at a private socket and a presence service connected to it, showing the
// default presence.
struct PresencePeer
{
    // The member order matters: destruction runs backwards, so the service goes before the clock
    // and peer it works with, and the directory holding the socket goes last.
    QTemporaryDir dir;
    test::FakeDiscordPeer peer;
    test::ManualPresenceClock clock;
    std::unique_ptr<presence::DiscordPresenceService> service;

    // Must succeed before `service` is used, which is null until then. Returns false if the
    // directory or socket can't be set up, and true only if exactly one activity, the default
    // presence, has reached the peer.
    bool start()
    {
        if (!dir.isValid() || !peer.listen(dir.filePath("discord-ipc-0")))
            return false;
        presence::DiscordPresenceService::Dependencies deps;
        const QString path = dir.path();
        test::ManualPresenceClock *manual = &clock;
        // Takes a copy of the path and a pointer to the member clock, not references to locals, so
        // the factory stays usable after start() has returned.
        deps.clientFactory = [path, manual](const QString &id) {
            // Index 0 gives "<dir>/discord-ipc-0", the very socket the peer listens on. The paths
            // stay inside the private directory, so a Discord client running on the machine is not
            // reached.
            auto *transport = new presence::DiscordIpcTransport([path](int index) {
                return QStringList {path + "/discord-ipc-" + QString::number(index)};
            });
            return new presence::DiscordRpcClient(id, transport, *manual);
        };
        deps.clock = &clock;
        deps.probe = [](QString) -> QCoro::Task<bool> { co_return false; };
        deps.fallbackClientId = QStringLiteral("1000000000000000001");
        deps.configuredClientId = [] { return QStringLiteral("42"); };
        service = std::make_unique<presence::DiscordPresenceService>(deps);
        runTask(service->start()).get();
        runTask(service->showDefaultPresence()).get();
        return peer.activities.size() == 1;
    }
    ~PresencePeer()
    {
        // Null if start() gave up before making the service. Otherwise the shutdown is run to its
        // end here, while peer, clock and socket directory still exist.
        if (service)
            runTask(service->shutdown()).get();
    }
    // Needs at least one received activity, since last() on an empty list is invalid; a successful
    // start() ensures that.
    QString lastDetails() const { return peer.activities.last().value("details").toString(); }
};

} // namespace

// Runs real player controllers on fake engines. The providers are made once and shared by the test
// functions, while the engine factory and player services are process-wide, set by environment()
// and reset by cleanup().
class TestPlayerServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppProviders> m_providers;
    // Not owned, and in order of creation, so last() is the newest engine. A pointer is good only
    // while the unique_ptr handed out by the factory keeps its player alive.
    QList<FakePlayer *> m_players;

    // The product's player environment over the composition root's services; only the engine
    // is a double and the replacement of the screen is recorded.
    PlayerEnvironment environment(
        presence::DiscordPresenceService *presence, QList<PlayerLaunchRequest> *replacements)
    {
        return environment(makePlayerServices(m_providers.get(), presence), replacements);
    }
    // Installs the services and engine factory for the whole process, so a later call replaces
    // those of an earlier one. Call it before the controller creates its engine, or m_players gets
    // no entry for it.
    PlayerEnvironment environment(PlayerServices services, QList<PlayerLaunchRequest> *replacements)
    {
        setPlayerServices(std::move(services));
        PlayerEngine::instance().setFactory([this](const PlayerConfiguration &) {
            auto player = std::make_unique<FakePlayer>();
            // Noted before the return, which moves the pointer out of `player`.
            m_players << player.get();
            return player;
        });
        PlayerEnvironment env = standardPlayerEnvironment(nullptr);
        // Holds only the pointer to the caller's list, which therefore has to outlive the
        // controller; the tests declare the list first for that reason.
        env.replaceWith
            = [replacements](const PlayerLaunchRequest &request) { *replacements << request; };
        env.startDownload = {};
        env.keepDisplayAwake = {};
        return env;
    }

private slots:
    void initTestCase()
    {
        // Called only for its effect: the service is obtained before the providers are created.
        standIn();
        m_providers = AppProviders::createStateHolders();
    }
    void cleanup()
    {
        // Runs once the test function's locals are gone. The services may still refer to them,
        // such as the activity list captured by reference, so they must not stay installed for the
        // next test.
        PlayerEngine::instance().setFactory({});
        setPlayerServices({});
        m_players.clear();
    }

    // Season 1 is expected to end at episode 5: its row wants 0, although the series has a second
    // season.
    void completedEpisodeOpensTheNextOne_data()
    {
        QTest::addColumn<qint64>("series");
        QTest::addColumn<qint64>("season");
        QTest::addColumn<qint64>("episode");
        QTest::addColumn<qint64>("nextEpisode"); // 0: none, the player stays on its episode
        QTest::newRow("first of a season") << qint64(62) << qint64(1) << qint64(1) << qint64(2);
        QTest::newRow("middle of the second season")
            << qint64(62) << qint64(2) << qint64(3) << qint64(4);
        QTest::newRow("last of a season: no jump to the next season")
            << qint64(62) << qint64(1) << qint64(5) << qint64(0);
    }
    void completedEpisodeOpensTheNextOne()
    {
        QFETCH(qint64, series);
        QFETCH(qint64, season);
        QFETCH(qint64, episode);
        QFETCH(qint64, nextEpisode);
        QList<PlayerLaunchRequest> replacements;
        ManualPlayerScheduler clock;
        const PlayerLaunchRequest request = episodeRequest(series, season, episode);
        // Guards the fixture: a missing seeded episode would give id 0, and the failure would then
        // look like one of the player.
        QVERIFY(request.episodeId && *request.episodeId > 0);
        PlayerController controller(request, environment(nullptr, &replacements), &clock);
        runTask(controller.initializePlayer()).get();
        QVERIFY(!controller.hasError);
        FakePlayer *player = m_players.last();
        // Plays out a natural ending: the length is known, playback runs, and the position reaches
        // the full 60 s before completion is reported.
        player->reportDuration(microseconds(60 * s));
        player->reportPlaying(true);
        player->reportPosition(microseconds(60 * s));
        player->reportCompleted(true);
        // Checked without waiting: the flag has to be up as soon as the completion is reported,
        // before any answer from the catalog. The wait below relies on this, as a flag still down
        // would end it at once.
        QVERIFY(controller.loadingNext);
        // Ends on either outcome: a replacement was requested, or the search finished without one
        // and the flag dropped.
        QTRY_VERIFY_WITH_TIMEOUT(!replacements.isEmpty() || !controller.loadingNext, 10000);
        if (nextEpisode == 0) {
            QVERIFY(replacements.isEmpty());
            QVERIFY(!controller.loadingNext);
            QVERIFY(player->calls.contains("pause"));
            return;
        }
        QCOMPARE(replacements.size(), 1);
        const PlayerLaunchRequest next = replacements.first();
        QCOMPARE(next.episodeNumber, std::optional<qint64>(nextEpisode));
        QCOMPARE(next.seasonNumber, std::optional<qint64>(season));
        // The expected id is looked up again directly at the service, independently of how the
        // player found its next episode.
        QCOMPARE(
            next.episodeId, std::optional<qint64>(seededEpisodeId(series, season, nextEpisode)));
        QCOMPARE(next.seriesId, std::optional<qint64>(series));
        QCOMPARE(next.episodeName,
            std::optional<QString>(QStringLiteral("Episode %1").arg(nextEpisode)));
        // The first of the stand-in's sources for that episode: its MP4 in the built-in player.
        QVERIFY(next.streamType == StreamType::mp4);
        QVERIFY2(next.url.endsWith("/media/video/clip.mp4"), qPrintable(next.url));
    }

    void presenceFollowsThePlayer()
    {
        PresencePeer fixture;
        QVERIFY(fixture.start());
        test::FakeDiscordPeer &peer = fixture.peer;
        test::ManualPresenceClock &presenceClock = fixture.clock;
        presence::DiscordPresenceService &service = *fixture.service;
        QCOMPARE(peer.activities.size(), 1);
        QCOMPARE(
            peer.activities.last().value("details").toString(), QString("Browsing the library"));

        // Opening: nothing is watched until the engine says it plays.
        QList<PlayerLaunchRequest> replacements;
        ManualPlayerScheduler clock;
        auto controller = std::make_unique<PlayerController>(
            episodeRequest(62, 1, 2), environment(&service, &replacements), &clock);
        runTask(controller->initializePlayer()).get();
        FakePlayer *player = m_players.last();
        player->reportDuration(microseconds(600 * s));
        QVERIFY(!service.hasWatchSession());
        player->reportPlaying(true);
        QTRY_COMPARE(peer.activities.size(), 2);
        QJsonObject watching = peer.activities.last();
        QCOMPARE(watching.value("type").toInt(), 3);
        QCOMPARE(watching.value("details").toString(), QString("Episode 2"));
        const qint64 start = watching.value("timestamps").toObject().value("start").toInteger();
        // The reported 600 s appear as 600,000 ms between start and end.
        QCOMPARE(watching.value("timestamps").toObject().value("end").toInteger(), start + 600'000);

        // Pausing is passed on; the shown text and times stay as they were.
        presenceClock.advance(5000);
        // The starting point of the seek below: 5 s here plus 60 s ahead makes the target 65 s.
        player->reportPosition(microseconds(5 * s));
        player->reportPlaying(false);
        // Watched on the session, not at the peer, because a pause is not expected to change the
        // activity shown there.
        QTRY_VERIFY(!service.watchSession()->playing);

        // Playing again, then a seek 60 s ahead: the times are anchored anew at the target.
        player->reportPlaying(true);
        QTRY_VERIFY(service.watchSession()->playing);
        // Counted only after the resume has been seen, so that activities already received are not
        // taken for the seek's update.
        const int before = peer.activities.size();
        controller->seekBy(microseconds(60 * s));
        // Playback at 65 s must have begun 65,000 ms before now. The manual clock stands still
        // while the test waits, so this value can be computed once and compared exactly.
        const qint64 anchoredStart = presenceClock.nowMicros() / 1000 - 65'000;
        // A lambda, because QTRY_COMPARE evaluates its expression again on each try and has to
        // read the newest activity.
        auto lastStart = [&peer] {
            return peer.activities.last().value("timestamps").toObject().value("start").toInteger();
        };
        QTRY_COMPARE(lastStart(), anchoredStart);
        QVERIFY(peer.activities.size() > before);
        QCOMPARE(peer.activities.last().value("type").toInt(), 3);

        // Closing: back to the default presence.
        controller.reset();
        QTRY_COMPARE(
            peer.activities.last().value("details").toString(), QString("Browsing the library"));
        QVERIFY(!service.hasWatchSession());
    }

    // The next episode's screen starts before the one it replaces closes: the closing screen
    // leaves its successor's watching presence and activity alone.
    void closingScreenLeavesItsSuccessorsPresence()
    {
        PresencePeer fixture;
        QVERIFY(fixture.start());
        QList<PlayerLaunchRequest> replacements;
        ManualPlayerScheduler clock;
        QStringList activity;
        PlayerServices services = makePlayerServices(m_providers.get(), fixture.service.get());
        // Both activity callbacks are replaced by recorders writing into one list, which shows the
        // order of sets and clears across screens. The episode name tells whose set it was.
        services.setActivity = [&activity](const QJsonObject &a) {
            activity << "set " + a.value("episode_name").toString();
        };
        services.clearActivity = [&activity] { activity << "clear"; };

        // Opens a screen and returns it already playing, with its activity reported. Each gets its
        // own controller and engine but shares services and clock, so two can overlap as they do
        // when episodes change.
        auto screen = [&](qint64 episode) {
            auto c = std::make_unique<PlayerController>(
                episodeRequest(62, 1, episode), environment(services, &replacements), &clock);
            runTask(c->initializePlayer()).get();
            c->reportActivity();
            m_players.last()->reportDuration(microseconds(600 * s));
            m_players.last()->reportPlaying(true);
            return c;
        };
        auto fourth = screen(4);
        QTRY_COMPARE(fixture.lastDetails(), QString("Episode 4"));
        auto fifth = screen(5);
        QTRY_COMPARE(fixture.lastDetails(), QString("Episode 5"));
        fourth.reset();
        // The session is now the fifth screen's, so closing the fourth must not end it. The exact
        // list below also shows that no "clear" was recorded.
        QVERIFY(fixture.service->hasWatchSession());
        QCOMPARE(activity, QStringList({"set Episode 4", "set Episode 5"}));
        // Whatever the closing screen sent the peer is on the local socket by now.
        navro::test::runPendingEvents();
        QCOMPARE(fixture.lastDetails(), QString("Episode 5"));
        // With no successor, this close does restore the default presence and clear the activity.
        fifth.reset();
        QTRY_COMPARE(fixture.lastDetails(), QString("Browsing the library"));
        QCOMPARE(activity.last(), QString("clear"));

        // A screen that closes before its successor reported anything still clears its own.
        auto sixth = screen(4);
        QTRY_COMPARE(fixture.lastDetails(), QString("Episode 4"));
        sixth.reset();
        QTRY_COMPARE(fixture.lastDetails(), QString("Browsing the library"));
        // The last entry was already "clear" before this screen opened, but its own "set Episode
        // 4" came after that, so this has to be a new one.
        QCOMPARE(activity.last(), QString("clear"));
    }
};

// Provides the application object and event loop that the waiting checks need for socket and
// network traffic to proceed.
QTEST_MAIN(TestPlayerServices)
#include "test_player_services.moc"
