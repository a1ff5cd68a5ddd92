// The Discord pipe end to end against a fake Discord peer on a local socket: the transport's
// instance scan, the RPC conversation (handshake, READY, ping/pong, SET_ACTIVITY answered,
// rejected and unanswered, framing loss, peer close) and the presence service reconnecting.

#include "app/presence/client_closed_exception.h"
#include "app/presence/discord_ipc_transport.h"
#include "app/presence/discord_presence_service.h"
#include "app/presence/discord_rpc_client.h"
#include "app/presence/discord_rpc_exception.h"
#include "app/presence/discord_timeout_exception.h"
#include "fake_discord_peer.h"
#include "manual_presence_clock.h"
#include "tests/support/run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace navro::presence;
using navro::test::FakeDiscordPeer;
using navro::test::ManualPresenceClock;
using navro::test::runTask;

namespace {

// Maps an instance number to its socket path inside dir, for example 1 to dir/discord-ipc-1. This
// keeps the transport's scan inside the test's own directory, away from a real Discord client. dir
// is captured by copy, since the returned function outlives this call.
IpcEndpoints endpointsIn(const QString &dir)
{
    return
        [dir](int index) { return QStringList {dir + "/discord-ipc-" + QString::number(index)}; };
}

// Returns the message of the expected exception type E, so that one QCOMPARE checks type and text
// together. Another std::exception gets the prefix "other: " and a task that succeeds gives "no
// failure", so neither is mistaken for the expected message. E has to be named by the caller; T is
// deduced from the outcome.
template<typename E, typename T> QString failureOf(navro::test::TaskOutcome<T> outcome)
{
    try {
        outcome.get();
    } catch (const E &error) {
        return QString::fromUtf8(error.what());
    } catch (const std::exception &error) {
        return QStringLiteral("other: ") + QString::fromUtf8(error.what());
    }
    return QStringLiteral("no failure");
}

QJsonObject activityNamed(const QString &details)
{
    return QJsonObject {{"type", 0}, {"details", details}, {"state", "s"}};
}

} // namespace

// Drives the transport, client and service over a local socket to a FakeDiscordPeer in the same
// process. Socket traffic arrives through the event loop, hence the QTRY_ checks, while timeouts
// and reconnect delays run on m_clock and pass only through advance(). The usual order is
// therefore to start a task, wait until the peer has seen its frame, and only then move the clock
// or break the connection.
class TestDiscordIpc : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void noEndpointAnswers();
    void conversation();
    void framesBeforeGarbageComeFirst();
    void handshakeNeverAnswered();
    void closingDuringTheHandshakeEndsIt();
    void presenceReconnectsAfterThePeerLeaves();
    void aChangeIsSentWhileAnEarlierOneAwaitsItsAnswer();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    ManualPresenceClock m_clock;
};

void TestDiscordIpc::init()
{
    // Runs before each test. The new directory replaces and deletes the previous one, so the scan
    // cannot find a socket from an earlier test.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDiscordIpc::noEndpointAnswers()
{
    DiscordIpcTransport transport(endpointsIn(m_dir->path()));
    QCOMPARE(failureOf<DiscordIpcException>(runTask(transport.open())),
        QStringLiteral("DiscordIpcException: no Discord IPC endpoint found in instances 0-9; is "
                       "the Discord desktop client running?"));
    QVERIFY_THROWS_EXCEPTION(DiscordIpcException, transport.send(IpcOpcode::ping, {}));
}

void TestDiscordIpc::conversation()
{
    FakeDiscordPeer peer;
    // Instance 0 is missing; instance 1 answers.
    QVERIFY(peer.listen(m_dir->path() + "/discord-ipc-1"));
    auto *client = new DiscordRpcClient(
        "123456", new DiscordIpcTransport(endpointsIn(m_dir->path())), m_clock);
    QSignalSpy errors(client, &DiscordRpcClient::errorOccurred);

    // Before READY nothing can be sent.
    QCOMPARE(failureOf<DiscordRpcException>(runTask(client->setActivity(activityNamed("x")))),
        QStringLiteral("DiscordRpcException: cannot send before READY"));

    const DiscordIdentity identity = runTask(client->handshake()).get();
    QCOMPARE(identity.username, QStringLiteral("nelly"));
    QCOMPARE(identity.id, QStringLiteral("80351110224678912"));
    QCOMPARE(peer.handshakes.size(), 1);
    QCOMPARE(peer.handshakes.first().value("client_id").toString(), QStringLiteral("123456"));
    QCOMPARE(peer.handshakes.first().value("v").toInt(), 1);
    QVERIFY(client->transport()->attachedName().endsWith("discord-ipc-1"));

    // A ping is answered with its own payload.
    const QJsonObject ping {{"nonce", "k1"}, {"n", 3}};
    peer.sendPing(ping);
    QTRY_COMPARE(peer.pongs.size(), 1);
    QCOMPARE(peer.pongs.first(), ping);

    // Answered.
    runTask(client->setActivity(activityNamed("first"))).get();
    QCOMPARE(peer.activities.last().value("details").toString(), QStringLiteral("first"));

    // Rejected.
    peer.rejectActivitiesWith = QStringLiteral("bad activity");
    QCOMPARE(failureOf<DiscordRpcException>(runTask(client->setActivity(activityNamed("second")))),
        QStringLiteral("DiscordRpcException: bad activity (code 4000)"));
    peer.rejectActivitiesWith.clear();

    // Unanswered: the 10 s limit ends it.
    peer.answerActivities = false;
    auto unanswered = client->setActivity(activityNamed("third"));
    // The count is three because first and second came before; the attempt made ahead of READY
    // never reached the peer. Waiting for the frame makes sure the command is under way before the
    // clock moves.
    QTRY_COMPARE(peer.activities.size(), 3);
    // The first step ends 1 ms short of the limit and the second lands on it: 9999 + 1 = 10000 ms.
    // A timer whose due time equals the target fires.
    m_clock.advance(9999);
    m_clock.advance(1);
    QCOMPARE(failureOf<DiscordTimeoutException>(runTask(std::move(unanswered))),
        QStringLiteral("TimeoutException: SET_ACTIVITY was not answered within 10s"));

    // The peer goes: a waiting command fails at once with the transport's error.
    auto waiting = client->setActivity(activityNamed("fourth"));
    QTRY_COMPARE(peer.activities.size(), 4);
    peer.dropClient();
    QCOMPARE(failureOf<DiscordIpcException>(runTask(std::move(waiting))),
        QStringLiteral("DiscordIpcException: Discord closed the IPC connection"));
    // The rejected and the timed-out command ended only their own tasks; the lost connection is
    // the one error reported by signal.
    QCOMPARE(errors.size(), 1);

    // Closing twice sends at most one close frame; disposing lets go of everything.
    runTask(client->close()).get();
    runTask(client->close()).get();
    runTask(client->dispose()).get();
    QVERIFY(client->isDisposed());
    QCOMPARE(failureOf<DiscordRpcException>(runTask(client->handshake())),
        QStringLiteral("DiscordRpcException: client has been disposed"));
    delete client;
}

void TestDiscordIpc::framesBeforeGarbageComeFirst()
{
    FakeDiscordPeer peer;
    QVERIFY(peer.listen(m_dir->path() + "/discord-ipc-0"));
    DiscordRpcClient client("1", new DiscordIpcTransport(endpointsIn(m_dir->path())), m_clock);
    QStringList events;
    connect(&client, &DiscordRpcClient::errorOccurred, this,
        [&events](const DiscordIpcException &error) { events << error.message(); });
    runTask(client.handshake()).get();
    peer.answerActivities = false;
    auto command = client.setActivity(activityNamed("x"));
    QTRY_COMPARE(peer.activities.size(), 1);
    // The nonce starts with the process id and, for this client's first command, 0: in process
    // 4321 it begins with 4321-0-.
    QVERIFY(peer.lastNonce.startsWith(QString::number(QCoreApplication::applicationPid()) + "-0-"));
    // The reply and a frame that is not a JSON object arrive in one write: the reply is
    // delivered before the framing error.
    const QJsonObject reply {
        {"cmd", "SET_ACTIVITY"}, {"evt", QJsonValue()}, {"nonce", peer.lastNonce}};
    // An empty object ends in the two bytes {}. Swapping them for [] keeps the payload as long as
    // the header says, so the frame is well measured and fails only because an array is not an
    // object.
    QByteArray garbage = encodeIpcFrame(IpcOpcode::frame, {});
    garbage.chop(2);
    garbage += "[]";
    peer.sendRaw(encodeIpcFrame(IpcOpcode::frame, reply) + garbage);
    // Had the error come first, it would have ended the command.
    runTask(std::move(command)).get();
    QTRY_COMPARE(events, QStringList({"IPC framing lost; dropping the connection"}));
    runTask(client.dispose()).get();
}

void TestDiscordIpc::handshakeNeverAnswered()
{
    FakeDiscordPeer peer;
    peer.answerHandshake = false;
    QVERIFY(peer.listen(m_dir->path() + "/discord-ipc-0"));
    DiscordRpcClient client("1", new DiscordIpcTransport(endpointsIn(m_dir->path())), m_clock);
    auto handshake = client.handshake();
    QTRY_COMPARE(peer.handshakes.size(), 1);
    // 8000 ms is the whole handshake limit. Advancing before the peer holds the handshake could
    // move the clock while no timer was running yet.
    m_clock.advance(8000);
    QCOMPARE(failureOf<DiscordTimeoutException>(runTask(std::move(handshake))),
        QStringLiteral("TimeoutException: Discord did not complete the handshake in 8s"));
    runTask(client.dispose()).get();
}

void TestDiscordIpc::closingDuringTheHandshakeEndsIt()
{
    FakeDiscordPeer peer;
    peer.answerHandshake = false;
    QVERIFY(peer.listen(m_dir->path() + "/discord-ipc-0"));
    DiscordRpcClient client("1", new DiscordIpcTransport(endpointsIn(m_dir->path())), m_clock);
    auto handshake = client.handshake();
    QTRY_COMPARE(peer.handshakes.size(), 1);
    // The clock does not move in this test, so the handshake can end only through close(), not
    // through its time limit.
    runTask(client.close()).get();
    QCOMPARE(failureOf<ClientClosedException>(runTask(std::move(handshake))),
        QStringLiteral("the Discord client was closed"));
    QTRY_COMPARE(peer.closeFrames, 1);
    // Closing must also cancel the handshake's timer. One clock serves all the tests, so this
    // holds only if those run earlier left no timer waiting.
    QCOMPARE(m_clock.pending(), 0);
}

void TestDiscordIpc::presenceReconnectsAfterThePeerLeaves()
{
    FakeDiscordPeer peer;
    QVERIFY(peer.listen(m_dir->path() + "/discord-ipc-0"));
    DiscordPresenceService::Dependencies deps;
    const QString dir = m_dir->path();
    ManualPresenceClock *clock = &m_clock;
    // The factory keeps copies of the path and the clock pointer, so the service can call it at
    // any later time; m_clock outlives the service.
    deps.clientFactory = [dir, clock](const QString &id) {
        return new DiscordRpcClient(id, new DiscordIpcTransport(endpointsIn(dir)), *clock);
    };
    deps.clock = &m_clock;
    // A probe that says no at once, without touching the network. Capturing nothing matters in a
    // coroutine lambda, whose captures live in the lambda object and not in the coroutine frame.
    deps.probe = [](QString) -> QCoro::Task<bool> { co_return false; };
    PresenceSite site;
    site.webSite = QStringLiteral("https://navro.test");
    site.discordAvatarOrigin = QStringLiteral("https://cdn.discordapp.com");
    deps.site = site;
    deps.fallbackClientId = QStringLiteral("1000000000000000001");
    // The peer is later expected to see 42: the configured id is trimmed and preferred to the
    // fallback.
    deps.configuredClientId = [] { return QStringLiteral(" 42 "); };
    DiscordPresenceService service(deps);

    runTask(service.start()).get();
    QCOMPARE(toString(service.state()), toString(DiscordPresenceService::State::ready));
    QCOMPARE(peer.handshakes.first().value("client_id").toString(), QStringLiteral("42"));
    service.setUser(std::nullopt, true, QStringLiteral("Alice"));
    runTask(service.showDefaultPresence()).get();
    QCOMPARE(peer.activities.size(), 1);
    const QJsonObject browsing = peer.activities.last();
    QCOMPARE(browsing.value("details").toString(), QStringLiteral("Browsing the library"));
    QCOMPARE(browsing.value("assets").toObject().value("small_text").toString(),
        QStringLiteral("Alice"));
    // The Discord avatar of READY stands in for the user's own.
    QCOMPARE(browsing.value("assets").toObject().value("small_image").toString(),
        QStringLiteral("https://cdn.discordapp.com/avatars/80351110224678912/"
                       "8342729096ea3675442027381ff50dfe.png?size=256"));
    // The same activity again sends nothing.
    runTask(service.showDefaultPresence()).get();
    QCOMPARE(peer.activities.size(), 1);

    PresenceContent content;
    content.title = QStringLiteral("Night Train");
    content.type = QStringLiteral("tv");
    content.subtitle = QStringLiteral("Departure");
    content.season = 1;
    content.episode = 2;
    content.contentId = 7;
    content.episodeId = 70;
    runTask(service.setWatching(content, 1'200'000'000, true, 0)).get();
    QCOMPARE(peer.activities.size(), 2);
    // Season 1 and episode 2 are padded to two digits and put before the subtitle: S01E02
    // Departure.
    QCOMPARE(peer.activities.last().value("state").toString(), QStringLiteral("S01E02 Departure"));
    QCOMPARE(peer.activities.last().value("type").toInt(), 3);

    // The peer leaves: the service reconnects after 2 s and shows the watching presence again.
    peer.dropClient();
    // The service learns of the drop through the event loop, and the reconnect timer has to be
    // waiting before its delay can be checked.
    QTRY_COMPARE(toString(service.state()), toString(DiscordPresenceService::State::connecting));
    QTRY_VERIFY(service.isReconnectPending());
    // The clock has stood still since the drop, so the full 2000 ms remain. nextDueInMs() gives
    // the earliest timer, so nothing else is due sooner.
    QCOMPARE(m_clock.nextDueInMs(), 2000);
    m_clock.advance(2000);
    QTRY_COMPARE(toString(service.state()), toString(DiscordPresenceService::State::ready));
    // Browsing, watching, then watching again: the rule that an unchanged activity is not resent
    // does not hold it back on a new connection.
    QTRY_COMPARE(peer.activities.size(), 3);
    QCOMPARE(peer.activities.last().value("details").toString(), QStringLiteral("Departure"));
    QCOMPARE(peer.connections, 2);

    // Back to browsing when the player closes.
    runTask(service.clearWatching()).get();
    QCOMPARE(
        peer.activities.last().value("details").toString(), QStringLiteral("Browsing the library"));

    // Clearing closes the link (which clears the presence at Discord) and schedules nothing.
    runTask(service.clear()).get();
    QCOMPARE(toString(service.state()), toString(DiscordPresenceService::State::failed));
    QTRY_COMPARE(peer.closeFrames, 1);
    QTRY_VERIFY(!peer.isClientConnected());
    QVERIFY(!service.isReconnectPending());

    runTask(service.shutdown()).get();
    QCOMPARE(toString(service.state()), toString(DiscordPresenceService::State::stopped));
    QCOMPARE(m_clock.pending(), 0);
}

// The player closes right after a seek: the watching activity is still unanswered when the
// default presence is asked for. Discord may show the watching one by then, so the default is sent
// although it equals the last one Discord confirmed.
void TestDiscordIpc::aChangeIsSentWhileAnEarlierOneAwaitsItsAnswer()
{
    FakeDiscordPeer peer;
    QVERIFY(peer.listen(m_dir->path() + "/discord-ipc-0"));
    DiscordPresenceService::Dependencies deps;
    const QString dir = m_dir->path();
    ManualPresenceClock *clock = &m_clock;
    deps.clientFactory = [dir, clock](const QString &id) {
        return new DiscordRpcClient(id, new DiscordIpcTransport(endpointsIn(dir)), *clock);
    };
    deps.clock = &m_clock;
    deps.probe = [](QString) -> QCoro::Task<bool> { co_return false; };
    deps.fallbackClientId = QStringLiteral("1000000000000000001");
    deps.configuredClientId = [] { return QStringLiteral("42"); };
    DiscordPresenceService service(deps);
    runTask(service.start()).get();
    runTask(service.showDefaultPresence()).get();
    QCOMPARE(peer.activities.size(), 1);

    // From here the peer records activities without replying, so setWatching stays unfinished.
    peer.answerActivities = false;
    PresenceContent content;
    content.title = QStringLiteral("Night Train");
    content.type = QStringLiteral("movie");
    content.contentId = 7;
    auto watching = service.setWatching(content, 1'200'000'000, true, 0);
    QTRY_COMPARE(peer.activities.size(), 2);
    // Answers are on again for later activities only. The watching one keeps waiting, since the
    // peer does not go back to it.
    peer.answerActivities = true;
    runTask(service.clearWatching()).get();
    // Default, watching and default again. Skipping the last would leave the count at two and the
    // watching presence on display.
    QCOMPARE(peer.activities.size(), 3);
    QCOMPARE(
        peer.activities.last().value("details").toString(), QStringLiteral("Browsing the library"));
    // Once every answer is in (the unanswered one has timed out), an unchanged activity is not
    // sent again.
    m_clock.advance(10000);
    // The timeout of its activity must not make setWatching fail, as get() would rethrow it here.
    // Finishing this task first also makes sure it is no longer awaiting an answer when the
    // default is asked for again.
    runTask(std::move(watching)).get();
    runTask(service.showDefaultPresence()).get();
    QCOMPARE(peer.activities.size(), 3);
    runTask(service.shutdown()).get();
}

QTEST_GUILESS_MAIN(TestDiscordIpc)
#include "test_discord_ipc.moc"
