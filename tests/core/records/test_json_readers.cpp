// JSON readers, response checks and the HTML error page reader.

#include "app/core/net/api_exception.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace navro;

namespace {

// A JSON value from its text (any kind at the top level).
QJsonValue js(const char *text)
{
    return decodeJson(QByteArray(text));
}

net::HttpResponse response(int status, const QByteArray &body)
{
    net::HttpResponse r;
    r.statusCode = status;
    r.body = body;
    return r;
}

} // namespace

// Table tests come in pairs: QtTest runs the slot ending in _data first, then the slot of the same
// name once per row. Several slots share their name with the function under test, so those calls
// are written with navro::; without it the name lookup would stop at the slot in this class.
class TestJsonReaders : public QObject
{
    Q_OBJECT

private slots:
    // Each row pins three readers for the same value. They differ in strictness: a value the
    // integer readers refuse is nothing for jsonToIntOrNull, 0 for jsonToInt, and may still be a
    // number for jsonToDouble.
    void intReaders_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QVariant>("intOrNull"); // invalid: nothing
        QTest::addColumn<qint64>("toInt");
        QTest::addColumn<double>("toDouble");

        QTest::newRow("null") << QByteArray("null") << QVariant() << qint64(0) << 0.0;
        QTest::newRow("whole") << QByteArray("12") << QVariant(qint64(12)) << qint64(12) << 12.0;
        QTest::newRow("negative") << QByteArray("-7") << QVariant(qint64(-7)) << qint64(-7) << -7.0;
        // A JSON fraction is cut towards zero, so 12.9 gives 12 and the negative row below gives
        // -12, where rounding down would give -13.
        QTest::newRow("fraction") << QByteArray("12.9") << QVariant(qint64(12)) << qint64(12)
                                  << 12.9;
        QTest::newRow("negative fraction")
            << QByteArray("-12.9") << QVariant(qint64(-12)) << qint64(-12) << -12.9;
        QTest::newRow("text whole")
            << QByteArray("\"12\"") << QVariant(qint64(12)) << qint64(12) << 12.0;
        QTest::newRow("text padded")
            << QByteArray("\" 12 \"") << QVariant(qint64(12)) << qint64(12) << 12.0;
        // Text follows a stricter rule than a JSON number: the number 12.9 is cut to 12, but the
        // text 12.5 is no integer at all. The double reader takes it as 12.5.
        QTest::newRow("text fraction") << QByteArray("\"12.5\"") << QVariant() << qint64(0) << 12.5;
        QTest::newRow("text 1.5") << QByteArray("\"1.5\"") << QVariant() << qint64(0) << 1.5;
        QTest::newRow("text letters") << QByteArray("\"12ab\"") << QVariant() << qint64(0) << 0.0;
        QTest::newRow("text empty") << QByteArray("\"\"") << QVariant() << qint64(0) << 0.0;
        QTest::newRow("text exponent")
            << QByteArray("\"1e3\"") << QVariant() << qint64(0) << 1000.0;
        QTest::newRow("bool") << QByteArray("true") << QVariant() << qint64(0) << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << QVariant() << qint64(0) << 0.0;
        QTest::newRow("object") << QByteArray("{\"a\":1}") << QVariant() << qint64(0) << 0.0;
        // Whole numbers beyond 2^53 survive exactly.
        QTest::newRow("big whole")
            << QByteArray("9007199254740993") << QVariant(qint64(9007199254740993LL))
            << qint64(9007199254740993LL) << 9007199254740993.0;
    }

    void intReaders()
    {
        QFETCH(QByteArray, json);
        QFETCH(QVariant, intOrNull);
        QFETCH(qint64, toInt);
        QFETCH(double, toDouble);
        const QJsonValue value = js(json.constData());
        const std::optional<qint64> got = jsonToIntOrNull(value);
        QCOMPARE(got.has_value(), intOrNull.isValid());
        if (got)
            QCOMPARE(*got, intOrNull.toLongLong());
        // For the row beyond 2^53, a path through double would turn 9007199254740993 into
        // 9007199254740992 and fail here. The double column has that rounding in its own literal,
        // so it still matches.
        QCOMPARE(jsonToInt(value), toInt);
        QCOMPARE(jsonToDouble(value), toDouble);
    }

    // Tests the kind of the value, not whether it could be converted: the text 12 is refused
    // although jsonToInt reads it. 1e300 has no fraction but lies far outside the 64-bit range, so
    // it is refused too.
    void integerKind()
    {
        QVERIFY(isJsonInteger(js("12")));
        QVERIFY(isJsonInteger(js("-3")));
        QVERIFY(!isJsonInteger(js("12.5")));
        QVERIFY(!isJsonInteger(js("\"12\"")));
        QVERIFY(!isJsonInteger(js("1e300")));
    }

    // The expected time also carries the expected time spec. Text with Z or an offset must come
    // back in UTC, text without a zone in local time, and an invalid QDateTime stands for no
    // result.
    void parseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: nothing

        const QDate day(2024, 1, 2);
        QTest::newRow("utc") << "2024-01-02T03:04:05Z" << QDateTime(day, QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("millis utc")
            << "2024-01-02T03:04:05.123Z" << QDateTime(day, QTime(3, 4, 5, 123), Qt::UTC);
        QTest::newRow("micros truncated")
            << "2024-01-02T03:04:05.123456Z" << QDateTime(day, QTime(3, 4, 5, 123), Qt::UTC);
        // The offset is subtracted to reach UTC: 03:04:05 at +02:00 is 01:04:05. The result is a
        // UTC time, not one that remembers its offset.
        QTest::newRow("offset") << "2024-01-02T03:04:05+02:00"
                                << QDateTime(day, QTime(1, 4, 5), Qt::UTC);
        QTest::newRow("local") << "2024-01-02T03:04:05"
                               << QDateTime(day, QTime(3, 4, 5), Qt::LocalTime);
        QTest::newRow("space") << "2024-01-02 03:04:05"
                               << QDateTime(day, QTime(3, 4, 5), Qt::LocalTime);
        QTest::newRow("date only") << "2024-01-02" << QDateTime(day, QTime(0, 0), Qt::LocalTime);
        QTest::newRow("not a date") << "yesterday" << QDateTime();
        QTest::newRow("day out of range") << "2024-02-30" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        // The usual forms are read field by field, the rest by the general pattern: both agree.
        QTest::newRow("one fraction digit")
            << "2024-01-02T03:04:05.5Z" << QDateTime(day, QTime(3, 4, 5, 500), Qt::UTC);
        // Fraction digits count by their place, so ,25 is 250 ms and not 25. A comma is accepted
        // as well as a point.
        QTest::newRow("comma fraction")
            << "2024-01-02T03:04:05,25Z" << QDateTime(day, QTime(3, 4, 5, 250), Qt::UTC);
        QTest::newRow("minus offset")
            << "2024-01-02T03:04:05-08:00" << QDateTime(day, QTime(11, 4, 5), Qt::UTC);
        QTest::newRow("lower-case z")
            << "2024-01-02T03:04:05z" << QDateTime(day, QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("space before the zone")
            << "2024-01-02T03:04:05 Z" << QDateTime(day, QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("compact offset")
            << "2024-01-02T03:04:05+0200" << QDateTime(day, QTime(1, 4, 5), Qt::UTC);
        QTest::newRow("offset in hours")
            << "2024-01-02T03:04:05+02" << QDateTime(day, QTime(1, 4, 5), Qt::UTC);
        QTest::newRow("no separators")
            << "20240102T030405Z" << QDateTime(day, QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("signed year")
            << "+2024-01-02T03:04:05Z" << QDateTime(day, QTime(3, 4, 5), Qt::UTC);
        QTest::newRow("no seconds") << "2024-01-02T03:04Z" << QDateTime(day, QTime(3, 4), Qt::UTC);
        // From here on the text is close to a date but must give nothing: a reader that stops at
        // the first part it understands would accept several of these rows.
        QTest::newRow("fraction without digits") << "2024-01-02T03:04:05.Z" << QDateTime();
        QTest::newRow("text after the zone") << "2024-01-02T03:04:05Zx" << QDateTime();
        QTest::newRow("short offset minutes") << "2024-01-02T03:04:05+02:0" << QDateTime();
        QTest::newRow("one-digit month") << "2024-1-02" << QDateTime();
        QTest::newRow("hour 24") << "2024-01-02T24:00:00Z" << QDateTime();
        // The escape is the Arabic-Indic digit two. A digit test that covers all of Unicode would
        // let it through; the reader must take ASCII digits here.
        QTest::newRow("other digits") << QStringLiteral("2024-01-0\u0662T03:04:05Z") << QDateTime();
    }

    void parseDate()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto got = parseDateOrNull(QJsonValue(text));
        QCOMPARE(got.has_value(), expected.isValid());
        if (got) {
            QCOMPARE(*got, expected);
            // QDateTime equality compares moments, so a local time and a UTC time for the same
            // moment are equal. The spec needs its own check, or a lost zone would go unnoticed on
            // a machine running in UTC.
            QCOMPARE(got->timeSpec(), expected.timeSpec());
        }
    }

    void parseDateRejectsOtherKinds()
    {
        // Unreadable text gives an empty optional, but a value of the wrong kind, such as the
        // number 5, throws.
        QVERIFY_THROWS_EXCEPTION(FormatError, parseDateOrNull(QJsonValue(5)));
    }

    // The written form tells the spec: UTC ends in Z and local time has no suffix, which is what
    // lets the parser restore it. Milliseconds are padded to three digits, so 10 ms becomes .010.
    void isoFormatRoundTrip()
    {
        const QDateTime utc(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
        QCOMPARE(formatIsoDateTime(utc), QStringLiteral("2024-05-06T07:08:09.010Z"));
        QCOMPARE(*parseIsoDateTime(formatIsoDateTime(utc)), utc);
        const QDateTime local(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::LocalTime);
        QCOMPARE(formatIsoDateTime(local), QStringLiteral("2024-05-06T07:08:09.010"));
        QCOMPARE(parseIsoDateTime(formatIsoDateTime(local))->timeSpec(), Qt::LocalTime);
    }

    // An empty message marks a row that must pass; just status 200 does, while 201 and 204 fail
    // like the error codes. serverMessage tells null from empty, because null stands for no
    // message found in the body.
    void checkResponse_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: passes
        QTest::addColumn<QString>("serverMessage"); // null: none

        QTest::newRow("200") << 200 << QByteArray("{}") << QString() << QString();
        QTest::newRow("201 fails")
            << 201 << QByteArray("{}") << "Failed to load notifications (HTTP 201)" << QString();
        QTest::newRow("204 fails")
            << 204 << QByteArray() << "Failed to load notifications (HTTP 204)" << QString();
        QTest::newRow("404 empty")
            << 404 << QByteArray() << "Failed to load notifications (HTTP 404)" << QString();
        // The server's own words are appended after a colon, and the title is used when the error
        // object has no message.
        QTest::newRow("500 error title")
            << 500 << QByteArray(R"({"error":{"title":"Database down"}})")
            << "Failed to load notifications (HTTP 500): Database down"
            << "Database down";
        QTest::newRow("error message before title")
            << 500 << QByteArray(R"({"error":{"message":"m","title":"t"}})")
            << "Failed to load notifications (HTTP 500): m"
            << "m";
        QTest::newRow("message before error text")
            << 400 << QByteArray(R"({"message":"  bad input  ","error":"x"})")
            << "Failed to load notifications (HTTP 400): bad input"
            << "bad input";
        QTest::newRow("error text") << 403 << QByteArray(R"({"error":"Forbidden here"})")
                                    << "Failed to load notifications (HTTP 403): Forbidden here"
                                    << "Forbidden here";
        QTest::newRow("message not text") << 400 << QByteArray(R"({"message":5})")
                                          << "Failed to load notifications (HTTP 400)" << QString();
        QTest::newRow("blank message") << 400 << QByteArray(R"({"message":"   "})")
                                       << "Failed to load notifications (HTTP 400)" << QString();
        QTest::newRow("list body") << 500 << QByteArray(R"(["x"])")
                                   << "Failed to load notifications (HTTP 500)" << QString();
        QTest::newRow("html body") << 502 << QByteArray("<html>bad gateway</html>")
                                   << "Failed to load notifications (HTTP 502)" << QString();
    }

    void checkResponse()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(QString, serverMessage);
        try {
            navro::checkResponse(response(status, body), QStringLiteral("notifications"));
            // Reached when nothing was thrown, which is right just for rows with an empty message.
            // A passing row that throws fails in the handler, where its text is compared with the
            // empty one.
            QVERIFY2(message.isEmpty(), "expected a failure");
        } catch (const ApiException &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.statusCode(), std::optional<int>(status));
            QCOMPARE(e.serverMessage().has_value(), !serverMessage.isNull());
            if (e.serverMessage())
                QCOMPARE(*e.serverMessage(), serverMessage);
        }
    }

    // The cut is at 200 characters: 200 pass unchanged, while 201 become the first 200 plus the
    // ellipsis U+2026, which makes 201 again.
    void serverMessageLength()
    {
        const QString exact(200, QLatin1Char('a'));
        const QString longer(201, QLatin1Char('b'));
        const auto body = [](const QString &m) {
            return QString::fromUtf8(QJsonDocument(QJsonObject {{"message", m}}).toJson());
        };
        QCOMPARE(*extractServerMessage(body(exact), 500), exact);
        QCOMPARE(*extractServerMessage(body(longer), 500),
            QString(200, QLatin1Char('b')) + QChar(0x2026));
        // With status 200 nothing is extracted, even though this body holds a message that status
        // 500 does return.
        QVERIFY(!extractServerMessage(body(exact), 200));
        QVERIFY(!extractServerMessage(QStringLiteral("not json"), 500));
    }

    // Three outcomes are kept apart: null for a body that is not HTML, an empty text for a page
    // that says nothing, and the readable words otherwise. In the table a bare "" literal becomes
    // an empty QString that is not null, so it must not be swapped for QString().
    void htmlErrorText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected"); // null: not HTML

        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "  \n "
                               << "";
        QTest::newRow("json") << "{\"a\":1}" << QString();
        QTest::newRow("text") << "plain words" << QString();
        // Tags vanish without leaving a blank, otherwise a space would stand before the colon.
        // Runs of blanks and line breaks shrink to one space, and the ends are trimmed.
        QTest::newRow("script error page")
            << "<br />\n<br>\n<b>Fatal error</b>:  Uncaught   Exception in <b>/x.php</b>\n<br />"
            << "Fatal error: Uncaught Exception in /x.php";
        QTest::newRow("only breaks") << "<br>\n<br/>"
                                     << "";
        QTest::newRow("leading blanks") << "   <h1>Bad Gateway</h1>"
                                        << "Bad Gateway";
    }

    void htmlErrorText()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const auto got = navro::htmlErrorText(body);
        QCOMPARE(got.has_value(), !expected.isNull());
        if (got)
            QCOMPARE(*got, expected);
    }

    // A row expects one of three ends: an object with the given number of keys, an ApiException
    // with the given text, or a FormatError. For the two failures keys is a filler and is not
    // compared.
    void decodeJsonBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("apiError"); // empty: no ApiException
        QTest::addColumn<bool>("formatError");
        QTest::addColumn<int>("keys");

        QTest::newRow("object") << QByteArray(R"({"a":1,"b":2})") << QString() << false << 2;
        // Valid JSON that is not an object decodes to an empty object without an error, so callers
        // can look up keys at once.
        QTest::newRow("list") << QByteArray("[1,2]") << QString() << false << 0;
        QTest::newRow("number") << QByteArray("5") << QString() << false << 0;
        QTest::newRow("null") << QByteArray("null") << QString() << false << 0;
        QTest::newRow("empty") << QByteArray() << "Server returned an error page instead of JSON"
                               << false << 0;
        QTest::newRow("blank") << QByteArray("  \n")
                               << "Server returned an error page instead of JSON" << false << 0;
        QTest::newRow("html") << QByteArray("<br>\n<b>Warning</b>: oops")
                              << "Server returned an error page: Warning: oops" << false << 0;
        QTest::newRow("not json") << QByteArray("{oops") << QString() << true << 0;
        // The body is looked at as bytes first; it decides as the text would.
        QTest::newRow("object after blanks")
            << QByteArray("\r\n\t {\"a\":1}") << QString() << false << 1;
        // Blanks that are not JSON's own: not an error page, and not JSON either.
        QTest::newRow("object after control blanks")
            << QByteArray("\v\f{\"a\":1}") << QString() << true << 0;
        QTest::newRow("blank with form feeds")
            << QByteArray("\f\v ") << "Server returned an error page instead of JSON" << false << 0;
        QTest::newRow("html after control blanks")
            << QByteArray("\v\f<p>Down</p>") << "Server returned an error page: Down" << false << 0;
        // The two bytes are the UTF-8 form of U+00A0. It counts as a blank when looking for a
        // page, but JSON does not allow it, so the row with an object behind it is a format error.
        QTest::newRow("html after a no-break space")
            << QByteArray("\xC2\xA0<h1>Bad Gateway</h1>")
            << "Server returned an error page: Bad Gateway" << false << 0;
        QTest::newRow("text after a no-break space")
            << QByteArray("\xC2\xA0{\"a\":1}") << QString() << true << 0;
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF{\"a\":1}") << QString() << true << 0;
        QTest::newRow("garbage after the object")
            << QByteArray("{\"a\":1}x") << QString() << true << 0;
    }

    // Where a text is not JSON, the error names the same place whatever the kind of value.
    void decodeJsonErrors_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("garbage after an object")
            << QByteArray("{\"a\":1}x") << "FormatException: Unexpected character (at offset 9)";
        QTest::newRow("unclosed list")
            << QByteArray("[1,2") << "FormatException: Unexpected character (at offset 6)";
        QTest::newRow("missing colon")
            << QByteArray("  {\"a\" 1}") << "FormatException: Unexpected character (at offset 8)";
        QTest::newRow("bare word")
            << QByteArray("{oops") << "FormatException: Unexpected character (at offset 2)";
    }

    void decodeJsonErrors()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        try {
            navro::decodeJson(text);
            QFAIL("decoded");
        } catch (const FormatError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    void decodeJsonBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, apiError);
        QFETCH(bool, formatError);
        QFETCH(int, keys);
        try {
            // The body is decoded whatever the status: 502 is passed even for rows that succeed,
            // and it must show up again in the ApiException.
            const QJsonObject object = navro::decodeJsonBody(response(502, body));
            QVERIFY(apiError.isEmpty() && !formatError);
            QCOMPARE(object.size(), keys);
        } catch (const ApiException &e) {
            QCOMPARE(e.message(), apiError);
            QCOMPARE(e.statusCode(), std::optional<int>(502));
        } catch (const FormatError &) {
            QVERIFY(formatError);
        }
    }

    // The envelope is opened just when success is the boolean true. With false, with the text
    // "true" or with a list, the whole value comes back unchanged, so the caller still sees the
    // failure.
    void unwrapEnvelope()
    {
        const QJsonValue ok = js(R"({"success":true,"data":[1,2]})");
        QCOMPARE(navro::unwrapEnvelope(ok), js("[1,2]"));
        const QJsonValue failed = js(R"({"success":false,"data":[1]})");
        QCOMPARE(navro::unwrapEnvelope(failed), failed);
        QVERIFY(navro::unwrapEnvelope(js(R"({"success":true})")).isUndefined());
        const QJsonValue textSuccess = js(R"({"success":"true","data":1})");
        QCOMPARE(navro::unwrapEnvelope(textSuccess), textSuccess);
        QCOMPARE(navro::unwrapEnvelope(js("[3]")), js("[3]"));
    }
};

QTEST_GUILESS_MAIN(TestJsonReaders)
#include "test_json_readers.moc"
