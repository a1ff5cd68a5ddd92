// A video served by the stand-in plays in libmpv over HTTPS (the stand-in's CA given through
// libmpv's TLS CA-file option, verification on), including a seek that needs range requests.
#include "tests/support/stand_in_service.h"

#include <QTest>
#include <mpv/client.h>

using navro::test::standIn;

namespace {

// Ties the player to the scope of a test. QVERIFY and QCOMPARE return from the function when they
// fail, and the destructor still shuts mpv down then.
struct MpvHandle
{
    mpv_handle *mpv = mpv_create();
    ~MpvHandle() { mpv_terminate_destroy(mpv); }
};

// Waits for an event of `wanted` kind; error-level log lines and end-of-file with an error fail.
bool waitFor(mpv_handle *mpv, mpv_event_id wanted, QStringList &errors, double seconds = 15.0)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < seconds * 1000) {
        // Waits at most half a second at a time, so the deadline is checked again even when mpv
        // sends nothing.
        const mpv_event *event = mpv_wait_event(mpv, 0.5);
        if (event->event_id == MPV_EVENT_LOG_MESSAGE) {
            // The event's data is only valid until the next mpv_wait_event call, so the text is
            // copied into `errors` here.
            const auto *log = static_cast<mpv_event_log_message *>(event->data);
            errors.append(QString::fromUtf8(log->prefix) + QStringLiteral(": ")
                + QString::fromUtf8(log->text).trimmed());
            // A log line is kept but doesn't end the wait; the caller decides what a non-empty
            // `errors` means.
            continue;
        }
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                errors.append(QStringLiteral("end of file: ")
                    + QString::fromUtf8(mpv_error_string(end->error)));
                return false;
            }
        }
        // Other events are taken off the queue and dropped, so callers must wait for events in the
        // order mpv sends them.
        if (event->event_id == wanted)
            return true;
    }
    errors.append(QStringLiteral("timed out"));
    return false;
}

} // namespace

class TestStandInPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    void playsAndSeeksOverHttps_data();
    void playsAndSeeksOverHttps();
    void refusesTheServerWithoutItsCa();
};

void TestStandInPlayback::playsAndSeeksOverHttps_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("stream") << "/media/video/clip.mp4";
    QTest::newRow("download source") << "/media/download/clip.mp4";
}

void TestStandInPlayback::playsAndSeeksOverHttps()
{
    QFETCH(QString, path);
    MpvHandle handle;
    mpv_handle *mpv = handle.mpv;
    QVERIFY(mpv);
    const QByteArray ca = standIn().caFile().toUtf8();
    // Null video and audio outputs let the test run without a display or sound device.
    QCOMPARE(mpv_set_option_string(mpv, "vo", "null"), 0);
    QCOMPARE(mpv_set_option_string(mpv, "ao", "null"), 0);
    QCOMPARE(mpv_set_option_string(mpv, "tls-verify", "yes"), 0);
    QCOMPARE(mpv_set_option_string(mpv, "tls-ca-file", ca.constData()), 0);
    // Without the cache, the seek below can't be met from data read ahead and has to go back to
    // the server.
    QCOMPARE(mpv_set_option_string(mpv, "cache", "no"), 0);
    QCOMPARE(mpv_initialize(mpv), 0);
    // mpv sends no log events until asked, and waitFor collects its error lines from them.
    QCOMPARE(mpv_request_log_messages(mpv, "error"), 0);

    const QByteArray url = standIn().url(path).toString().toUtf8();
    const char *load[] = {"loadfile", url.constData(), nullptr};
    QCOMPARE(mpv_command(mpv, load), 0);
    QStringList errors;
    QVERIFY2(
        waitFor(mpv, MPV_EVENT_FILE_LOADED, errors), qPrintable(errors.join(QLatin1Char('\n'))));
    // Playback start raises this event too. It has to be consumed here, or the wait after the seek
    // would return on it before the seek was done.
    QVERIFY2(waitFor(mpv, MPV_EVENT_PLAYBACK_RESTART, errors),
        qPrintable(errors.join(QLatin1Char('\n'))));

    double duration = 0;
    QCOMPARE(mpv_get_property(mpv, "duration", MPV_FORMAT_DOUBLE, &duration), 0);
    // The clip runs about 12 seconds, so the seek to 8 lands well inside it.
    QVERIFY(duration > 11.0 && duration < 13.0);
    int64_t tracks = 0;
    QCOMPARE(mpv_get_property(mpv, "track-list/count", MPV_FORMAT_INT64, &tracks), 0);
    QCOMPARE(tracks, 4); // video, audio and two subtitle tracks

    const char *seek[] = {"seek", "8", "absolute", nullptr};
    QCOMPARE(mpv_command(mpv, seek), 0);
    QVERIFY2(waitFor(mpv, MPV_EVENT_PLAYBACK_RESTART, errors),
        qPrintable(errors.join(QLatin1Char('\n'))));
    double position = 0;
    QCOMPARE(mpv_get_property(mpv, "time-pos", MPV_FORMAT_DOUBLE, &position), 0);
    // Allows the position to be up to half a second short of the 8 seconds asked for.
    QVERIFY2(position >= 7.5, qPrintable(QString::number(position)));
    // The same list went through all three waits, so an error logged at any point since loading
    // fails the test even though playback went on.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
}

void TestStandInPlayback::refusesTheServerWithoutItsCa()
{
    MpvHandle handle;
    mpv_handle *mpv = handle.mpv;
    QCOMPARE(mpv_set_option_string(mpv, "vo", "null"), 0);
    QCOMPARE(mpv_set_option_string(mpv, "ao", "null"), 0);
    QCOMPARE(mpv_set_option_string(mpv, "tls-verify", "yes"), 0);
    QCOMPARE(mpv_initialize(mpv), 0);
    const QByteArray url
        = standIn().url(QStringLiteral("/media/video/clip.mp4")).toString().toUtf8();
    const char *load[] = {"loadfile", url.constData(), nullptr};
    QCOMPARE(mpv_command(mpv, load), 0);
    QStringList errors;
    // A refused connection ends the load with an end-of-file error, on which waitFor returns
    // false; playback must never start.
    QVERIFY(!waitFor(mpv, MPV_EVENT_PLAYBACK_RESTART, errors));
}

QTEST_GUILESS_MAIN(TestStandInPlayback)
#include "test_stand_in_playback.moc"
