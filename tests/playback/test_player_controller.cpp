// The player screen's rules against a recording engine and a manual clock: the opening steps by
// kind, resume, stall recovery, automatic subtitles, auto-hide, progress uploads, the next episode
// (the successor's player and download survive the old screen's closing), the session saved at
// close, keys and the subtitle and speed choices.
#include "app/platform/preferences.h"
#include "app/playback/playback_settings_service.h"
#include "app/playback/player_controller.h"
#include "tests/playback/fake_player.h"
#include "tests/support/run_task.h"

#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using std::chrono::microseconds;
using test::FakePlayer;

namespace {

// Microseconds per second, the unit positions and durations are built from: 65 * s is 65'000'000,
// the number the player's "seek 65000000" shows.
constexpr qint64 s = 1'000'000;

// What the environment's callbacks write down and the answers they give. They hold its address, so
// a test declares its Recorder before its controllers: locals are destroyed in reverse order, and
// closing a controller can still report here.
struct Recorder
{
    QStringList events;
    // Not owned: each player leaves the factory in a unique_ptr, and these pointers serve only to
    // drive it and read its calls while it lives.
    QList<FakePlayer *> players;
    QList<quint64> cancelled;
    QList<PlayerLaunchRequest> replacements;
    QList<QPair<qint64, qint64>> uploads; // (duration, position)
    // The answer each upload gets. The upload is recorded either way, so refused ones count too.
    bool acceptUploads = true;
    QList<QJsonObject> episodes;
    QList<QJsonObject> sources;
    QStringList toasts;
    // Copied into a player when the factory makes it, as failOpen is, so both have to be set
    // before the screen opens.
    bool playingOnOpen = false;
    bool failOpen = false;
    QStringList watching; // "playing|paused <position s>"
};

// A free coroutine rather than a coroutine lambda: parameters are copied into the coroutine's
// frame, while a lambda's captures stay in the closure object and are lost if that goes before the
// task ends. The two functions below follow the same rule.
QCoro::Task<bool> recordUpload(Recorder *r, qint64, std::optional<qint64>, qint64 d, qint64 p)
{
    r->uploads.append({d, p});
    co_return r->acceptUploads;
}

QCoro::Task<QList<QJsonObject>> giveEpisodes(Recorder *r)
{
    co_return r->episodes;
}

QCoro::Task<QList<QJsonObject>> giveSources(Recorder *r)
{
    co_return r->sources;
}

// Builds callbacks that write to r, and also replaces the factory of the process-wide engine. A
// second call therefore sends every player created from then on to the newer Recorder, and a test
// that wants a factory of its own must set it after this call.
PlayerEnvironment environment(Recorder *r, PlaybackSettingsService *settings)
{
    PlayerEngine::instance().setFactory([r](const PlayerConfiguration &) {
        auto player = std::make_unique<FakePlayer>();
        player->playingOnOpen = r->playingOnOpen;
        player->failOpen = r->failOpen;
        // Taken before the return statement moves ownership out of this function.
        r->players.append(player.get());
        return player;
    });
    PlayerEnvironment env;
    env.createPlayer = [] { return PlayerEngine::instance().create(); };
    env.disposePlayer = [r](quint64 token) {
        r->events << "dispose " + QString::number(token);
        // Waits for the engine's dispose task, so a test can look at the engine's current player
        // straight after closing a screen.
        test::runTask(PlayerEngine::instance().dispose(token)).get();
    };
    env.startDownload = [r](const QString &url, const QString &name) {
        r->events << "download " + url + " " + name;
        // The size is read after the append, so a first event that is a download gives token 101.
        // As long as the list only grows, a later download gets a different token.
        return quint64(100 + r->events.size());
    };
    env.cancelDownload = [r](quint64 token) { r->cancelled << token; };
    env.reportProgress = [r](qint64 id, std::optional<qint64> e, qint64 d, qint64 p) {
        return recordUpload(r, id, e, d, p);
    };
    env.fetchSeasonEpisodes = [r](qint64, qint64) { return giveEpisodes(r); };
    env.fetchStreamingSources = [r](qint64, qint64) { return giveSources(r); };
    env.replaceWith = [r](const PlayerLaunchRequest &request) { r->replacements << request; };
    env.close = [r] { r->events << "close"; };
    env.setActivity
        = [r](const QJsonObject &a) { r->events << "activity " + a.value("name").toString(); };
    env.clearActivity = [r] { r->events << "clear activity"; };
    env.setWatching = [r](const PresenceContent &, microseconds, bool playing, microseconds at) {
        // Integer division drops the fraction, so the entries carry whole seconds: 10'000'000
        // becomes "playing 10".
        r->watching << QString("%1 %2").arg(playing ? "playing" : "paused").arg(at.count() / s);
    };
    env.setFullScreen = [r](bool on) {
        // The bool is written as 1 or 0, which gives "fullscreen 0" on leaving.
        r->events << QString("fullscreen %1").arg(on);
        return true;
    };
    env.setAlwaysOnTop = [r](bool on) {
        r->events << QString("on top %1").arg(on);
        return true;
    };
    env.showToast
        = [r](ui::NotificationType, const QString &message, std::optional<QString> title, int ms) {
              // Gives "title: message milliseconds", as in "Subtitles: Subtitles disabled 2000".
              // Without a title the text begins with the colon.
              r->toasts << title.value_or("") + ": " + message + " " + QString::number(ms);
          };
    env.settings = settings;
    return env;
}

// Episode 3 of season 1, with auto-next on. The item and the episode share id 77, which is also
// the id the saved session is checked against.
PlayerLaunchRequest mp4Request(microseconds start = microseconds(0))
{
    PlayerLaunchRequest request;
    request.item.id = 77;
    // The colon is deliberate test data: the download's name must come out as "A_ B_E3.mp4".
    request.item.title = "A: B";
    request.item.type = "episode";
    request.url = "https://stream.navro.test/clip.mp4";
    request.streamType = StreamType::mp4;
    request.isEpisode = true;
    request.seriesId = 5;
    request.episodeId = 77;
    request.seasonNumber = 1;
    request.episodeNumber = 3;
    request.episodeName = "Third";
    request.startPosition = start;
    request.autoNext = true;
    // Not the normal speed, so that opening has to show a "rate 1.5" call.
    request.speed = 1.5;
    return request;
}

} // namespace

// Qt Test calls init() before each test function and before each row of a data-driven one. The
// tests declare the Recorder and the clock ahead of the controllers that use them, and time moves
// for a controller's timers only through clock.advance(), in milliseconds.
class TestPlayerController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The settings service is loaded with a raw pointer to this store, so the store has to stay
    // until the service is reset.
    std::unique_ptr<platform::Preferences> m_store;

    // The settings every controller of the running test uses, loaded fresh by init(): replacing
    // them while a controller lives would leave it saving its session into a deleted service.
    static PlaybackSettingsService &loadedSettings() { return PlaybackSettingsService::instance(); }

    // An opened mp4 screen over a FakePlayer.
    std::unique_ptr<PlayerController> opened(
        Recorder &r, ManualPlayerScheduler &clock, PlayerLaunchRequest request = mp4Request())
    {
        auto c = std::make_unique<PlayerController>(
            request, environment(&r, &loadedSettings()), &clock);
        // Runs the opening to its end, so the caller gets a screen whose timers are already set.
        // The clock has not moved yet: the first advance(3000) counts from here.
        test::runTask(c->initializePlayer()).get();
        return c;
    }

private slots:
    void init()
    {
        // Comes before the assignment to m_store, which destroys the previous store: the service
        // loaded from it must be gone first.
        PlaybackSettingsService::resetForTests();
        // A new file name for each run keeps a session saved by one row from being read by the
        // next.
        m_store
            = platform::Preferences::open(m_dir.filePath(QUuid::createUuid().toString() + ".json"));
        PlaybackSettingsService::instance().load(m_store.get());
    }

    // "Open in browser": web addresses go to the system; a failure or any other address gives
    // the error toast with the default title.
    void openInBrowser_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QStringList>("handed");
        QTest::addColumn<QStringList>("toasts");
        // In the Recorder's toast format: title "Error", the message, then 4000 ms.
        const QStringList failed {"Error: Could not open your browser. 4000"};
        QTest::newRow("opened") << "https://stream.navro.test/clip.mp4" << true
                                << QStringList {"https://stream.navro.test/clip.mp4"}
                                << QStringList();
        QTest::newRow("browser failed")
            << "https://stream.navro.test/clip.mp4" << false
            << QStringList {"https://stream.navro.test/clip.mp4"} << failed;
        // The browser would accept, yet the toast is expected, because the address must be turned
        // down before it is handed over.
        QTest::newRow("not a web address")
            << "file:///etc/passwd" << true << QStringList() << failed;
    }

    void openInBrowser()
    {
        QFETCH(QString, url);
        QFETCH(bool, opens);
        QFETCH(QStringList, handed);
        QFETCH(QStringList, toasts);
        Recorder r;
        PlayerLaunchRequest request = mp4Request();
        request.url = url;
        PlayerEnvironment env = environment(&r, &loadedSettings());
        QStringList given;
        // This lambda is itself a coroutine, so its captures live in the closure. The wait on
        // openInBrowser() below ends the task while env and given still exist. It is set before
        // the controller is built, since the controller receives env in its constructor.
        env.openUrl = [&given, opens](QUrl address) -> QCoro::Task<bool> {
            given << address.toString();
            co_return opens;
        };
        ManualPlayerScheduler clock;
        // The player is never initialized here; opening the browser must work without it.
        PlayerController controller(request, env, &clock);
        test::runTask(controller.openInBrowser()).get();
        QCOMPARE(given, handed);
        QCOMPARE(r.toasts, toasts);
    }

    void opensAnMp4SourceInOrder()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        QVERIFY(c->initialized);
        QVERIFY(!c->hasError);
        QCOMPARE(r.players.size(), 1);
        const QStringList calls = r.players.first()->calls;
        QCOMPARE(calls.first(), "property cache=yes");
        // Entries 0 to 10 are the engine set-up, of which only the first is pinned. From index 11
        // the order is exact: tracks are chosen before the open, and the speed is set before play.
        // Adding or removing a set-up call shifts this index.
        QCOMPARE(calls.mid(11),
            (QStringList {"vid auto", "aid auto", "open https://stream.navro.test/clip.mp4",
                "playlist none", "rate 1.5", "play"}));
        // Compares the whole list, so the opening may record no other event. The name joins the
        // title with its colon replaced, the episode number and the extension.
        QCOMPARE(r.events, QStringList {"download https://stream.navro.test/clip.mp4 A_ B_E3.mp4"});
        QVERIFY(c->progressTimerActive());
        QVERIFY(c->controlsVisible);
        clock.advance(3000); // the one-shot hide after opening
        QVERIFY(!c->controlsVisible);
    }

    void openingFailuresAndOtherKinds()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        PlayerEngine::instance().setFactory({});
        auto env = environment(&r, &loadedSettings());
        // Has to follow environment(), which installs a factory of its own. It stays in force for
        // the download and embed screens below, so if either opened a player it would end with the
        // loading error instead of the result checked there.
        PlayerEngine::instance().setFactory([](const PlayerConfiguration &) {
            auto p = std::make_unique<FakePlayer>();
            p->failOpen = true;
            return p;
        });
        PlayerController failing(mp4Request(), env, &clock);
        test::runTask(failing.initializePlayer()).get();
        QVERIFY(failing.hasError);
        QCOMPARE(failing.errorMessage,
            QString("Failed to initialize player: the stream could not be played: loading failed"));

        PlayerLaunchRequest download = mp4Request();
        download.streamType = StreamType::download;
        PlayerController d(download, env, &clock);
        test::runTask(d.initializePlayer()).get();
        QCOMPARE(d.errorMessage, QString("This source is a direct download."));
        // Retrying cannot turn a direct download into a playable source, so the error must still
        // be there.
        d.retry();
        QVERIFY(d.hasError);

        PlayerLaunchRequest embed = mp4Request();
        embed.streamType = StreamType::embed;
        PlayerController e(embed, env, &clock);
        test::runTask(e.initializePlayer()).get();
        // An embed source counts as initialized although no engine player exists for it, so code
        // that follows a successful opening has to cope with a null player().
        QVERIFY(e.initialized && !e.hasError && !e.player());
        // Only Escape acts on an embed source.
        QVERIFY(!e.handleKey(PlayerController::Key::Space, false, false));
        QVERIFY(e.handleKey(PlayerController::Key::Escape, false, false));
        QCOMPARE(r.events.last(), "close");
    }

    void resumesOnceWhenTheDurationIsKnown()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock, mp4Request(microseconds(65 * s)));
        FakePlayer *p = r.players.last();
        // Drops the opening calls, so the lists below hold only what the duration reports cause.
        p->calls.clear();
        // The start of 65 s lies within 120 s, so the first duration triggers the seek. The
        // controller's position moves to 65 s without waiting for the engine to report it.
        p->reportDuration(microseconds(120 * s));
        QCOMPARE(p->calls, QStringList {"seek 65000000"});
        QCOMPARE(c->position, microseconds(65 * s));
        // A corrected duration must not seek again, or it would throw the viewer back to the start
        // position.
        p->reportDuration(microseconds(121 * s));
        QCOMPARE(p->calls, QStringList {"seek 65000000"});

        Recorder r2;
        auto beyond = opened(r2, clock, mp4Request(microseconds(300 * s)));
        r2.players.last()->calls.clear();
        // A start of 300 s lies past the 240 s end, so no seek is sent. The later 400 s would fit
        // it, but the resume is decided once, on the first known duration.
        r2.players.last()->reportDuration(microseconds(240 * s));
        r2.players.last()->reportDuration(microseconds(400 * s));
        QVERIFY(r2.players.last()->calls.isEmpty());
    }

    // Presence hears of playing from the engine's playing events; an engine that already plays
    // when the screen starts listening sends none, and the opening tells presence itself.
    void watchingIsReportedWhetherOrNotTheEngineSendsAPlayingEvent_data()
    {
        QTest::addColumn<bool>("playingOnOpen");
        // Compared as a whole list right after opening: one entry when the engine already plays,
        // none while its playing event is still to come.
        QTest::addColumn<QStringList>("afterOpening");
        QTest::newRow("already playing") << true << QStringList {"playing 0"};
        QTest::newRow("starts on play") << false << QStringList {};
    }
    void watchingIsReportedWhetherOrNotTheEngineSendsAPlayingEvent()
    {
        QFETCH(bool, playingOnOpen);
        QFETCH(QStringList, afterOpening);
        Recorder r;
        r.playingOnOpen = playingOnOpen;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        QCOMPARE(r.watching, afterOpening);
        r.players.last()->reportPlaying(true);
        // Only the last entry is checked, as the row that already reported playing has an earlier
        // one.
        QCOMPARE(r.watching.last(), QString("playing 0"));
        // From 0 the target is 10 s, and presence must hear of it without the test reporting a new
        // position.
        c->seekBy(microseconds(10 * s));
        QCOMPARE(r.watching.last(), QString("playing 10"));
    }

    void stallChecksReseekAtMostOncePer30s()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        FakePlayer *p = r.players.last();
        p->reportPlaying(true);
        // The position the recovery must seek to: 42 s gives "seek 42000000".
        p->reportPosition(microseconds(42 * s));
        p->calls.clear();
        // Keeps only the calls containing "seek", so other engine calls do not disturb the counts.
        const auto seeks = [p] { return p->calls.filter("seek"); };
        p->reportBuffering(true);
        // One millisecond short of the 12'000 ms check. The next advance(1) reaches it and brings
        // the first seek.
        clock.advance(11'999);
        QVERIFY(seeks().isEmpty());
        clock.advance(1);
        QCOMPARE(seeks(), QStringList {"seek 42000000"});
        // Now 30'000 ms after the first seek, while buffering goes on: exactly one more is allowed
        // in that span.
        clock.advance(30'000);
        QCOMPARE(seeks().size(), 2);
        // The end of buffering stops the timer, so another minute leaves the count at 2.
        p->reportBuffering(false);
        QVERIFY(!c->stallTimerActive());
        clock.advance(60'000);
        QCOMPARE(seeks().size(), 2);
        // Not playing: the check stops without re-arming.
        p->reportBuffering(true);
        p->reportPlaying(false);
        clock.advance(12'000);
        QVERIFY(!c->stallTimerActive());
    }

    void subtitleDefaultsChooseSinhalaOnlyWithText_data()
    {
        // Whether a subtitle line arrives after the switch to the automatic track; "refused" makes
        // the engine reject that switch.
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("label");
        QTest::newRow("a line shown") << true << false << "Sinhala";
        QTest::newRow("no line") << false << false << "Off";
        // A failed switch: ready at once (no "Loading..." for 1.5 s more), the choice unchanged.
        QTest::newRow("switch refused") << true << true << "Off";
    }

    void subtitleDefaultsChooseSinhalaOnlyWithText()
    {
        QFETCH(bool, text);
        QFETCH(bool, refused);
        QFETCH(QString, label);
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        FakePlayer *p = r.players.last();
        p->refuseSubtitleSwitch = refused;
        QCOMPARE(c->subtitleLabel(), "Loading...");
        // The automatic choice waits 2000 ms after opening: nothing at 1999, "sid auto" one
        // millisecond later.
        clock.advance(1999);
        QVERIFY(!p->calls.contains("sid auto"));
        clock.advance(1);
        QVERIFY(p->calls.contains("sid auto"));
        // An accepted switch still has to wait for text, so it is not ready yet. A refused one has
        // nothing to wait for and is ready at once.
        QCOMPARE(c->subtitlesReady, refused);
        if (text)
            p->reportSubtitle({"line"});
        // The wait for text lasts 1500 ms, and its end settles the label whether or not a line
        // came.
        clock.advance(1500);
        QVERIFY(c->subtitlesReady);
        QCOMPARE(c->subtitleLabel(), label);
    }

    void controlsHideOnlyWhilePlaying()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        FakePlayer *p = r.players.last();
        // Uses up the one-shot hide set by the opening, so what follows depends only on
        // showControls() and the playing state.
        clock.advance(3000);
        QVERIFY(!c->controlsVisible);
        c->showControls();
        // Pausing right after the controls are shown must hold them there, even 10 s later, far
        // beyond the 3000 ms delay.
        p->reportPlaying(false);
        clock.advance(10'000);
        QVERIFY(c->controlsVisible);
        // Playing again starts a full 3000 ms delay, with no credit for the time spent paused:
        // still visible at 2999, hidden at 3000.
        p->reportPlaying(true);
        clock.advance(2999);
        QVERIFY(c->controlsVisible);
        clock.advance(1);
        QVERIFY(!c->controlsVisible);
    }

    void progressUploadsEvery10sWithTheirRules()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        FakePlayer *p = r.players.last();
        p->reportDuration(microseconds(3600 * s));
        // 2.9 s is just under the 3 s from which progress counts, so the first tick sends nothing.
        p->reportPosition(microseconds(2'900'000));
        clock.advance(10'000);
        QVERIFY(r.uploads.isEmpty());
        p->reportPosition(microseconds(3 * s));
        clock.advance(10'000);
        // The same 3 s position that was too early by 0.1 s before is now sent, in whole seconds:
        // duration 3600, position 3.
        QCOMPARE(r.uploads, (QList<QPair<qint64, qint64>> {{3600, 3}}));
        r.acceptUploads = false;
        p->reportPosition(microseconds(123 * s));
        // Two ticks at an unchanged 123 s both upload, which takes the count from 1 to 3.
        clock.advance(10'000);
        clock.advance(10'000);
        QCOMPARE(r.uploads.size(), 3); // refused answers do not hold the next tick back
        c->dispose();
        QCOMPARE(r.uploads.size(), 4); // the final upload
        // Closing must also stop the timer: a minute later there is still only the final upload.
        clock.advance(60'000);
        QCOMPARE(r.uploads.size(), 4);
    }

    // The old screen's closing after auto-next leaves the successor's player and download alone.
    void autoNextKeepsTheSuccessorsPlayerAndDownload()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto old = opened(r, clock);
        // Holds the running episode 3 and its follower 4, so the lookup has to step from id 77 to
        // 78.
        r.episodes = {QJsonObject {{"id", 77}, {"episode_number", 3}, {"season_number", 1},
                          {"name", "Third"}},
            QJsonObject {
                {"id", 78}, {"episode_number", 4}, {"season_number", 1}, {"name", "Fourth"}}};
        r.sources = {QJsonObject {{"source_url", "https://stream.navro.test/next.mp4"},
            {"source_type", "mp4"}, {"button_name", "Alpha_1080p"}}};
        // Read before the episode ends, to tell the old screen's download from the successor's
        // afterwards.
        const quint64 oldDownload = old->downloadToken();
        r.players.last()->reportCompleted(true);
        // The episode and source lookups are coroutines, so this keeps the event loop running
        // until the replacement request arrives.
        QTRY_COMPARE(r.replacements.size(), 1);
        const PlayerLaunchRequest next = r.replacements.first();
        QCOMPARE(next.item.id, 78);
        QCOMPARE(next.episodeId, std::optional<qint64>(78));
        QCOMPARE(next.episodeNumber, std::optional<qint64>(4));
        QCOMPARE(next.item.type, "episode");
        QCOMPARE(next.url, "https://stream.navro.test/next.mp4");

        // Opened before the old screen is disposed, which is the order under test. It shares the
        // Recorder, so the events and cancellations of both screens end up in one place.
        auto successor = std::make_unique<PlayerController>(
            next, environment(&r, &PlaybackSettingsService::instance()), &clock);
        test::runTask(successor->initializePlayer()).get();
        Player *successorPlayer = successor->player();
        old->dispose();
        // The old screen disposes by its own token, and that must not remove the player that has
        // since taken its place in the engine.
        QCOMPARE(PlayerEngine::instance().player(), successorPlayer);
        // Exactly one cancellation, and it carries the old token.
        QCOMPARE(r.cancelled, QList<quint64> {oldDownload});
        QVERIFY(successor->downloadToken() != oldDownload);
        // With the successor closed too, nothing holds the engine's player any more, so it must be
        // empty.
        successor->dispose();
        QVERIFY(!PlayerEngine::instance().player());
    }

    void noNextEpisodeLeavesTheVideoPaused()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        // Only the running episode is listed, so the search for a next one comes back with
        // nothing.
        r.episodes = {QJsonObject {{"id", 77}, {"episode_number", 3}, {"season_number", 1}}};
        r.players.last()->reportCompleted(true);
        QTRY_VERIFY(!c->loadingNext);
        QVERIFY(r.replacements.isEmpty());
        QVERIFY(r.players.last()->calls.contains("pause"));
    }

    // The session saved at close: position 0 near either end, the position otherwise; nothing at
    // all (the saved point of an earlier session stays) when nothing played.
    void saveSessionRule_data()
    {
        QTest::addColumn<qint64>("position"); // reported by the engine; -1: no report
        QTest::addColumn<qint64>("duration");
        // Cast to StreamType by the test: the rows below use 1 for embed and 2 for download.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("failOpen");
        // 9'000 is the session stored before the screen opens, so it stands for "nothing was
        // written", as opposed to a written 0.
        QTest::addColumn<qint64>("savedMs");
        QTest::newRow("4 s in") << 4 * s << 2400 * s << 0 << false << qint64(0);
        // 2400 - 2371 leaves 29 s, which counts as finished and saves 0. The next row leaves 31 s
        // and keeps 2369 s, or 2'369'000 ms.
        QTest::newRow("d - 29 s") << 2371 * s << 2400 * s << 0 << false << qint64(0);
        QTest::newRow("d - 31 s") << 2369 * s << 2400 * s << 0 << false << qint64(2'369'000);
        // With the duration unknown the distance to the end cannot be judged, so the 50 s are
        // saved as they are.
        QTest::newRow("no duration") << 50 * s << qint64(0) << 0 << false << qint64(50'000);
        QTest::newRow("embed keeps the saved point")
            << qint64(-1) << qint64(0) << 1 << false << qint64(9'000);
        QTest::newRow("download keeps the saved point")
            << qint64(-1) << qint64(0) << 2 << false << qint64(9'000);
        QTest::newRow("a failed opening keeps the saved point")
            << qint64(-1) << qint64(0) << 0 << true << qint64(9'000);
        QTest::newRow("opened but never started keeps the saved point")
            << qint64(-1) << 2400 * s << 0 << false << qint64(9'000);
        // A reported position of 0 is no proof that anything played, so it must not overwrite the
        // earlier session.
        QTest::newRow("a start position alone keeps the saved point")
            << qint64(0) << 2400 * s << 0 << false << qint64(9'000);
    }

    void saveSessionRule()
    {
        QFETCH(qint64, position);
        QFETCH(qint64, duration);
        QFETCH(int, kind);
        QFETCH(bool, failOpen);
        QFETCH(qint64, savedMs);
        Recorder r;
        r.failOpen = failOpen;
        ManualPlayerScheduler clock;
        PlaybackSettingsService &settings = loadedSettings();
        // Stored under the id of the item that is about to open, so a close that wrongly saved 0
        // would show up as a lost 9'000.
        settings.saveSession(77, microseconds(9 * s));
        PlayerLaunchRequest request = mp4Request();
        request.streamType = StreamType(kind);
        PlayerController c(request, environment(&r, &settings), &clock);
        test::runTask(c.initializePlayer()).get();
        // A download ends in an error as surely as a failed opening does; an embed does not.
        QCOMPARE(c.hasError, failOpen || kind == 2);
        // The cast gives null when player() is null, so rows without an engine player go straight
        // to the close.
        if (auto *player = qobject_cast<FakePlayer *>(c.player())) {
            player->reportDuration(microseconds(duration));
            if (position >= 0)
                player->reportPosition(microseconds(position));
        }
        c.dispose();
        // The id is 77 before and after, so it is the position below that tells whether the close
        // wrote anything.
        QCOMPARE(settings.savedContentId(), std::optional<qint64>(77));
        QCOMPARE(settings.savedPositionMs(), savedMs);
    }

    void keysAndChoices()
    {
        Recorder r;
        ManualPlayerScheduler clock;
        auto c = opened(r, clock);
        FakePlayer *p = r.players.last();
        p->reportDuration(microseconds(2400 * s));
        p->reportPosition(microseconds(4 * s));
        p->calls.clear();
        QVERIFY(!c->handleKey(PlayerController::Key::Right, false, true)); // a repeat
        // The step back from 4 s would pass the beginning, so it is held at 0. Right from 2395 s
        // is held at the 2400 s end in the same way.
        QVERIFY(c->handleKey(PlayerController::Key::Left, false, false));
        QCOMPARE(p->calls.last(), "seek 0");
        p->reportPosition(microseconds(2395 * s));
        QVERIFY(c->handleKey(PlayerController::Key::Right, false, false));
        QCOMPARE(p->calls.last(), "seek 2400000000");
        // The digit picks tenths of the duration: 5 of 10 parts of 2400 s is 1200 s. Digit 0 is
        // not handled.
        QVERIFY(c->handleKey(PlayerController::Key::Digit, false, false, 5));
        QCOMPARE(p->calls.last(), "seek 1200000000");
        QVERIFY(!c->handleKey(PlayerController::Key::Digit, false, false, 0));
        c->setVolume(0.95);
        // A step up from 0.95 stops at 1.0.
        c->handleKey(PlayerController::Key::Up, false, false);
        QCOMPARE(c->volume, 1.0);
        c->setVolume(0.05);
        // From 0.05 the step down reaches the bottom and mutes. M then restores full volume, not
        // the 0.05 from before.
        c->handleKey(PlayerController::Key::Down, false, false);
        QVERIFY(c->muted);
        c->handleKey(PlayerController::Key::M, false, false);
        QCOMPARE(c->volume, 1.0);
        // W alone is left unhandled and closes only with the flag set. The recorded "close" does
        // not tear the controller down, so the test goes on using it.
        QVERIFY(!c->handleKey(PlayerController::Key::W, false, false));
        QVERIFY(c->handleKey(PlayerController::Key::W, true, false));
        QCOMPARE(r.events.last(), "close");

        // Escape in fullscreen leaves it; a second Escape closes.
        c->handleKey(PlayerController::Key::F11, false, false);
        QVERIFY(c->fullscreen);
        // Leaves only what the two Escape presses cause: leaving fullscreen also switches "on top"
        // off, and the second press closes.
        r.events.clear();
        c->handleKey(PlayerController::Key::Escape, false, false);
        QVERIFY(!c->fullscreen);
        c->handleKey(PlayerController::Key::Escape, false, false);
        QCOMPARE(r.events, (QStringList {"fullscreen 0", "on top 0", "close"}));

        // Subtitles: one real track; English is not available and the label stays.
        p->reportTracks(
            {{"1", "video", "", "", true}, {"2", "sub", "sin", "Sinhala", false}}, "no");
        // 2000 ms before the automatic switch plus 1500 ms waiting for text: the label has left
        // "Loading..." and, as no line came, reads "Off".
        clock.advance(3500);
        c->selectSubtitle(2);
        QCOMPARE(r.toasts.last(), "Subtitles: English track not available 2000");
        QCOMPARE(c->subtitleLabel(), "Off");
        c->selectSubtitle(1);
        QCOMPARE(c->subtitleLabel(), "Sinhala");
        QVERIFY(c->subtitlesOn);
        // The engine gets the track's own id, "2", and not the menu choice 1.
        QCOMPARE(p->calls.last(), "sid 2");
        c->selectSubtitle(0);
        QCOMPARE(r.toasts.last(), "Subtitles: Subtitles disabled 2000");
        // Choice 0 has just turned subtitles off, so a refused switch has to leave "Off" rather
        // than show a track that is not playing.
        p->refuseSubtitleSwitch = true;
        c->selectSubtitle(1);
        QCOMPARE(c->subtitleLabel(), "Off");

        c->setPlaybackSpeed(1.25);
        QCOMPARE(r.toasts.last(), "Playback Speed: Speed: 1.25x 2000");
        // Normal speed has its own wording instead of "Speed: 1.0x".
        c->setPlaybackSpeed(1.0);
        QCOMPARE(r.toasts.last(), "Playback Speed: Normal speed 2000");
    }

    void clockAndSpeedTexts_data()
    {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<QString>("text");
        // 307 s is 5 * 60 + 7. Minutes are padded to two digits, and from one hour on an unpadded
        // hour leads: 3605 s gives "1:00:05".
        QTest::newRow("5:07") << 307 * s << "05:07";
        QTest::newRow("59:59") << 3599 * s << "59:59";
        QTest::newRow("1:00:05") << 3605 * s << "1:00:05";
        QTest::newRow("zero") << qint64(0) << "00:00";
    }

    void clockAndSpeedTexts()
    {
        QFETCH(qint64, us);
        QFETCH(QString, text);
        QCOMPARE(PlayerController::formatPlaybackClock(microseconds(us)), text);
        // Whole speeds keep one decimal, while 0.75 shows both of its digits.
        QCOMPARE(PlayerController::speedLabel(1.0), "1.0x");
        QCOMPARE(PlayerController::speedLabel(0.75), "0.75x");
        QCOMPARE(PlayerController::speedLabel(2.0), "2.0x");
    }
};

// Supplies main() with the application object that the QTRY waits need for their event loop. The
// moc include is required because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPlayerController)
#include "test_player_controller.moc"
