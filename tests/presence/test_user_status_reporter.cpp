// The activity status reporter: the 60 s heartbeat, sign-in and sign-out, the application's
// lifecycle (with the activity held over a pause), and one real report through the stand-in.

#include "app/core/auth/auth_session.h"
#include "app/core/net/time_scale.h"
#include "app/presence/user_status_reporter.h"
#include "manual_presence_clock.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace navro;
using navro::presence::AppLifecycle;
using navro::test::ManualPresenceClock;
using navro::test::runTask;

namespace {

OAuthToken tokenNamed(const QString &access)
{
    OAuthToken token;
    token.accessToken = access;
    token.expiresIn = 3600;
    token.issuedAt = QDateTime::currentDateTime();
    return token;
}

User userNamed(qint64 id, const QString &name)
{
    User user;
    user.id = id;
    user.username = name;
    return user;
}

StatusActivity episodeActivity()
{
    StatusActivity activity;
    activity.type = QStringLiteral("tv");
    activity.id = 3;
    activity.name = QStringLiteral("Night Train");
    activity.episodeId = 30;
    activity.episodeName = QStringLiteral("Departure");
    activity.seasonNumber = 1;
    activity.episodeNumber = 2;
    return activity;
}

} // namespace

class TestUserStatusReporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void heartbeatWhileSignedIn();
    void signOutStopsWithoutARequest();
    void pauseAndResumeKeepTheActivity();
    void otherLifecycleStates();
    void reportsReachTheService();

private:
    std::unique_ptr<UserStatusReporter> makeReporter(AuthSession &session);
    // "null" or the compact JSON of each posted activity.
    QStringList posted() const { return m_posts; }

    ManualPresenceClock m_clock;
    QStringList m_posts;
    QStringList m_tokens;
};

void TestUserStatusReporter::init()
{
    m_clock = ManualPresenceClock();
    m_posts.clear();
    m_tokens.clear();
}

std::unique_ptr<UserStatusReporter> TestUserStatusReporter::makeReporter(AuthSession &session)
{
    UserStatusReporter::Options options;
    options.clock = &m_clock;
    options.followApplication = false;
    options.poster = [this](QJsonValue activity, QString token) -> QCoro::Task<void> {
        m_posts << (activity.isNull()
                ? QStringLiteral("null")
                : QString::fromUtf8(
                    QJsonDocument(activity.toObject()).toJson(QJsonDocument::Compact)));
        m_tokens << token;
        co_return;
    };
    return std::make_unique<UserStatusReporter>(nullptr, &session, options);
}

void TestUserStatusReporter::heartbeatWhileSignedIn()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring()); // nothing stored: it ends signed out
    session.setState(AuthState::authenticated(tokenNamed("t1"), userNamed(1, "alice")));
    auto reporter = makeReporter(session);
    // Signed in at creation: one report at once, then one a minute.
    QCOMPARE(posted(), QStringList {"null"});
    QCOMPARE(m_tokens, QStringList {"t1"});
    m_clock.advance(59'999);
    QCOMPARE(posted().size(), 1);
    m_clock.advance(1);
    QCOMPARE(posted().size(), 2);

    QSignalSpy changed(reporter.get(), &UserStatusReporter::changed);
    runTask(reporter->setActivity(episodeActivity())).get();
    const QString episode = QStringLiteral(
        "{\"episode_id\":30,\"episode_name\":\"Departure\",\"episode_number\":2,\"id\":3,"
        "\"name\":\"Night Train\",\"season_number\":1,\"type\":\"tv\"}");
    QCOMPARE(posted().last(), episode);
    QCOMPARE(changed.size(), 1);
    m_clock.advance(60'000);
    QCOMPARE(posted().last(), episode);
    QCOMPARE(posted().size(), 4);

    runTask(reporter->clearActivity()).get();
    QCOMPARE(posted().last(), QStringLiteral("null"));
    QCOMPARE(changed.size(), 2);
    // Nothing set: nothing sent, nobody told.
    runTask(reporter->clearActivity()).get();
    QCOMPARE(posted().size(), 5);
    QCOMPARE(changed.size(), 2);
}

void TestUserStatusReporter::signOutStopsWithoutARequest()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring()); // nothing stored: it ends signed out
    auto reporter = makeReporter(session);
    QVERIFY(!reporter->isHeartbeatRunning());
    QCOMPARE(posted().size(), 0);
    session.setState(AuthState::authenticated(tokenNamed("t1"), userNamed(1, "alice")));
    QVERIFY(reporter->isHeartbeatRunning());
    runTask(reporter->setActivity(episodeActivity())).get();
    const int before = posted().size();
    // A token refresh (another notice while signed in) does not restart anything.
    session.setState(AuthState::authenticated(tokenNamed("t2"), userNamed(1, "alice")));
    QCOMPARE(posted().size(), before);
    session.setState(AuthState::signedOut());
    QVERIFY(!reporter->isHeartbeatRunning());
    QVERIFY(!reporter->activity());
    QCOMPARE(posted().size(), before);
    m_clock.advance(120'000);
    QCOMPARE(posted().size(), before);
    // Signed out, setting an activity sends nothing.
    runTask(reporter->setActivity(episodeActivity())).get();
    QCOMPARE(posted().size(), before);
}

void TestUserStatusReporter::pauseAndResumeKeepTheActivity()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring()); // nothing stored: it ends signed out
    session.setState(AuthState::authenticated(tokenNamed("t1"), userNamed(1, "alice")));
    auto reporter = makeReporter(session);
    runTask(reporter->setActivity(episodeActivity())).get();
    const QString episode = posted().last();
    m_posts.clear();

    reporter->onLifecycle(AppLifecycle::paused);
    QCOMPARE(posted(), QStringList {"null"});
    QVERIFY(!reporter->isHeartbeatRunning());
    m_clock.advance(180'000);
    QCOMPARE(posted().size(), 1);

    // Resumed with the player still open: its activity goes out again at once.
    reporter->onLifecycle(AppLifecycle::resumed);
    QVERIFY(reporter->isHeartbeatRunning());
    QCOMPARE(posted(), QStringList({"null", episode}));
    m_clock.advance(60'000);
    QCOMPARE(posted().last(), episode);

    // Paused, then the player closes: on resume the empty activity is sent.
    m_posts.clear();
    reporter->onLifecycle(AppLifecycle::paused);
    runTask(reporter->clearActivity()).get();
    reporter->onLifecycle(AppLifecycle::resumed);
    QCOMPARE(posted(), QStringList({"null", "null"}));
    QVERIFY(!reporter->activity());
}

void TestUserStatusReporter::otherLifecycleStates()
{
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring()); // nothing stored: it ends signed out
    session.setState(AuthState::authenticated(tokenNamed("t1"), userNamed(1, "alice")));
    auto reporter = makeReporter(session);
    runTask(reporter->setActivity(episodeActivity())).get();
    m_posts.clear();
    // Losing the focus changes nothing.
    reporter->onLifecycle(AppLifecycle::inactive);
    QCOMPARE(posted().size(), 0);
    QVERIFY(reporter->isHeartbeatRunning());
    // Resumed while running: nothing more.
    reporter->onLifecycle(AppLifecycle::resumed);
    QCOMPARE(posted().size(), 0);
    // Quitting sends the empty activity once and stops.
    reporter->onLifecycle(AppLifecycle::detached);
    QCOMPARE(posted(), QStringList {"null"});
    QVERIFY(!reporter->isHeartbeatRunning());
    // Resumed while signed out: nothing.
    session.setState(AuthState::signedOut());
    reporter->onLifecycle(AppLifecycle::resumed);
    QCOMPARE(posted().size(), 1);
    QVERIFY(!reporter->isHeartbeatRunning());
    // The Qt states map onto these once, for the reporter and the player alike.
    QCOMPARE(presence::lifecycleFor(Qt::ApplicationHidden), AppLifecycle::paused);
    QCOMPARE(presence::lifecycleFor(Qt::ApplicationSuspended), AppLifecycle::paused);
    QCOMPARE(presence::lifecycleFor(Qt::ApplicationInactive), AppLifecycle::inactive);
    QCOMPARE(presence::lifecycleFor(Qt::ApplicationActive), AppLifecycle::resumed);
}

void TestUserStatusReporter::reportsReachTheService()
{
    test::StandInService &service = test::standIn();
    service.reset();
    const QString token = service.issueToken(test::StandInService::Bob);
    AuthSession session {TokenStore()};
    QTRY_VERIFY(!session.isRestoring()); // nothing stored: it ends signed out
    session.setState(
        AuthState::authenticated(tokenNamed(token), userNamed(test::StandInService::Bob, "bob")));
    UserStatusReporter::Options options;
    options.clock = &m_clock;
    options.followApplication = false;
    auto lastReport = [&service] {
        QJsonValue body;
        service.call("GET", "/__admin/status/2", {}, &body);
        return body.toObject().value("data").toObject();
    };
    // Signed in: the heartbeat reports the empty activity at once.
    UserStatusReporter reporter(nullptr, &session, options);
    QTRY_VERIFY(lastReport().value("reported").toBool());
    QVERIFY(lastReport().value("activity").isNull());
    QVERIFY(session.isAuthenticated());
    QVERIFY(reporter.isHeartbeatRunning());
    runTask(reporter.setActivity(episodeActivity()), std::chrono::seconds(10)).get();
    QVERIFY(reporter.activity());
    QCOMPARE(lastReport().value("activity").toObject(), episodeActivity().toJson());
    // A slow answer is abandoned at the deadline (5 s, scaled down here); the reporter carries on.
    net::setTimeScale(0.1);
    service.setFault("/api/user/status", "delay=8000");
    QElapsedTimer timer;
    timer.start();
    runTask(reporter.clearActivity(), std::chrono::seconds(10)).get();
    QVERIFY(timer.elapsed() < 4000);
    QVERIFY(!reporter.activity());
    net::setTimeScale(1.0);
    service.clearFaults();
}

QTEST_GUILESS_MAIN(TestUserStatusReporter)
#include "test_user_status_reporter.moc"
