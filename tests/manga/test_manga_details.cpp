// The manga details screen against the stand-in: the first load with its chapter order and
// counts, a failed first load with "Try Again", the volume filter (a failed choice falls back, a
// superseded answer is dropped), answers after closing, and opening the reader. Screenshots go
// to $NAVRO_TEST_OUTPUT/manga/.

#include "app/catalog/content_api.h"
#include "app/catalog/details_icon_button.h"
#include "app/catalog/hero_action_button.h"
#include "app/catalog/title_details_services.h"
#include "app/manga/manga_chapter_row.h"
#include "app/manga/manga_details_screen.h"
#include "app/manga/manga_volume_chip.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/status_message_panel.h"
#include "tests/catalog/screen_fixture.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace navro;
using navro::test::ScreenFixture;
using navro::test::standIn;

namespace {

// Counts requests that have ended, with an answer or with an exception. The screen gives no sign
// when it drops an answer, so a test that expects a drop waits on this number instead of on the
// flow.
struct Counter
{
    int finished = 0;
};

// Passes the call on to the API and counts its end. The pointers are used again after the wait,
// when the screen may already be gone, so they must point at things that outlive the screen;
// open() passes members of the test object.
QCoro::Task<QList<MangaChapter>> countedVolume(ContentApi *api, qint64 volumeId, Counter *counter)
{
    try {
        auto chapters = co_await api->fetchVolumeChapters(volumeId);
        ++counter->finished;
        co_return chapters;
    } catch (...) {
        // A failed request counts as ended too, and the exception is thrown on unchanged so that
        // the flow still sees the failure.
        ++counter->finished;
        throw;
    }
}

// The same wrapper for the manga record. The count rises before the value is handed back, so it
// tells that the answer came in, not that the page used it.
QCoro::Task<Manga> countedManga(ContentApi *api, qint64 id, Counter *counter)
{
    try {
        auto manga = co_await api->fetchManga(id);
        ++counter->finished;
        co_return manga;
    } catch (...) {
        ++counter->finished;
        throw;
    }
}

// The record a page is opened with has only ids and a title. Whatever else a test finds on the
// page, such as the subtitle or the author, must therefore come from the loaded record.
Manga opened()
{
    Manga manga;
    manga.id = 91;
    manga.postId = 91;
    manga.title = QStringLiteral("Silent Signal Chronicle");
    return manga;
}

// What one call of the reader opener received, without the widget. The list is kept next to the
// chapter because the reader needs both, and the tests check its order.
struct Opened
{
    QString title;
    MangaChapter chapter;
    QList<MangaChapter> chapters;
};

// Reduces chapters to their numbers in list order, so one comparison covers the content and the
// sorting. Values such as 3.5 and 6.5 are exact as doubles, so comparing them with == is sound.
QList<double> numbers(const QList<MangaChapter> &chapters)
{
    QList<double> list;
    for (const MangaChapter &c : chapters)
        list.append(c.chapterNumber);
    return list;
}

} // namespace

class TestMangaDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<ScreenFixture>();
        m_api = std::make_unique<ContentApi>();
    }
    void init()
    {
        // Runs before each test and each data row, so faults, canned answers, counts and recorded
        // reader calls start afresh and the tests don't depend on their order.
        standIn().reset();
        m_counter = {};
        m_opened.clear();
    }
    void cleanup()
    {
        standIn().clearFaults();
        // A failed QVERIFY returns from the test at once, so the services are taken back here and
        // not at a test's end. The like bar factory of reactionBarAndReadLatest() refers to a
        // local list that is gone by now and must not be called by a later page.
        setTitleDetailsServices({});
    }

    void firstLoadAndReader();
    void failedFirstLoadOffersRetry_data();
    void failedFirstLoadOffersRetry();
    void failedVolumeKeepsPreviousChoice();
    void supersededVolumeAnswerDropped();
    void emptyVolumeAndClosedPage();
    void reactionBarAndReadLatest();
    void pageFitsThePane_data();
    void pageFitsThePane();

private:
    std::unique_ptr<MangaDetailsScreen> open();
    // Runs the event loop until neither the first load nor a volume's load is under way, and gives
    // false after 10 seconds. A failed load also ends the wait, so callers check the outcome
    // themselves. It has to be called once the load has begun, or it returns at once.
    static bool waitIdle(MangaDetailsScreen &screen)
    {
        return QTest::qWaitFor(
            [&] { return !screen.flow().isLoading() && !screen.flow().isChaptersLoading(); },
            10000);
    }

    std::unique_ptr<ScreenFixture> m_fixture;
    std::unique_ptr<ContentApi> m_api;
    Counter m_counter;
    QList<Opened> m_opened;
};

// Builds the page on the real sources, with the record and volume requests wrapped for counting,
// and an opener that notes its arguments in place of a reader. It returns without waiting, so
// callers can look at the loading state or close the page early.
std::unique_ptr<MangaDetailsScreen> TestMangaDetails::open()
{
    MangaDetailsFlow::Sources sources = MangaDetailsFlow::sourcesFor(*m_api, nullptr);
    ContentApi *api = m_api.get();
    Counter *counter = &m_counter;
    sources.fetchVolumeChapters
        = [api, counter](qint64 id) { return countedVolume(api, id, counter); };
    sources.fetchManga = [api, counter](qint64 id) { return countedManga(api, id, counter); };
    auto opener
        = [this](QWidget *, QString title, MangaChapter chapter, QList<MangaChapter> chapters) {
              m_opened.append({title, chapter, chapters});
          };
    auto screen = std::make_unique<MangaDetailsScreen>(sources, nullptr, opened(), opener);
    screen->resize(1440, 900);
    screen->show();
    return screen;
}

void TestMangaDetails::firstLoadAndReader()
{
    auto screen = open();
    // This has to come before waitIdle(), which runs the event loop and so lets the answers in.
    QVERIFY(screen->showsSpinnerOnly());
    QVERIFY(waitIdle(*screen));
    MangaDetailsFlow &flow = screen->flow();
    QVERIFY(!flow.loadError());
    // opened() sets no subtitle, so this text shows that the loaded record has replaced the one
    // the page was opened with.
    QCOMPARE(flow.manga().subtitle.value_or(QString()), QStringLiteral("Vol. story 1"));
    // Highest number first; "READ LATEST" takes the first.
    QCOMPARE(numbers(flow.chapters()), (QList<double> {6.5, 5, 4, 3.5, 2, 1}));
    QCOMPARE(screen->chapterRows().size(), 6);
    // The first row is chapter 6.5 and still reads "Chapter 6", so the text is not made from the
    // number.
    QCOMPARE(screen->chapterRows().first()->titleText(), QStringLiteral("Chapter 6"));
    // The view was counted once: the counter's answer is on show.
    QTRY_VERIFY(flow.shownViews() == 1);
    QCOMPARE(screen->countsText(), QStringLiteral("6 Chapters • 1 Views"));
    QCOMPARE(flow.infoChips(),
        (QStringList {QStringLiteral("6.0"), QStringLiteral("MANGA"), QStringLiteral("2005"),
            QStringLiteral("ongoing")}));
    // Each chip becomes its label, with a star if it is selected. One comparison then checks the
    // order, the labels and that "All" alone is selected.
    QStringList chips;
    for (MangaVolumeChip *chip : screen->volumeChips())
        chips.append(chip->label() + (chip->isSelected() ? QStringLiteral("*") : QString()));
    QCOMPARE(chips,
        (QStringList {QStringLiteral("All*"), QStringLiteral("Vol 1"), QStringLiteral("Vol 2")}));
    // The badge counts the top-level comments of the manga's post (four, with two replies).
    QTRY_COMPARE(screen->commentsButton()->badgeCount(), 4);

    // The pictures must have settled first, or the screenshot would depend on how fast they load.
    QTRY_VERIFY(ScreenFixture::imagesSettled(screen.get()));
    QVERIFY(ScreenFixture::screenshot(screen.get(), "manga", "details_with_volumes"));

    // "READ LATEST" and a row open the reader with the list on show, in its order.
    QTest::keyClick(screen->readLatestButton(), Qt::Key_Return);
    // Rows count from 0 in the order on show: in 6.5, 5, 4, 3.5, 2, 1 the row at 2 is chapter 4,
    // the number expected of the second call below.
    screen->chapterRows().at(2)->click();
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_opened.at(0).title, QStringLiteral("Silent Signal Chronicle"));
    QCOMPARE(m_opened.at(0).chapter.chapterNumber, 6.5);
    QCOMPARE(numbers(m_opened.at(0).chapters), numbers(flow.chapters()));
    QCOMPARE(m_opened.at(1).chapter.chapterNumber, 4.0);
}

// Each row breaks one of three requests of the first load, each in a different way, and gives the
// start of the expected error. One failed request is enough to put the whole page in its error
// state.
void TestMangaDetails::failedFirstLoadOffersRetry_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("chapters 503") << "/api/content/manga/91/chapters"
                                  << "status=503"
                                  << "Failed to load manga chapters: ";
    QTest::newRow("volumes success false") << "/api/content/manga/91/volumes"
                                           << "fail"
                                           << "Failed to load manga volumes: ";
    QTest::newRow("record dropped") << "/api/content/manga/91"
                                    << "drop"
                                    << "Failed to load manga details: ";
}

void TestMangaDetails::failedFirstLoadOffersRetry()
{
    QFETCH(QString, path);
    QFETCH(QString, fault);
    QFETCH(QString, prefix);
    // The fault must be in place before open(), because showing the page starts the requests.
    standIn().setFault(path, fault);
    auto screen = open();
    QVERIFY(waitIdle(*screen));
    MangaDetailsFlow &flow = screen->flow();
    QVERIFY(flow.loadError());
    // Only the start is compared, since the rest depends on the kind of failure. The check above
    // has returned if there is no error, so the optional can be read here.
    QVERIFY2(flow.loadError()->startsWith(prefix), qPrintable(*flow.loadError()));
    // An error with a retry, never the empty list's text; the opened record stays on show.
    QVERIFY(screen->chaptersError());
    QVERIFY(!screen->chaptersEmpty());
    QVERIFY(!screen->showsSpinnerOnly());
    QCOMPARE(flow.manga().title, QStringLiteral("Silent Signal Chronicle"));
    QVERIFY(!screen->readLatestButton()->isEnabled());

    // The faults go before the click, so that the second load meets a working service.
    standIn().clearFaults();
    QTest::mouseClick(screen->chaptersError()->actionButton(), Qt::LeftButton);
    // This relies on the click marking the flow as loading straight away; otherwise the wait would
    // end on the old, failed state and the checks below would fail.
    QVERIFY(waitIdle(*screen));
    QVERIFY(!flow.loadError());
    QCOMPARE(flow.chapters().size(), 6);
    QCOMPARE(flow.volumes().size(), 2);
    QCOMPARE(screen->chapterRows().size(), 6);
    // The side panel shows the loaded record now, not the one the page was opened with.
    QStringList texts;
    // Collects the text of every label below the screen, at any depth, so the checks don't depend
    // on how the side panel is built. The joined texts are printed if the author is missing.
    for (const QLabel *label : screen->findChildren<QLabel *>())
        texts << label->text();
    QVERIFY2(texts.contains(QStringLiteral("Author: Ben Dumas")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Demo manga number 1.")));
    QVERIFY(!texts.contains(QStringLiteral("No description available.")));
}

void TestMangaDetails::failedVolumeKeepsPreviousChoice()
{
    auto screen = open();
    QVERIFY(waitIdle(*screen));
    MangaDetailsFlow &flow = screen->flow();
    // Chip 0 is "All", so chips 1 and 2 stand for the volumes with ids 1 and 2. Volume 1 is loaded
    // first to give the failed choice something other than "All" to fall back to.
    screen->volumeChips().at(1)->click();
    QVERIFY(waitIdle(*screen));
    QCOMPARE(numbers(flow.chapters()), (QList<double> {3.5, 2, 1}));
    // "3 Chapters" is exactly 10 characters long, so left(10) cuts off the views, which don't
    // matter here.
    QCOMPARE(screen->countsText().left(10), QStringLiteral("3 Chapters"));

    standIn().setFault(
        QStringLiteral("/api/content/volume/2/chapters"), QStringLiteral("status=500"));
    screen->volumeChips().at(2)->click();
    // The chip is selected on the click, before the answer is in. The checks after the wait then
    // show that the failure moved the selection back, and not that it had stayed put.
    QVERIFY(screen->volumeChips().at(2)->isSelected());
    QVERIFY(waitIdle(*screen));
    // Chip, list and "READ LATEST" agree on volume 1.
    QCOMPARE(flow.selectedVolumeId(), std::optional<qint64>(1));
    QVERIFY(screen->volumeChips().at(1)->isSelected());
    QVERIFY(!screen->volumeChips().at(2)->isSelected());
    QCOMPARE(numbers(flow.chapters()), (QList<double> {3.5, 2, 1}));
    QTest::mouseClick(screen->readLatestButton(), Qt::LeftButton);
    QCOMPARE(m_opened.last().chapter.chapterNumber, 3.5);
}

void TestMangaDetails::supersededVolumeAnswerDropped()
{
    auto screen = open();
    QVERIFY(waitIdle(*screen));
    // The first load has already counted its manga record. Starting again from zero makes the 2
    // below mean the two volume requests alone.
    m_counter = {};
    // Volume 1 answers 700 ms late, so its answer comes after that of volume 2, which is chosen
    // right behind it.
    standIn().setFault(
        QStringLiteral("/api/content/volume/1/chapters"), QStringLiteral("delay=700"));
    screen->volumeChips().at(1)->click();
    screen->volumeChips().at(2)->click();
    // waitIdle() could return once volume 2 is in. Waiting for both requests to end makes sure
    // that the late answer has had its chance to overwrite the list.
    QTRY_COMPARE_WITH_TIMEOUT(m_counter.finished, 2, 10000);
    MangaDetailsFlow &flow = screen->flow();
    QCOMPARE(flow.selectedVolumeId(), std::optional<qint64>(2));
    // These are volume 2's chapters. Had the late answer been taken, the list would read 3.5, 2,
    // 1.
    QCOMPARE(numbers(flow.chapters()), (QList<double> {6.5, 5, 4}));
    QVERIFY(!flow.isChaptersLoading());
}

void TestMangaDetails::emptyVolumeAndClosedPage()
{
    // A successful answer with an empty list, so the page has to show its empty text and not the
    // error with a retry.
    standIn().setAnswer(QStringLiteral("/api/content/volume/1/chapters"), 200,
        QJsonObject {{"success", true}, {"data", QJsonArray()}});
    auto screen = open();
    QVERIFY(waitIdle(*screen));
    screen->volumeChips().at(1)->click();
    QVERIFY(waitIdle(*screen));
    QVERIFY(screen->chaptersEmpty());
    QCOMPARE(screen->chaptersEmpty()->text(), QStringLiteral("No chapters found."));
    QVERIFY(screen->countsText().startsWith(QStringLiteral("0 Chapters • ")));
    QVERIFY(!screen->readLatestButton()->isEnabled());

    // A page closed before its record arrives drops the answer.
    m_counter = {};
    // The delay keeps the record's request open while the page is destroyed below.
    standIn().setFault(QStringLiteral("/api/content/manga/91"), QStringLiteral("delay=400"));
    auto closing = open();
    closing.reset();
    // Keeps the event loop running until the request has ended, so the answer reaches a flow that
    // no longer exists while the test is still there to notice a crash.
    QTRY_COMPARE_WITH_TIMEOUT(m_counter.finished, 1, 10000);
}

// The actions row: "READ LATEST" with its book icon, the bookmark and comments buttons, and the
// like bar for the manga's comment key (its post id), at the bar's size of 20.
void TestMangaDetails::reactionBarAndReadLatest()
{
    QList<qint64> barsFor;
    TitleDetailsServices services;
    // The factory notes the id it is asked for and gives its widget the parent it was handed,
    // which then owns it. The list is declared before the screen and so outlives it.
    services.reactionBar = [&barsFor](qint64 itemId, QWidget *parent) -> QWidget * {
        barsFor.append(itemId);
        // A stand-in of the like bar, as wide as the real one.
        auto *bar = new QLabel(QStringLiteral("Like 12   Dislike 3"), parent);
        bar->setAlignment(Qt::AlignCenter);
        bar->setStyleSheet(
            QStringLiteral("color: white; border: 1px solid #555; border-radius: 8px;"));
        bar->setFixedSize(150, 40);
        return bar;
    };
    // The services are set before the screen is built, so the page can find the factory when it
    // makes its actions row.
    setTitleDetailsServices(services);
    Manga manga = opened();
    manga.postId = 501; // the comment key differs from the manga's id
    MangaDetailsFlow::Sources sources = MangaDetailsFlow::sourcesFor(*m_api, nullptr);
    MangaDetailsScreen screen(sources, nullptr, manga, {});
    screen.resize(1440, 900);
    screen.show();
    QVERIFY(waitIdle(screen));
    // The label made above has no object name, so the name searched for here is one the page
    // gives.
    QTRY_VERIFY(screen.findChild<QWidget *>(QStringLiteral("mangaReactionBar")));
    QCOMPARE(barsFor.last(), qint64(501));
    QWidget *bar = screen.findChild<QWidget *>(QStringLiteral("mangaReactionBar"));
    QVERIFY(bar->isVisible());
    // Beside the comments button, on its line.
    const QRect comments(
        screen.commentsButton()->mapTo(&screen, QPoint(0, 0)), screen.commentsButton()->size());
    // Both rectangles are mapped to the screen's coordinates, because positions relative to
    // different parents can't be compared.
    const QRect barRect(bar->mapTo(&screen, QPoint(0, 0)), bar->size());
    QVERIFY(barRect.left() > comments.right());
    QVERIFY(qAbs(barRect.center().y() - comments.center().y()) < 10);
    // The accessor gives a more general button type; icon and label need the concrete one. A
    // button of another class gives null and fails on the next line.
    auto *readLatest = qobject_cast<HeroActionButton *>(screen.readLatestButton());
    QVERIFY(readLatest);
    QCOMPARE(readLatest->icon(), QStringLiteral("menu_book"));
    QCOMPARE(readLatest->label(), QStringLiteral("READ LATEST"));
    QTRY_VERIFY(ScreenFixture::imagesSettled(&screen));
    QVERIFY(ScreenFixture::screenshot(&screen, "manga", "details_reactions_read_latest"));
}

void TestMangaDetails::pageFitsThePane_data()
{
    QTest::addColumn<QSize>("pane");
    // A pane is the window less 90 pixels in width and 48 in height: 960 - 90 = 870 and 540 - 48 =
    // 492. The other two rows follow the same sum.
    QTest::newRow("960x540") << QSize(870, 492);
    QTest::newRow("1920x1080") << QSize(1830, 1032);
    QTest::newRow("2560x1440") << QSize(2470, 1392);
}

// From the smallest window to a large one nothing on the page is cut off: the title, the chips,
// "READ LATEST" and the like bar.
void TestMangaDetails::pageFitsThePane()
{
    QFETCH(QSize, pane);
    TitleDetailsServices services;
    services.reactionBar = [](qint64, QWidget *parent) -> QWidget * {
        // A stand-in of the like bar, as wide as the real one.
        auto *bar = new QLabel(QStringLiteral("Like 12   Dislike 3"), parent);
        bar->setAlignment(Qt::AlignCenter);
        bar->setStyleSheet(
            QStringLiteral("color: white; border: 1px solid #555; border-radius: 8px;"));
        bar->setFixedSize(150, 40);
        return bar;
    };
    setTitleDetailsServices(services);
    Manga manga = opened();
    // A long title puts strain on the layout, above all in the narrowest pane.
    manga.title = QStringLiteral("Silent Signal Chronicle of the Northern Lighthouse Keepers");
    MangaDetailsScreen screen(MangaDetailsFlow::sourcesFor(*m_api, nullptr), nullptr, manga, {});
    screen.resize(pane);
    screen.show();
    QVERIFY(waitIdle(screen));
    QTRY_VERIFY(ScreenFixture::imagesSettled(&screen));
    QTest::qWait(50);
    // A window can't be made smaller than its layout's minimum size. If the content needed more
    // room than the pane, the screen would have stayed larger and this would fail.
    QCOMPARE(screen.size(), pane);
    QVERIFY(ScreenFixture::screenshot(
        &screen, "manga", QStringLiteral("details_%1x%2").arg(pane.width()).arg(pane.height())));
    // An empty string means that no clipped widget was found; otherwise the failure message shows
    // what came back.
    QCOMPARE(ScreenFixture::clippedWidget(&screen), QString());
}

// Makes a main() that creates the application and runs the private slots. The .moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMangaDetails)
#include "test_manga_details.moc"
