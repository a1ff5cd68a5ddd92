// The profile area's service calls against the stand-in: experience, leaderboard, profiles by
// id, activity figures and the profile save.
#include "app/core/auth/auth_session.h"
#include "app/core/auth/token_store.h"
#include "app/core/records/level_progress.h"
#include "app/core/records/message_error.h"
#include "app/profile/leaderboard_model.h"
#include "app/profile/profile_api.h"
#include "app/profile/profile_save_error.h"
#include "tests/support/memory_secure_storage.h"
#include "tests/support/network_waits.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace navro;
using namespace navro::profile;
using navro::platform::MemorySecureStorage;
using navro::test::runTask;
using navro::test::standIn;
using navro::test::StandInService;

namespace {

// A signed-in session of a seeded user over an in-memory store.
struct SignedIn
{
    // Declared before the session, which holds a pointer to it through its TokenStore: members are
    // destroyed in reverse order, so the session goes first and never outlives its storage.
    MemorySecureStorage storage;
    std::unique_ptr<AuthSession> session;

    explicit SignedIn(qint64 userId, qint64 lifetime = 3600)
    {
        QJsonObject token = standIn().issueSession(userId, lifetime);
        token[QStringLiteral("issued_at")]
            = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        token[QStringLiteral("expires_in")] = lifetime;
        // The entry has to be in place before the session below is constructed, since the session
        // starts from what the store holds.
        storage.setEntry(TokenStore::tokenKey,
            QString::fromUtf8(QJsonDocument(token).toJson(QJsonDocument::Compact)));
        session = std::make_unique<AuthSession>(TokenStore(&storage));
        // The wait is entered only while a restore is still under way. If it had already finished,
        // the signal would not come again and the wait would use up its whole 20 seconds.
        if (session->isRestoring()) {
            QSignalSpy restored(session.get(), &AuthSession::restoreFinished);
            restored.wait(20000);
        }
    }
};

// The file lives only as long as the caller's temporary directory, so the directory must be kept
// until the upload has ended.
QString writeImage(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // A QImage built from a size has uninitialised pixels, so it is filled before being saved.
    image.fill(Qt::darkMagenta);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

// Gives the failure text of a save, or an empty string when the save succeeds. The outcome's get()
// rethrows the stored error; a MessageError gives its own message, and other exceptions go through
// errorText.
QString saveError(ProfileApi &api, QVariantMap fields, std::optional<QString> image = {})
{
    auto outcome = runTask(api.saveProfile(fields, image), std::chrono::seconds(20));
    if (outcome.ok())
        return QString();
    try {
        outcome.get();
    } catch (const MessageError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return errorText(e);
    }
    return QString();
}

// Builds a fresh map on each call, so a test can change one field, such as the name or username,
// without affecting the others.
QVariantMap aliceFields()
{
    return {{QStringLiteral("name"), QStringLiteral("Alice Adler")},
        {QStringLiteral("username"), QStringLiteral("alice")},
        {QStringLiteral("gender"), QStringLiteral("female")},
        {QStringLiteral("bio"), QStringLiteral("Watching everything.")}};
}

} // namespace

class TestProfileService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { standIn(); }
    void init() { standIn().reset(); }

    void experienceCalls();
    void historyFailureIsAnEmptyPage();
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // per row.
    void leaderboardShapes_data();
    void leaderboardShapes();
    void leaderboardDropsSupersededPeriod();
    void leaderboardFailureIsKept();
    void userProfileById_data();
    void userProfileById();
    void activityFigures_data();
    void activityFigures();
    void saveAsJsonAndMultipart();
    void saveErrorsMapped_data();
    void saveErrorsMapped();
};

void TestProfileService::experienceCalls()
{
    SignedIn alice(StandInService::Alice);
    ProfileApi api(alice.session.get());
    const XpSummary summary = runTask(api.getXpSummary()).get();
    // The seeded experience of alice. The same 5400 is fed to LevelProgress below, so the two
    // numbers must change together.
    QCOMPARE(summary.xp, qint64(5400));
    // The service's level figures follow the client's level rule.
    const LevelProgress level = LevelProgress::fromXp(5400);
    // QCOMPARE wants the same type on both sides, hence the cast.
    QCOMPARE(summary.level, qint64(level.level));
    QCOMPARE(summary.xpInLevel, level.xpIntoLevel);
    QCOMPARE(summary.xpForLevel, level.levelSpan);
    QCOMPARE(summary.xpToNextLevel, level.xpToNextLevel);
    QCOMPARE(summary.progress, level.progress);
    QVERIFY(summary.periods.contains(QStringLiteral("weekly")));
    QVERIFY(summary.leaderboardPosition.has_value());
    const XpBadges badges = runTask(api.getXpBadges()).get();
    QCOMPARE(badges.total, qint64(badges.badges.size()));
    QVERIFY(badges.earned >= 1);
    const XpHistoryPage first = runTask(api.getXpHistory(QStringLiteral("all_time"))).get();
    // A full first page with more to follow needs a seed of more than pageSize events for alice.
    QCOMPARE(first.events.size(), XpHistoryPage::pageSize);
    QVERIFY(first.hasMore);
    // A different first event shows that the page number reaches the service; if it were ignored,
    // both pages would start alike.
    const XpHistoryPage second = runTask(api.getXpHistory(QStringLiteral("all_time"), 2)).get();
    QVERIFY(second.events.first().id != first.events.first().id);

    // Signed out: the summary is refused with the status the screen reads.
    AuthSession signedOut {TokenStore(nullptr)};
    ProfileApi anonymous(&signedOut);
    auto refused = runTask(anonymous.getXpSummary());
    QVERIFY(!refused.ok());
}

// A failed history request does not surface as an error: get() must return normally, with no
// events and hasMore false, so that nobody asks for a further page.
void TestProfileService::historyFailureIsAnEmptyPage()
{
    SignedIn alice(StandInService::Alice);
    ProfileApi api(alice.session.get());
    standIn().setFault(QStringLiteral("/api/user/xp/history"), QStringLiteral("status=500"));
    const XpHistoryPage page = runTask(api.getXpHistory(QStringLiteral("weekly"))).get();
    QVERIFY(page.events.isEmpty());
    QVERIFY(!page.hasMore);
}

void TestProfileService::leaderboardShapes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("entries");
    // The start of the failure's text; empty when the call gives entries.
    QTest::addColumn<QString>("failure");
    QTest::newRow("list") << 200 << R"([{"id":1},{"id":2}])" << 2 << QString();
    QTest::newRow("envelope") << 200 << R"({"success":true,"data":[{"id":1}]})" << 1 << QString();
    QTest::newRow("envelope with object")
        << 200 << R"({"success":true,"data":{"id":1}})" << 0 << QString();
    // Entries are taken from this member even though success is false.
    QTest::newRow("leaderboard member")
        << 200 << R"({"success":false,"leaderboard":[{"id":1},{"id":2},{"id":3}]})" << 3
        << QString();
    // The body alone would give one entry, so this row shows that the status is judged before the
    // body.
    QTest::newRow("500 fails with its status") << 500 << R"({"success":true,"data":[{"id":1}]})"
                                               << 0 << "Exception: HTTP 500: Internal Server Error";
    QTest::newRow("not JSON fails") << 200 << "<html>" << 0 << "FormatException";
}

void TestProfileService::leaderboardShapes()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QString, failure);
    // Every body is sent as JSON by content type, "<html>" included, so that row fails on the
    // content and not on its header.
    standIn().setRawAnswer(QStringLiteral("/api/user/leaderboard/full-leaderboard"), status, body,
        QStringLiteral("application/json"));
    auto outcome = runTask(ProfileApi::getLeaderboard(QStringLiteral("weekly")));
    if (!failure.isEmpty()) {
        QVERIFY(!outcome.ok());
        const QString text = navro::errorText(outcome.error);
        QVERIFY2(text.startsWith(failure), qPrintable(text));
        return;
    }
    QVERIFY(outcome.ok());
    // QTEST compares with the current row's "entries" column. The cast is needed because the
    // column is an int.
    QTEST(int(outcome.get().size()), "entries");
}

void TestProfileService::leaderboardFailureIsKept()
{
    // A failed load empties the board and keeps why; the next good load clears it.
    standIn().setFault(
        QStringLiteral("/api/user/leaderboard/full-leaderboard"), QStringLiteral("status=503"));
    LeaderboardModel model;
    model.refresh();
    QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 10000);
    QVERIFY(model.entries().isEmpty());
    // With no error set, value_or gives an empty string, and the comparison fails with a readable
    // message.
    QCOMPARE(model.error().value_or(QString()), QStringLiteral("HTTP 503: Service Unavailable"));
    // The fault was used up by the first load, so this one gets the normal answer without a reset.
    model.refresh();
    // Loading must be true as soon as refresh() returns; otherwise the wait below could pass
    // before the second load had begun.
    QVERIFY(model.loading());
    QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 10000);
    QVERIFY(!model.error());
    QVERIFY(!model.entries().isEmpty());
}

void TestProfileService::leaderboardDropsSupersededPeriod()
{
    // The monthly answer is slow; all-time is chosen before it arrives and must stay on show.
    standIn().setFault(
        QStringLiteral("/api/user/leaderboard/full-leaderboard"), QStringLiteral("delay=1500"));
    LeaderboardModel model;
    QSignalSpy changed(&model, &LeaderboardModel::changed);
    model.selectPeriod(QStringLiteral("monthly"));
    // Without this wait the all-time request could go out first and take the delay meant for the
    // monthly one.
    QTRY_VERIFY(navro::test::requestsInFlight() > 0); // the monthly request is on its way
    model.selectPeriod(QStringLiteral("all_time"));
    QTRY_VERIFY_WITH_TIMEOUT(!model.loading(), 10000);
    const QList<QJsonObject> allTime = model.entries();
    QVERIFY(!allTime.isEmpty());
    // A separate direct call supplies the reference, showing that the model holds the all-time
    // list and not the monthly one.
    QCOMPARE(allTime, runTask(ProfileApi::getLeaderboard(QStringLiteral("all_time"))).get());
    // Once the slow monthly answer has arrived: it changed nothing.
    const int before = changed.count();
    QVERIFY(navro::test::waitForNetworkIdle());
    QCOMPARE(changed.count(), before);
    QCOMPARE(model.period(), QStringLiteral("all_time"));
    QCOMPARE(model.entries(), allTime);
}

void TestProfileService::userProfileById_data()
{
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error");
    QTest::newRow("found") << qint64(StandInService::Bob) << QString() << QString();
    // An id with no seeded user. The expected text is nested: the call's own prefix, then the
    // service's reason.
    QTest::newRow("404") << qint64(9999) << QString()
                         << "Failed to load user profile: Exception: User not found";
    QTest::newRow("500") << qint64(StandInService::Bob) << "status=500"
                         << "Failed to load user profile: Exception: HTTP 500";
    QTest::newRow("not JSON") << qint64(StandInService::Bob) << "html"
                              << "Failed to load user profile:";
}

void TestProfileService::userProfileById()
{
    QFETCH(qint64, userId);
    QFETCH(QString, fault);
    QFETCH(QString, error);
    SignedIn alice(StandInService::Alice);
    ProfileApi api(alice.session.get());
    if (!fault.isEmpty())
        standIn().setFault(QStringLiteral("/api/user/profile/") + QString::number(userId), fault);
    auto outcome = runTask(api.getUserProfile(userId));
    if (error.isEmpty()) {
        // The error is turned into text only if there is one, as a successful outcome carries
        // none.
        QVERIFY2(outcome.ok(), qPrintable(outcome.error ? errorText(outcome.error) : QString()));
        const User user = outcome.get();
        QCOMPARE(user.username, QStringLiteral("bob"));
        // The stored token was sent: the answer knows whether alice follows bob.
        QVERIFY(user.isFollowing.has_value());
        return;
    }
    QVERIFY(!outcome.ok());
    try {
        outcome.get();
    } catch (const MessageError &e) {
        QVERIFY2(e.message().startsWith(error), qPrintable(e.message()));
    }
}

void TestProfileService::activityFigures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("zeros");
    QTest::newRow("answer") << QString() << false << false;
    // A 404 counts as a user without activity, not as a failure. When fails is true, the zeros
    // column is not looked at.
    QTest::newRow("404 is zeros") << "status=404" << false << true;
    QTest::newRow("500 fails") << "status=500" << true << false;
    QTest::newRow("no success fails") << "fail" << true << false;
    QTest::newRow("not JSON fails") << "html" << true << false;
}

void TestProfileService::activityFigures()
{
    QFETCH(QString, fault);
    QFETCH(bool, fails);
    QFETCH(bool, zeros);
    SignedIn alice(StandInService::Alice);
    // Relies on SignedIn having finished the restore, as the token is read straight from the
    // session state.
    const QString token = alice.session->state().token->accessToken;
    // Runs each row against both endpoints, own figures by token and figures by user id. The
    // literal 1 in the second path must match StandInService::Alice, or the fault would miss the
    // request.
    for (const QString &path : {QStringLiteral("/api/user/activity-stats"),
             QStringLiteral("/api/user/profile/1/activity-stats")}) {
        if (!fault.isEmpty())
            standIn().setFault(path, fault);
        auto outcome = path.contains(QLatin1String("profile"))
            ? runTask(ProfileApi::getUserActivityStats(StandInService::Alice))
            : runTask(ProfileApi::fetchOwnActivityStats(token));
        QCOMPARE(!outcome.ok(), fails);
        if (fails)
            continue;
        const ActivityStats stats = outcome.get();
        // Compares with a default-constructed value, so the plain "answer" row needs at least one
        // seeded figure that differs from it.
        QCOMPARE(stats == ActivityStats(), zeros);
    }
}

void TestProfileService::saveAsJsonAndMultipart()
{
    SignedIn alice(StandInService::Alice);
    ProfileApi api(alice.session.get());
    QVariantMap fields = aliceFields();
    fields[QStringLiteral("name")] = QStringLiteral("Alice B. Adler");
    // Sent without an image. The field goes out as "name" and comes back as "display_name".
    const QJsonObject saved = runTask(api.saveProfile(fields, std::nullopt)).get();
    QCOMPARE(
        saved.value(QLatin1String("display_name")).toString(), QStringLiteral("Alice B. Adler"));

    QTemporaryDir dir;
    const QString image = writeImage(dir, QStringLiteral("me.png"), QSize(64, 64));
    const QJsonObject withAvatar
        = runTask(api.saveProfile(aliceFields(), image), std::chrono::seconds(20)).get();
    QVERIFY(!withAvatar.value(QLatin1String("avatar")).toString().isEmpty());
    QVERIFY(withAvatar.value(QLatin1String("avatar")).toString() != QLatin1String("avatar_1.png"));
}

void TestProfileService::saveErrorsMapped_data()
{
    // The kind selects a branch in the test below, and the message is the text finally shown for
    // it. An unlisted kind would fall into the last branch and act as a 500.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken") << "taken"
                           << "That username is already taken.";
    QTest::newRow("not an image") << "text file"
                                  << "Something went wrong. Please try again.";
    QTest::newRow("too large") << "413"
                               << "That image is too large. Try one under 2 MB.";
    QTest::newRow("session refused") << "401"
                                     << "Your session expired. Sign in again and retry.";
    QTest::newRow("connection dropped") << "drop"
                                        << "Network error. Check your connection and try again.";
    QTest::newRow("server error") << "500"
                                  << "Something went wrong. Please try again.";
}

void TestProfileService::saveErrorsMapped()
{
    QFETCH(QString, kind);
    SignedIn alice(StandInService::Alice);
    ProfileApi api(alice.session.get());
    QVariantMap fields = aliceFields();
    std::optional<QString> image;
    // Declared outside the branches so that a file written in one of them still exists when the
    // save runs.
    QTemporaryDir dir;
    if (kind == QLatin1String("taken")) {
        fields[QStringLiteral("username")] = QStringLiteral("bob");
    } else if (kind == QLatin1String("text file")) {
        // Named like an image but holding text, so only its content gives it away.
        QFile file(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
        // Closing flushes the text to disk before the upload reads the file.
        file.close();
        image = file.fileName();
    } else if (kind == QLatin1String("413")) {
        standIn().setFault(QStringLiteral("/api/auth/profile"), QStringLiteral("status=413"));
    } else if (kind == QLatin1String("401")) {
        standIn().setAnswer(QStringLiteral("/api/auth/profile"), 401,
            QJsonObject {{"success", false}, {"error", "unauthorized"}}, 2);
    } else if (kind == QLatin1String("drop")) {
        standIn().setFault(QStringLiteral("/api/auth/profile"), QStringLiteral("drop"));
    } else {
        standIn().setFault(QStringLiteral("/api/auth/profile"), QStringLiteral("status=500"));
    }
    const QString error = saveError(api, fields, image);
    // An unexpected success yields an empty string and fails here. The mapping below is given the
    // full text, prefix included.
    QVERIFY(error.startsWith(QLatin1String("Failed to update user profile: ")));
    QTEST(mapProfileSaveError(error), "message");
}

QTEST_MAIN(TestProfileService)
#include "test_profile_service.moc"
