// The stand-in's sign-in endpoints: OAuth refresh and revocation, the own profile, bearer checks
// and the fault switch, over real HTTPS through the host map.
#include "tests/devservice/http_probe.h"
#include "tests/support/stand_in_service.h"

#include <QJsonArray>
#include <QTest>

using navro::test::HttpProbe;
using navro::test::standIn;
using navro::test::StandInService;

namespace {
const QString kToken = QStringLiteral("https://auth.navro.test/api/oauth/token");
const QString kRevoke = QStringLiteral("https://auth.navro.test/api/oauth/revoke");
const QString kProfile = QStringLiteral("https://api.navro.test/api/auth/profile");
const QString kClient = QStringLiteral("navro-desktop-test");
} // namespace

class TestStandInAuth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    void init() { standIn().reset(); }

    void profileNeedsAValidToken_data();
    void profileNeedsAValidToken();
    void refreshKeepsTheGrantAndIssuesANewAccessToken();
    void refreshRefusals_data();
    void refreshRefusals();
    void providerSessionRefreshesWithItsAccessToken();
    void revocationEndsTheGrant();
    void profileEditValidatesAndOwnsTheRecord();
    void avatarUploadStoresAndServesTheImage();
    void faultsFromHeaderAndPlan_data();
    void faultsFromHeaderAndPlan();
    void cannedAnswers();
};

// The three bad tokens share status 401 but differ in error code, so a client can tell an expired
// token from a revoked or unknown one. The empty error in the "valid" row is not compared.
void TestStandInAuth::profileNeedsAValidToken_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("valid") << "valid" << 200 << "";
    QTest::newRow("missing") << "missing" << 401 << "unauthorized";
    QTest::newRow("unknown") << "unknown" << 401 << "invalid_token";
    QTest::newRow("expired") << "expired" << 401 << "token_expired";
    QTest::newRow("revoked") << "revoked" << 401 << "token_revoked";
}

void TestStandInAuth::profileNeedsAValidToken()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, error);
    QString token;
    // "missing" matches no branch and leaves the token empty. The -10 makes a token that is
    // already past its expiry when issued.
    if (kind == QLatin1String("valid") || kind == QLatin1String("revoked"))
        token = standIn().issueToken(StandInService::Alice);
    else if (kind == QLatin1String("expired"))
        token = standIn().issueToken(StandInService::Alice, -10);
    else if (kind == QLatin1String("unknown"))
        token = QStringLiteral("nzat_unknown");
    // The token is issued first and then revoked, so the server knows it and answers token_revoked
    // rather than invalid_token.
    if (kind == QLatin1String("revoked"))
        standIn().revokeToken(token);
    // An empty token sends no Authorization header at all, which is a different case from a bearer
    // header with an empty value.
    const auto answer = HttpProbe::get(
        kProfile, token.isEmpty() ? HttpProbe::Headers {} : HttpProbe::bearer(token));
    QCOMPARE(answer.status, status);
    // A success wraps the user in "data" beside "success": true, while a refusal carries its code
    // in a top-level "error".
    if (status == 200) {
        QCOMPARE(answer.reason, QByteArray("OK"));
        const QJsonObject user = answer.data().toObject();
        QCOMPARE(answer.json().value(QLatin1String("success")).toBool(), true);
        QCOMPARE(user.value(QLatin1String("id")).toInteger(), 1);
        QCOMPARE(user.value(QLatin1String("username")).toString(), QStringLiteral("alice"));
        QCOMPARE(user.value(QLatin1String("email")).toString(), QStringLiteral("alice@navro.test"));
        // A lower bound is enough here; the exact follower count is not part of the contract.
        QVERIFY(user.value(QLatin1String("followers_count")).toInteger() > 10);
    } else {
        QCOMPARE(answer.reason, QByteArray("Unauthorized"));
        QCOMPARE(answer.json().value(QLatin1String("error")).toString(), error);
    }
}

// The session starts with an expired access token (-5), the usual reason for a client to refresh.
// The refresh token must still work, come back unchanged and yield a different access token that
// opens the profile.
void TestStandInAuth::refreshKeepsTheGrantAndIssuesANewAccessToken()
{
    const QJsonObject session = standIn().issueSession(StandInService::Bob, -5);
    const QString refresh = session.value(QLatin1String("refresh_token")).toString();
    const auto answer = HttpProbe::postForm(kToken,
        {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refresh}, {QStringLiteral("client_id"), kClient}});
    QCOMPARE(answer.status, 200);
    const QJsonObject token = answer.json();
    // Token answers are flat: the fields sit at the top level, without the "data" envelope that
    // the profile uses.
    QVERIFY(!token.contains(QLatin1String("error")));
    QCOMPARE(token.value(QLatin1String("refresh_token")).toString(), refresh);
    QCOMPARE(token.value(QLatin1String("token_type")).toString(), QStringLiteral("Bearer"));
    // expires_in has to be a JSON number; the string "3600" would fail this check.
    QVERIFY(token.value(QLatin1String("expires_in")).isDouble());
    QVERIFY(QDateTime::fromString(token.value(QLatin1String("issued_at")).toString(), Qt::ISODate)
                .isValid());
    const QString access = token.value(QLatin1String("access_token")).toString();
    QVERIFY(access != session.value(QLatin1String("access_token")).toString());
    // The user constant doubles as the profile id, so this shows that the new access token works
    // and still belongs to bob.
    QCOMPARE(HttpProbe::get(kProfile, HttpProbe::bearer(access))
                 .data()
                 .toObject()
                 .value(QLatin1String("id"))
                 .toInteger(),
        StandInService::Bob);
}

// Each row breaks one part of an otherwise good refresh request. "valid" is a marker that the test
// swaps for a real refresh token, and an empty string means the field is left out. A wrong client
// is the one case answered with 401; the others give 400.
void TestStandInAuth::refreshRefusals_data()
{
    QTest::addColumn<QString>("grantType");
    QTest::addColumn<QString>("refresh");
    QTest::addColumn<QString>("client");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("no grant type") << ""
                                   << "valid" << kClient << 400 << "invalid_request";
    QTest::newRow("wrong client") << "refresh_token"
                                  << "valid"
                                  << "someone-else" << 401 << "invalid_client";
    QTest::newRow("other grant") << "password"
                                 << "valid" << kClient << 400 << "unsupported_grant_type";
    QTest::newRow("no refresh token") << "refresh_token"
                                      << "" << kClient << 400 << "invalid_request";
    QTest::newRow("unknown refresh token") << "refresh_token"
                                           << "nzrt_nope" << kClient << 400 << "invalid_grant";
}

void TestStandInAuth::refreshRefusals()
{
    QFETCH(QString, grantType);
    QFETCH(QString, refresh);
    QFETCH(QString, client);
    QFETCH(int, status);
    QFETCH(QString, error);
    if (refresh == QLatin1String("valid"))
        refresh = standIn()
                      .issueSession(StandInService::Alice)
                      .value(QLatin1String("refresh_token"))
                      .toString();
    QList<QPair<QString, QString>> fields;
    // Empty values are skipped, so the rows test an absent parameter and not one that is present
    // but blank.
    if (!grantType.isEmpty())
        fields.append({QStringLiteral("grant_type"), grantType});
    if (!refresh.isEmpty())
        fields.append({QStringLiteral("refresh_token"), refresh});
    fields.append({QStringLiteral("client_id"), client});
    const auto answer = HttpProbe::postForm(kToken, fields);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.json().value(QLatin1String("error")).toString(), error);
    // The description must be there, but its wording is free to change.
    QVERIFY(!answer.json().value(QLatin1String("error_description")).toString().isEmpty());
}

// The third argument of issueSession() selects a provider session, whose refresh_token is the same
// string as its access_token. The token endpoint therefore has to accept an access token in the
// refresh_token field.
void TestStandInAuth::providerSessionRefreshesWithItsAccessToken()
{
    const QJsonObject session = standIn().issueSession(StandInService::Dario, 3600, true);
    const QString access = session.value(QLatin1String("access_token")).toString();
    QCOMPARE(session.value(QLatin1String("refresh_token")).toString(), access);
    const auto answer = HttpProbe::postForm(kToken,
        {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), access}, {QStringLiteral("client_id"), kClient}});
    QCOMPARE(answer.status, 200);
    QVERIFY(!answer.json().value(QLatin1String("access_token")).toString().isEmpty());
}

// Revokes the access token and the refresh token one after the other, checking the effect of each
// where it is used: the profile for the first, the token endpoint for the second.
void TestStandInAuth::revocationEndsTheGrant()
{
    const QJsonObject session = standIn().issueSession(StandInService::Alice);
    const QString access = session.value(QLatin1String("access_token")).toString();
    const QString refresh = session.value(QLatin1String("refresh_token")).toString();
    const auto revoke = [](const QString &token, const QString &hint) {
        return HttpProbe::postForm(kRevoke,
            {{QStringLiteral("token"), token}, {QStringLiteral("client_id"), kClient},
                {QStringLiteral("token_type_hint"), hint}});
    };
    QCOMPARE(revoke(access, QStringLiteral("access_token")).status, 200);
    // The code is token_revoked and not invalid_token, so a revoked token must stay known to the
    // server.
    QCOMPARE(HttpProbe::get(kProfile, HttpProbe::bearer(access))
                 .json()
                 .value(QLatin1String("error"))
                 .toString(),
        QStringLiteral("token_revoked"));
    QCOMPARE(revoke(refresh, QStringLiteral("refresh_token")).status, 200);
    const auto refreshed = HttpProbe::postForm(kToken,
        {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), refresh}, {QStringLiteral("client_id"), kClient}});
    // A revoked refresh token gets the same 400 and invalid_grant as one that was never issued;
    // see refreshRefusals_data().
    QCOMPARE(refreshed.status, 400);
    QCOMPARE(
        refreshed.json().value(QLatin1String("error")).toString(), QStringLiteral("invalid_grant"));
    // Unknown tokens are accepted; a missing token is a bad request.
    QCOMPARE(revoke(QStringLiteral("nzat_unknown"), QStringLiteral("access_token")).status, 200);
    const auto missing = HttpProbe::postForm(kRevoke, {{QStringLiteral("client_id"), kClient}});
    QCOMPARE(missing.status, 400);
    QCOMPARE(
        missing.json().value(QLatin1String("error")).toString(), QStringLiteral("invalid_request"));
}

void TestStandInAuth::profileEditValidatesAndOwnsTheRecord()
{
    const QString alice = standIn().issueToken(StandInService::Alice);
    const QString bob = standIn().issueToken(StandInService::Bob);
    // send() adds no Content-Type of its own, unlike postJson(), so it is appended by hand. The
    // same headers serve the refused edits further down.
    auto headers = HttpProbe::bearer(alice);
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    auto answer = HttpProbe::send("PUT", QUrl(kProfile), headers,
        R"({"name":"Alice A.","username":"alice_a","gender":"female","bio":"Hello"})");
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.data().toObject().value(QLatin1String("username")).toString(),
        QStringLiteral("alice_a"));
    // The text is sent as "bio" but read back as "about".
    QCOMPARE(
        answer.data().toObject().value(QLatin1String("about")).toString(), QStringLiteral("Hello"));
    // The edit changed alice only.
    QCOMPARE(HttpProbe::get(kProfile, HttpProbe::bearer(bob))
                 .data()
                 .toObject()
                 .value(QLatin1String("username"))
                 .toString(),
        QStringLiteral("bob"));
    // Bad JSON, a taken username and an unknown gender are refused with the envelope's error.
    for (const QByteArray &body : {QByteArray("{not json"), QByteArray(R"({"username":"bob"})"),
             QByteArray(R"({"gender":"robot"})")}) {
        // Alice's token is still valid for these requests, so the 400 comes from the body and not
        // from the sign-in check.
        answer = HttpProbe::send("PUT", QUrl(kProfile), headers, body);
        QCOMPARE(answer.status, 400);
        // The default of true makes a missing "success" field fail the comparison; with the usual
        // default of false it would pass unnoticed.
        QCOMPARE(answer.json().value(QLatin1String("success")).toBool(true), false);
        QVERIFY(!answer.json().value(QLatin1String("error")).toString().isEmpty());
    }
}

// Builds a multipart body by hand with a text field and a PNG, then downloads the stored avatar to
// compare it with what was sent.
void TestStandInAuth::avatarUploadStoresAndServesTheImage()
{
    const QString token = standIn().issueToken(StandInService::Carol);
    QFile png(standIn().mediaDir() + QStringLiteral("/avatar/avatar_7.png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray image = png.readAll();
    const QByteArray boundary = "navro-boundary-1";
    QByteArray body;
    // Each part opens with two dashes and the boundary, and an empty line ends its headers. The
    // line break after the content belongs to the next delimiter, not to the value, so the name is
    // read as "Carol C." without it.
    body += "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nCarol C.\r\n";
    // The two dashes after the last boundary close the body. The image bytes go in raw, without
    // any text encoding.
    body += "--" + boundary
        + "\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"me.png\"\r\n"
          "Content-Type: image/png\r\n\r\n"
        + image + "\r\n--" + boundary + "--\r\n";
    auto headers = HttpProbe::bearer(token);
    // The header names the boundary without the leading dashes: navro-boundary-1 here,
    // --navro-boundary-1 in the body. If the two differ, the server cannot split the parts.
    headers.append(
        qMakePair(QByteArray("Content-Type"), "multipart/form-data; boundary=" + boundary));
    const auto answer = HttpProbe::send("POST", QUrl(kProfile), headers, body);
    QCOMPARE(answer.status, 200);
    const QJsonObject user = answer.data().toObject();
    QCOMPARE(user.value(QLatin1String("display_name")).toString(), QStringLiteral("Carol C."));
    const QString avatar = user.value(QLatin1String("avatar")).toString();
    QVERIFY(avatar.endsWith(QLatin1String(".png")));
    // The returned value is appended to the public upload path, so it has to be relative to that
    // folder. No token is sent, which shows that avatars are readable without signing in.
    const auto served
        = HttpProbe::get(QStringLiteral("https://api.navro.test/public/upload/avatar/") + avatar);
    QCOMPARE(served.status, 200);
    // The bytes must match exactly, so the server may not re-encode or resize the upload.
    QCOMPARE(served.body, image);
    // Without a token the upload is refused.
    QCOMPARE(HttpProbe::send("POST", QUrl(kProfile),
                 {{"Content-Type", "multipart/form-data; boundary=" + boundary}}, body)
                 .status,
        401);
}

// "planned" picks how the fault reaches the server: through setFault() when true, through a
// request header when false. "error" holds the QNetworkReply code as an int, and "bodyStart" is a
// prefix, so the rest of the body is left open.
void TestStandInAuth::faultsFromHeaderAndPlan_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reason");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("bodyStart");
    // Qt has its own error code for 503. It has none for 502 or 429, so the rows for those expect
    // the general server error and content error.
    QTest::newRow("status header")
        << "status=503" << false << 503 << QByteArray("Service Unavailable")
        << int(QNetworkReply::ServiceUnavailableError) << QByteArray("{");
    QTest::newRow("html planned") << "status=502,html" << true << 502 << QByteArray("Bad Gateway")
                                  << int(QNetworkReply::UnknownServerError)
                                  << QByteArray("<!DOCTYPE html>");
    QTest::newRow("empty") << "empty" << false << 200 << QByteArray("OK")
                           << int(QNetworkReply::NoError) << QByteArray();
    // This answer looks successful by status and network error alone; the failure shows only in
    // the JSON body, so a client has to read it.
    QTest::newRow("fail") << "fail" << true << 200 << QByteArray("OK")
                          << int(QNetworkReply::NoError) << QByteArray("{\"error\"");
    QTest::newRow("too many") << "status=429,retry_after=7" << false << 429
                              << QByteArray("Too Many Requests")
                              << int(QNetworkReply::UnknownContentError) << QByteArray("{");
    // The connection closes before any response arrives, so there is no status line to read:
    // status stays 0 and the reason is empty.
    QTest::newRow("drop") << "drop" << true << 0 << QByteArray()
                          << int(QNetworkReply::RemoteHostClosedError) << QByteArray();
    // The status line and the start of the body arrive before the connection closes. The result is
    // a 200 together with a network error, so a client that checks the status alone would accept
    // half an answer.
    QTest::newRow("truncate") << "truncate" << false << 200 << QByteArray("OK")
                              << int(QNetworkReply::RemoteHostClosedError)
                              << QByteArray("{\"data\"");
}

void TestStandInAuth::faultsFromHeaderAndPlan()
{
    QFETCH(QString, fault);
    QFETCH(bool, planned);
    QFETCH(int, status);
    QFETCH(QByteArray, reason);
    QFETCH(int, error);
    QFETCH(QByteArray, bodyStart);
    // The token is valid, so the differing answers come from the fault and not from the sign-in
    // check.
    HttpProbe::Headers headers = HttpProbe::bearer(standIn().issueToken(StandInService::Alice));
    // A plan is stored in the server under the path without its host and waits for a matching
    // request. The header travels with this one request and leaves nothing behind.
    if (planned)
        standIn().setFault(QStringLiteral("/api/auth/profile"), fault);
    else
        headers.append(qMakePair(QByteArray("X-Navro-Fault"), fault.toUtf8()));
    const auto answer = HttpProbe::get(kProfile, headers);
    QCOMPARE(answer.status, status);
    QCOMPARE(answer.reason, reason);
    QCOMPARE(int(answer.error), error);
    // On a mismatch the body is printed, which shows what the server sent instead.
    QVERIFY2(answer.body.startsWith(bodyStart), answer.body.constData());
    // Applies to the "too many" row, where retry_after=7 in the fault must come out as a
    // Retry-After header of 7.
    if (fault.contains(QLatin1String("retry_after")))
        QCOMPARE(answer.header("Retry-After"), QByteArray("7"));
    // A planned fault applies once; the next request is answered normally.
    QCOMPARE(
        HttpProbe::get(kProfile, HttpProbe::bearer(standIn().issueToken(StandInService::Alice)))
            .status,
        200);
}

void TestStandInAuth::cannedAnswers()
{
    // A token answer with a bad issued_at, exactly as planned, then the real endpoint again.
    const QJsonObject odd {{QStringLiteral("access_token"), QStringLiteral("a")},
        {QStringLiteral("refresh_token"), QStringLiteral("r")},
        {QStringLiteral("expires_in"), QStringLiteral("3600")},
        {QStringLiteral("issued_at"), QStringLiteral("yesterday")}};
    // Planned for one POST only. The expires_in here is a string and not a number, so the answer
    // breaks the token format in two places, and the server must pass both through.
    standIn().setAnswer(QStringLiteral("/api/oauth/token"), 200, odd, 1, QStringLiteral("POST"));
    const QList<QPair<QString, QString>> form {
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), QStringLiteral("nzrt_x")},
        {QStringLiteral("client_id"), kClient}};
    auto answer = HttpProbe::postForm(kToken, form);
    QCOMPARE(answer.status, 200);
    // Comparing whole objects shows that no field was added, dropped or corrected on the way.
    QCOMPARE(answer.json(), odd);
    // The refresh token nzrt_x was never issued, so the real endpoint refuses the same form. The
    // change from 200 to 400 proves that the plan was used up.
    QCOMPARE(HttpProbe::postForm(kToken, form).status, 400);
    // Raw text with its own content type and status.
    standIn().setRawAnswer(QStringLiteral("/api/auth/profile"), 502, QStringLiteral("{\"succ"),
        QStringLiteral("text/plain"));
    // No token is sent, yet the answer is 502 and not 401: a canned answer takes effect ahead of
    // the bearer check.
    answer = HttpProbe::get(kProfile);
    QCOMPARE(answer.status, 502);
    // The cut-off JSON must arrive byte for byte, since it is sent as text and never parsed by the
    // server.
    QCOMPARE(answer.body, QByteArray("{\"succ"));
    // The type has to match exactly, with no charset added.
    QCOMPARE(answer.header("Content-Type"), QByteArray("text/plain"));
}

// The guiless main creates a QCoreApplication, which the event loop in HttpProbe::send() needs,
// without requiring a display. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStandInAuth)
#include "test_stand_in_auth.moc"
