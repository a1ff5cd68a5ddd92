// The presence service's state machine with a scripted RPC client and a hand-driven clock:
// back-off and states, when activities are (not) sent, the paused refresh, drift re-anchoring,
// the avatar probe, and the release of dropped clients.

#include "app/presence/client_closed_exception.h"
#include "app/presence/discord_presence_service.h"
#include "app/presence/discord_rpc_client.h"
#include "app/presence/discord_rpc_exception.h"
#include "app/presence/discord_timeout_exception.h"
#include "manual_presence_clock.h"
#include "tests/support/run_task.h"

#include <QCoro/QCoroTimer>
#include <QTest>

using namespace navro::presence;
using navro::test::ManualPresenceClock;
using navro::test::runTask;

namespace {

// The three failures are thrown as three different exception types: a broken pipe, a refusal by
// Discord, and no answer in time.
enum class Outcome { ok, ipcFailure, rpcFailure, timeout };

// A client whose handshake and commands end as the script says.
class ScriptedClient : public DiscordRpcClient
{
public:
    // The two lists belong to the test and are shared by all clients of one service, so what is
    // sent before and after a reconnect ends up in one sequence. The handshake result is fixed for
    // each client.
    ScriptedClient(const QString &id, PresenceClock &clock, Outcome handshakeOutcome,
        QList<QJsonObject> *sent, QList<Outcome> *commandOutcomes)
        : DiscordRpcClient(id, nullptr, clock)
        , m_handshake(handshakeOutcome)
        , m_sent(sent)
        , m_commandOutcomes(commandOutcomes)
    { }

    // Ends without suspending, so a connection attempt is decided at once and no event loop is
    // needed. A scripted failure is thrown inside the coroutine and reaches whoever awaits the
    // task.
    QCoro::Task<DiscordIdentity> handshake() override
    {
        switch (m_handshake) {
        case Outcome::ok:
            co_return DiscordIdentity {
                QStringLiteral("9"), QStringLiteral("nelly"), std::nullopt, std::nullopt};
        case Outcome::ipcFailure:
            throw DiscordIpcException(QStringLiteral("no Discord IPC endpoint found"));
        case Outcome::rpcFailure:
            throw DiscordRpcException(QStringLiteral("Discord closed the connection"));
        case Outcome::timeout:
            throw DiscordTimeoutException(
                QStringLiteral("Discord did not complete the handshake in 8s"));
        }
        // Reached only with a value outside the four enumerators, since each of those returns or
        // throws above.
        co_return DiscordIdentity {};
    }
    QCoro::Task<void> setActivity(QJsonObject activity, QString) override
    {
        // Recorded before the outcome is looked at, so attempts that fail count as well. The
        // expected numbers in comparison_data() depend on this.
        m_sent->append(activity);
        // Each command uses up one scripted outcome, whichever client runs it. Once the list is
        // empty, commands succeed.
        const Outcome outcome
            = m_commandOutcomes->isEmpty() ? Outcome::ok : m_commandOutcomes->takeFirst();
        if (outcome == Outcome::ipcFailure)
            throw DiscordIpcException(QStringLiteral("write failed"));
        if (outcome == Outcome::rpcFailure)
            throw DiscordRpcException(QStringLiteral("bad"), 4000);
        if (outcome == Outcome::timeout)
            throw DiscordTimeoutException(
                QStringLiteral("SET_ACTIVITY was not answered within 10s"));
        co_return;
    }
    QCoro::Task<void> close() override
    {
        markClosed();
        co_return;
    }
    QCoro::Task<void> dispose() override
    {
        // Sets both marks, so a client that is disposed without a close() before it also counts as
        // closed.
        markClosed();
        markDisposed();
        co_return;
    }
    // Reports a lost pipe as the real connection would. It also works on a client that is already
    // disposed, which droppedClientsAreReleased() uses for a late error.
    void failTransport()
    {
        emit errorOccurred(
            DiscordIpcException(QStringLiteral("Discord closed the IPC connection")));
    }

private:
    Outcome m_handshake;
    QList<QJsonObject> *m_sent;
    QList<Outcome> *m_commandOutcomes;
};

QString stateOf(const DiscordPresenceService &service)
{
    // Drops the part before the first dot, so the tests compare "ready" and not the qualified
    // name.
    return toString(service.state()).section(u'.', 1);
}

} // namespace

// The tests drive a real service through two seams: makeService() gives it scripted clients and
// probes, and m_clock decides when its timers fire. The scripts and recordings are members because
// the callbacks reach them through `this`.
class TestPresenceService : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // the sends or timers of the one before.
    void init();
    void backoff_data();
    void backoff();
    void comparison_data();
    void comparison();
    void pausedRefreshRunsOnlyWhilePaused();
    void driftReanchors_data();
    void driftReanchors();
    void avatarIsProbedOnce();
    void droppedClientsAreReleased();
    void clearAndShutdownStopReconnecting();

private:
    // The outcomes are handed out in order, one per client created. An empty list means that each
    // connection succeeds.
    std::unique_ptr<DiscordPresenceService> makeService(QList<Outcome> handshakes);

    // Stands still until a test calls advance(), so delays of a minute cost no real time and can
    // be checked exactly.
    ManualPresenceClock m_clock;
    QList<QJsonObject> m_sent;
    QList<Outcome> m_commandOutcomes;
    // Guarded pointers in order of creation: the list does not own the clients, and an entry
    // becomes null once its client is deleted.
    QList<QPointer<ScriptedClient>> m_clients;
    QList<Outcome> m_handshakes;
    QStringList m_probes;
    // Read when a probe finishes and not when it starts.
    bool m_probeVerdict = false;
};

void TestPresenceService::init()
{
    m_clock = ManualPresenceClock();
    m_sent.clear();
    m_commandOutcomes.clear();
    m_clients.clear();
    m_handshakes.clear();
    m_probes.clear();
    m_probeVerdict = false;
}

std::unique_ptr<DiscordPresenceService> TestPresenceService::makeService(QList<Outcome> handshakes)
{
    m_handshakes = handshakes;
    DiscordPresenceService::Dependencies deps;
    deps.clock = &m_clock;
    deps.clientFactory = [this](const QString &id) {
        const Outcome outcome = m_handshakes.isEmpty() ? Outcome::ok : m_handshakes.takeFirst();
        auto *client = new ScriptedClient(id, m_clock, outcome, &m_sent, &m_commandOutcomes);
        // Clients are added as they are created, so last() is the newest one and size() is the
        // number of connection attempts.
        m_clients.append(client);
        return client;
    };
    // The lambda is a coroutine and reaches `this` through its closure even after the sleep, so
    // the closure it was called on must still exist when the probe resumes.
    deps.probe = [this](QString address) -> QCoro::Task<bool> {
        m_probes.append(address);
        // A real timer and not m_clock, so the answer arrives only while the event loop runs.
        co_await QCoro::sleepFor(std::chrono::milliseconds(1)); // answers come later
        co_return m_probeVerdict;
    };
    PresenceSite site;
    site.webSite = QStringLiteral("https://navro.test");
    site.serviceDomains = {QStringLiteral("navro.test")};
    site.discordAvatarOrigin = QStringLiteral("https://cdn.discordapp.com");
    // The only host whose images may be probed; the avatar test uses one address on it and one
    // elsewhere.
    site.imageHosts = {QStringLiteral("api.navro.test")};
    deps.site = site;
    deps.fallbackClientId = QStringLiteral("1000000000000000001");
    deps.configuredClientId = [] { return QStringLiteral("42"); };
    return std::make_unique<DiscordPresenceService>(deps);
}

void TestPresenceService::backoff_data()
{
    QTest::addColumn<QList<Outcome>>("handshakes");
    QTest::addColumn<QList<int>>("delays");
    QTest::addColumn<QString>("finalState");
    // Nine failures cover the first attempt and eight retries. The delay doubles up to 32 s, and
    // the next value, 64 s, is capped at 60 s.
    QTest::newRow("no Discord: 2, 4, … up to 60 s")
        << QList<Outcome>(9, Outcome::ipcFailure)
        << QList<int> {2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000} << "connecting";
    // A refusal and a timeout go through the same back-off as a missing Discord. The third
    // handshake succeeds, so only two delays are seen.
    QTest::newRow("refused, timed out, then READY")
        << QList<Outcome> {Outcome::rpcFailure, Outcome::timeout, Outcome::ok}
        << QList<int> {2000, 4000} << "ready";
}

void TestPresenceService::backoff()
{
    QFETCH(QList<Outcome>, handshakes);
    QFETCH(QList<int>, delays);
    QFETCH(QString, finalState);
    auto service = makeService(handshakes);
    QCOMPARE(stateOf(*service), QStringLiteral("unsupported"));
    runTask(service->start()).get();
    QList<int> seen;
    // The limit of 8 ends the first row, where a retry is still pending after each failure.
    while (service->isReconnectPending() && seen.size() < 8) {
        QCOMPARE(stateOf(*service), QStringLiteral("connecting"));
        seen.append(static_cast<int>(m_clock.nextDueInMs()));
        // Jumps exactly to the moment the retry is due. The state is read again right afterwards
        // without running the event loop, which works because scripted handshakes do not suspend.
        m_clock.advance(m_clock.nextDueInMs());
    }
    QCOMPARE(seen, delays);
    QCOMPARE(stateOf(*service), finalState);
    if (finalState != QLatin1String("ready"))
        return;
    // After READY a loss is retried after 2 s again.
    QCOMPARE(service->backoff().count(), 2000);
    // The delays before READY were 2 s and 4 s, so without a reset the next one would be 8 s.
    m_clients.last()->failTransport();
    QCOMPARE(stateOf(*service), QStringLiteral("connecting"));
    QCOMPARE(m_clock.nextDueInMs(), 2000);
}

// A step is either one of the command words handled in comparison() or the name of an activity to
// set. `sends` counts attempts, including those that fail.
void TestPresenceService::comparison_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("sends");
    QTest::newRow("the same activity twice: one send") << QStringList {"A", "A"} << 1;
    QTest::newRow("a change is sent") << QStringList {"A", "B", "B"} << 2;
    // READY itself sends the last activity asked for, which makes the second send. The final "A"
    // is then unchanged and adds none.
    QTest::newRow("after READY the same activity is sent again")
        << QStringList {"A", "lose", "reconnect", "A"} << 2;
    // The first "A" is sent and rejected, so it must not be remembered as shown. The second is
    // sent again and accepted, and the third is a repeat.
    QTest::newRow("a rejected activity is sent again when asked")
        << QStringList {"reject", "A", "A", "A"} << 2;
    QTest::newRow("an unanswered one too") << QStringList {"timeout", "A", "A"} << 2;
    // "A" fails and takes the connection with it, so "B" has no link and is only remembered. The
    // reconnect then sends "B" and not "A": two attempts in all.
    QTest::newRow("a failed write drops the link; READY sends the last asked")
        << QStringList {"writeFails", "A", "B", "reconnect"} << 2;
}

void TestPresenceService::comparison()
{
    QFETCH(QStringList, steps);
    QFETCH(int, sends);
    auto service = makeService({});
    runTask(service->start()).get();
    auto activity = [](const QString &name) {
        DiscordActivity a;
        a.details = name;
        a.state = QStringLiteral("s");
        return a;
    };
    // The three failure words only queue an outcome for the next command, so they have to come
    // before the activity they are meant to hit.
    for (const QString &step : steps) {
        if (step == QLatin1String("lose"))
            m_clients.last()->failTransport();
        else if (step == QLatin1String("reconnect"))
            m_clock.advance(m_clock.nextDueInMs());
        else if (step == QLatin1String("reject"))
            m_commandOutcomes.append(Outcome::rpcFailure);
        else if (step == QLatin1String("timeout"))
            m_commandOutcomes.append(Outcome::timeout);
        else if (step == QLatin1String("writeFails"))
            m_commandOutcomes.append(Outcome::ipcFailure);
        else
            runTask(service->setActivity(activity(step))).get();
    }
    QCOMPARE(m_sent.size(), sends);
}

void TestPresenceService::pausedRefreshRunsOnlyWhilePaused()
{
    auto service = makeService({});
    runTask(service->start()).get();
    PresenceContent movie;
    movie.title = QStringLiteral("Film");
    movie.type = QStringLiteral("movie");
    movie.contentId = 5;
    // Duration and position are in microseconds. A duration of 0 means not yet known, and `false`
    // means paused.
    runTask(service->setWatching(movie, 0, false, 10'000'000)).get();
    QCOMPARE(m_sent.size(), 1);
    QVERIFY(!m_sent.last().contains("timestamps")); // no duration yet
    QVERIFY(service->isPausedRefreshRunning());
    // Each 15 s step triggers one refresh, so the count goes from 1 to 3.
    m_clock.advance(15000);
    m_clock.advance(15000);
    QCOMPARE(m_sent.size(), 3); // sent again although unchanged
    // Resuming stops the refresh; once the duration is known both timestamps go out.
    runTask(service->setWatching(movie, 100'000'000, true, 10'000'000)).get();
    QCOMPARE(m_sent.size(), 4);
    QVERIFY(!service->isPausedRefreshRunning());
    const QJsonObject timestamps = m_sent.last().value("timestamps").toObject();
    // The duration of 100'000'000 µs becomes 100'000 ms. The difference is checked because the two
    // times themselves depend on the clock and the position.
    QCOMPARE(timestamps.value("end").toInteger() - timestamps.value("start").toInteger(), 100'000);
    // Four refresh periods pass without a send, so the timer has really stopped and did not just
    // skip one turn.
    m_clock.advance(60000);
    QCOMPARE(m_sent.size(), 4);
    // Closing the player goes back to the default presence and stops everything.
    runTask(service->setWatching(movie, 100'000'000, false, 12'000'000)).get();
    QVERIFY(service->isPausedRefreshRunning());
    runTask(service->clearWatching()).get();
    QVERIFY(!service->isPausedRefreshRunning());
    QCOMPARE(m_sent.last().value("details").toString(), QStringLiteral("Browsing the library"));
}

void TestPresenceService::driftReanchors_data()
{
    QTest::addColumn<qint64>("reportedMicros");
    QTest::addColumn<bool>("reanchored");
    // Playing from 0 and 10 s later, the expected position is 10 s.
    QTest::newRow("on time") << qint64(10'000'000) << false;
    // The limit itself is still tolerated in both directions; only a difference of more than
    // 2'000'000 µs counts as a jump, as the row with one microsecond more shows.
    QTest::newRow("exactly 2 s ahead") << qint64(12'000'000) << false;
    QTest::newRow("exactly 2 s behind") << qint64(8'000'000) << false;
    QTest::newRow("2 s and 1 µs ahead") << qint64(12'000'001) << true;
    QTest::newRow("a seek") << qint64(300'000'000) << true;
}

void TestPresenceService::driftReanchors()
{
    QFETCH(qint64, reportedMicros);
    QFETCH(bool, reanchored);
    auto service = makeService({});
    runTask(service->start()).get();
    PresenceContent movie;
    movie.title = QStringLiteral("Film");
    movie.contentId = 5;
    runTask(service->setWatching(movie, 600'000'000, true, 0)).get();
    // Read after the first call and before the clock moves, so that a later difference can only
    // come from the second call.
    const qint64 anchor = service->watchSession()->anchorMicros;
    m_clock.advance(10'000);
    runTask(service->setWatching(movie, 600'000'000, true, reportedMicros)).get();
    // For 12'000'001 the expected position is 10'000'000, the difference is 2'000'001 and the
    // anchor moves. With 12'000'000 it stays where it was.
    QCOMPARE(service->watchSession()->anchorMicros != anchor, reanchored);
    // A new anchor changes the timestamps and so makes a new activity. With the old anchor the
    // activity is the same as the last one and is held back, although the position was reported
    // again.
    QCOMPARE(m_sent.size(), reanchored ? 2 : 1);
}

void TestPresenceService::avatarIsProbedOnce()
{
    auto service = makeService({});
    runTask(service->start()).get();
    const QString avatar = QStringLiteral("https://api.navro.test/public/upload/avatar/a.png");
    service->setUser(avatar, true, QStringLiteral("Alice"));
    m_probeVerdict = true;
    runTask(service->showDefaultPresence()).get();
    // The first activity goes out without it; the positive probe rebuilds and sends it with it.
    QCOMPARE(m_probes, QStringList {avatar});
    // The probe sleeps on a real timer, so this has to spin the event loop until the second send
    // arrives.
    QTRY_COMPARE(m_sent.size(), 2);
    QVERIFY(!m_sent.first().value("assets").toObject().contains("small_image"));
    QCOMPARE(m_sent.last().value("assets").toObject().value("small_image").toString(), avatar);
    runTask(service->showDefaultPresence()).get();
    // The answer is remembered for this address, so showing the presence again does not ask a
    // second time.
    QCOMPARE(m_probes.size(), 1);

    // An avatar elsewhere is never probed and never shown.
    service->setUser(
        QStringLiteral("https://tracker.example/a.png"), true, QStringLiteral("Alice"));
    runTask(service->showDefaultPresence()).get();
    QCOMPARE(m_probes.size(), 1);
    // The new address is not on the list of image hosts. The old avatar must not linger either,
    // although its own probe was positive.
    QVERIFY(!m_sent.last().value("assets").toObject().contains("small_image"));
}

void TestPresenceService::droppedClientsAreReleased()
{
    auto service = makeService({Outcome::ok, Outcome::ipcFailure, Outcome::ok});
    runTask(service->start()).get();
    QPointer<ScriptedClient> first = m_clients.first();
    first->failTransport();
    // The client is disposed while the error is being handled, before any event loop runs.
    QVERIFY(first->isDisposed());
    m_clock.advance(m_clock.nextDueInMs());
    QPointer<ScriptedClient> second = m_clients.at(1);
    // The second client failed its handshake and never became ready, yet it must be released in
    // the same way.
    QVERIFY(second->isDisposed());
    // A late error of a dropped client changes nothing.
    QVERIFY(service->isReconnectPending());
    // If the late error were handled like a fresh loss, it would schedule a new retry and change
    // this time.
    const qint64 due = m_clock.nextDueInMs();
    first->failTransport();
    QCOMPARE(m_clock.nextDueInMs(), due);
    // Objects released with deleteLater() are only deleted when such events are delivered, which
    // does not happen by itself inside a test function.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!first);
}

void TestPresenceService::clearAndShutdownStopReconnecting()
{
    auto service = makeService({Outcome::ipcFailure});
    runTask(service->start()).get();
    QVERIFY(service->isReconnectPending());
    // Clearing while a retry is pending cancels it, so nothing is left on the clock and the state
    // is no longer "connecting".
    runTask(service->clear()).get();
    QCOMPARE(stateOf(*service), QStringLiteral("failed"));
    QCOMPARE(m_clock.pending(), 0);
    // The next activity connects again.
    runTask(service->showDefaultPresence()).get();
    // The script held a single failure, so the second client connects at once and sends the
    // activity.
    QCOMPARE(stateOf(*service), QStringLiteral("ready"));
    QCOMPARE(m_sent.size(), 1);
    runTask(service->shutdown()).get();
    QCOMPARE(stateOf(*service), QStringLiteral("stopped"));
    runTask(service->showDefaultPresence()).get();
    // After shutdown a request is ignored: there are still just the two clients from before, and
    // no timer is started either.
    QCOMPARE(m_clients.size(), 2);
    QCOMPARE(m_clock.pending(), 0);
}

// A QCoreApplication without a GUI is enough: it provides the event loop that the probe's timer
// and the QTRY checks need.
QTEST_GUILESS_MAIN(TestPresenceService)
#include "test_presence_service.moc"
