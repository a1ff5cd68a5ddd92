// The streaming-options calls against the stand-in (primary and fallback bases, its faults), and
// screenshots of the source picker with sources and empty.
#include "app/core/records/stream_source.h"
#include "app/playback/modal_panel.h"
#include "app/playback/playback_launcher.h"
#include "app/playback/stream_source_picker.h"
#include "app/playback/stream_source_tile.h"
#include "app/playback/streaming_sources_api.h"
#include "app/ui/navigator.h"
#include "app/ui/toast_banner.h"
#include "app/ui/toast_service.h"
#include "tests/support/run_task.h"
#include "tests/support/stand_in_service.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace navro;
using navro::test::standIn;

namespace {

const QString primary = "https://stream.navro.test";
const QString fallback = "https://stream-fallback.navro.test";

// get() rethrows an error of the task, so a test that expects failure uses runTask() itself. The
// 20 seconds must stay above the primary's 8 second limit plus the time the fallback needs.
// Passing the primary as second leaves no other base to ask.
QList<QJsonObject> fetch(qint64 id, std::optional<qint64> episode, QString second = fallback)
{
    return test::runTask(StreamingSourcesApi::fetchStreamingSources(id, episode, primary, second),
        std::chrono::seconds(20))
        .get();
}

void saveShot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("NAVRO_TEST_OUTPUT") + "/playback";
    // The variable is tested first, and the short circuit matters: without it mkpath() would try
    // to create "/playback" at the root of the disk. With no output directory the tests run on
    // without pictures.
    if (qEnvironmentVariableIsEmpty("NAVRO_TEST_OUTPUT") || !QDir().mkpath(dir))
        return;
    w->grab().save(dir + "/" + name + ".png");
}

} // namespace

class TestStreamSources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { standIn(); }
    // Qt Test calls this before each test function and each data row, so a fault set for one case
    // can't change the answer of the next.
    void init() { standIn().clearFaults(); }

    void aFilmListsEachKind()
    {
        const QList<QJsonObject> maps = fetch(1, std::nullopt);
        QCOMPARE(maps.size(), 3);
        QVERIFY(StreamSource::fromJson(maps.at(0)).type == StreamType::mp4);
        QVERIFY(StreamSource::fromJson(maps.at(1)).type == StreamType::embed);
        QVERIFY(StreamSource::fromJson(maps.at(2)).type == StreamType::download);
        // The button name also tells which base answered: "Alpha_1080p" comes from the primary,
        // "Fallback_1080p" from the fallback. The later tests tell them apart this way.
        QCOMPARE(maps.at(0).value("button_name").toString(), "Alpha_1080p");
    }

    void anEpisodeUsesTheSeriesAndEpisodeIds()
    {
        const QList<QJsonObject> maps = fetch(61, 1);
        QCOMPARE(maps.size(), 3);
        // The embed link ends in 1, the episode passed in, and not in 61, the series.
        QVERIFY(maps.at(1).value("embed").toString().endsWith("/media/embed/1"));
    }

    void theFallbackAnswersWhenThePrimaryFailsOrIsEmpty_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("500") << "status=500";
        QTest::newRow("success false") << "fail";
        QTest::newRow("empty list") << "nodata";
        // The status is a good 200 here, so the failure has to be noticed when the body is parsed
        // and not from the HTTP code.
        QTest::newRow("not JSON") << "html,status=200";
    }

    void theFallbackAnswersWhenThePrimaryFailsOrIsEmpty()
    {
        QFETCH(QString, fault);
        standIn().setFault("/streaming/streaming_api.php/1", fault);
        const QList<QJsonObject> maps = fetch(1, std::nullopt);
        QCOMPARE(maps.size(), 3);
        QCOMPARE(maps.at(0).value("button_name").toString(), "Fallback_1080p");
    }

    void errorsOfOneBase()
    {
        standIn().setFault("/streaming/streaming_api.php/1", "status=500");
        // runTask() keeps the error in the outcome instead of throwing it, and get() throws it
        // inside the try block. Asking a single base shows its own error, which the fallback would
        // otherwise hide.
        auto outcome = test::runTask(
            StreamingSourcesApi::fetchStreamingSourcesFrom(primary, 1, std::nullopt));
        try {
            outcome.get();
            QFAIL("no error");
        } catch (const StreamingSourcesError &error) {
            QCOMPARE(error.message(), "HTTP 500: Internal Server Error");
        }
        standIn().setFault("/streaming/streaming_api.php/1", "fail");
        try {
            test::runTask(StreamingSourcesApi::fetchStreamingSourcesFrom(primary, 1, std::nullopt))
                .get();
            QFAIL("no error");
        } catch (const StreamingSourcesError &error) {
            QCOMPARE(error.message(), "API Error: Simulated failure");
        }
    }

    // Both bases failing is an error for the caller; both answering empty is "no sources".
    void bothBasesFailingIsAnError()
    {
        standIn().setFault("/streaming/streaming_api.php/1", "status=503");
        standIn().setFault("/streaming-fallback/streaming_api.php/1", "status=500");
        auto outcome = test::runTask(
            StreamingSourcesApi::fetchStreamingSources(1, std::nullopt, primary, fallback));
        // The error is read from the outcome without get(), since the test needs to know that
        // there is one, not which of the two bases caused it.
        QVERIFY(outcome.error);
        standIn().setFault("/streaming/streaming_api.php/1", "nodata");
        standIn().setFault("/streaming-fallback/streaming_api.php/1", "nodata");
        QVERIFY(fetch(1, std::nullopt).isEmpty());
        // Same base: one request, empty.
        standIn().setFault("/streaming/streaming_api.php/1", "nodata");
        QVERIFY(fetch(1, std::nullopt, primary).isEmpty());
    }

    // The play flow's toast when no base could be asked: the failure's own text after the
    // prefix, with no "Exception: " between them; no picker opens.
    void bothBasesFailingToastsTheFailure_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("toast");
        QTest::newRow("HTTP") << "status=500"
                              << "Error loading streaming options: HTTP 500: Internal Server Error";
        QTest::newRow("API") << "fail"
                             << "Error loading streaming options: API Error: Simulated failure";
    }

    void bothBasesFailingToastsTheFailure()
    {
        QFETCH(QString, fault);
        QFETCH(QString, toast);
        standIn().setFault("/streaming/streaming_api.php/1", fault);
        standIn().setFault("/streaming-fallback/streaming_api.php/1", fault);
        QWidget window;
        window.resize(900, 600);
        auto *navigator = new ui::Navigator(&window);
        // No layout manages the navigator inside the bare window, so it gets its size by hand.
        navigator->resize(window.size());
        window.show();
        ContentItem film;
        film.id = 1;
        film.title = "Alpha";
        test::runTask(openStreamPicker(navigator, navigator, film), std::chrono::seconds(30)).get();
        QTRY_VERIFY(ui::ToastService::currentBanner());
        QCOMPARE(ui::ToastService::currentBanner()->message(), toast);
        QVERIFY(!window.findChild<playback::StreamSourcePicker *>());
        // The banner is reached through static calls and would outlive this row. The next row's
        // wait would then be satisfied at once by the old banner and compare the wrong text.
        ui::ToastService::resetForTests();
    }

    void thePrimaryTimesOutAfter8s()
    {
        // The delay is longer than the 8 second limit but shorter than the 20 seconds fetch()
        // allows. Were the limit not applied, the primary would answer after 9.5 seconds and the
        // button name would be its own.
        standIn().setFault("/streaming/streaming_api.php/1", "delay=9500");
        QElapsedTimer timer;
        timer.start();
        const QList<QJsonObject> maps = fetch(1, std::nullopt);
        QCOMPARE(maps.at(0).value("button_name").toString(), "Fallback_1080p");
        // The bound is 100 ms below 8 seconds to allow for timer inaccuracy. It shows that the
        // primary was given its time before the fallback was used.
        QVERIFY(timer.elapsed() >= 7900);
    }

    void pickerScreenshots()
    {
        QWidget window;
        window.resize(1000, 700);
        window.setStyleSheet("background: #07070A;");
        window.show();
        QList<StreamSource> sources;
        for (const QJsonObject &map : fetch(1, std::nullopt))
            sources << StreamSource::fromJson(map);
        // A type in capitals and a button name of blanks must still give a tile: three fetched
        // sources and this one make the four counted below.
        sources << StreamSource::fromJson(QJsonObject {
            {"source_url", "https://x/v.mp4"}, {"source_type", "MP4"}, {"button_name", "  "}});
        // The picker's callback writes here by reference, so this variable has to exist for as
        // long as a tile can be clicked.
        std::optional<StreamSource> chosen;
        auto *panel = playback::ModalPanel::open(&window,
            new playback::StreamSourcePicker(
                sources, [&](const StreamSource &s) { chosen = s; }, {}),
            QSize(440, 480));
        QVERIFY(panel);
        QTRY_COMPARE(panel->appearance(), 1.0); // it fades in
        navro::test::runPendingEvents();
        saveShot(&window, "picker-sources");
        const auto tiles = panel->findChildren<playback::StreamSourceTile *>();
        QCOMPARE(tiles.size(), 4);
        QTest::mouseClick(tiles.at(1), Qt::LeftButton);
        QVERIFY(chosen && chosen->type == StreamType::embed);
        QVERIFY(panel->isVisible()); // the picker does not close itself
        QSignalSpy closed(panel, &playback::ModalPanel::closed);
        QTest::keyClick(panel, Qt::Key_Escape);
        // The count is read right after the key press with no wait, so Escape must emit closed()
        // at once, and exactly once.
        QCOMPARE(closed.count(), 1);

        // Without sources there is nothing to choose, so the picker is built with empty callbacks.
        // It must still open and fade in like a filled one.
        auto *empty = playback::ModalPanel::open(
            &window, new playback::StreamSourcePicker({}, {}, {}), QSize(440, 480));
        QTRY_COMPARE(empty->appearance(), 1.0);
        navro::test::runPendingEvents();
        saveShot(&window, "picker-empty");
        empty->close();
    }
};

QTEST_MAIN(TestStreamSources)
#include "test_stream_sources.moc"
