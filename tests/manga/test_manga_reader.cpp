// The chapter reader against the stand-in: keys and page turns in both modes, the bars, chapter
// switching, load failures with "Try Again", stale and late answers, the page failure box, the
// prefetch and the activity report. Screenshots go to $NAVRO_TEST_OUTPUT/manga/.

#include "app/catalog/content_api.h"
#include "app/core/cache/image_memory_cache.h"
#include "app/manga/chapter_text.h"
#include "app/manga/manga_reader_screen.h"
#include "app/manga/manga_reader_services.h"
#include "app/manga/reader_bottom_bar.h"
#include "app/manga/reader_icon_button.h"
#include "app/manga/reader_page_failure_box.h"
#include "app/manga/reader_page_view.h"
#include "app/manga/reader_paged_view.h"
#include "app/manga/reader_top_bar.h"
#include "app/manga/reader_webtoon_view.h"
#include "app/media/image_loader.h"
#include "app/ui/primary_action_button.h"
#include "app/ui/status_message_panel.h"
#include "tests/catalog/screen_fixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace navro;
using navro::test::ScreenFixture;
using navro::test::standIn;

namespace {

// Builds a chapter of manga 91 in volume 1. Without a title it stays empty, which chapterTexts()
// needs for its untitled rows.
MangaChapter chapter(qint64 id, double number, const QString &title = {})
{
    MangaChapter c;
    c.id = id;
    c.mangaId = 91;
    c.volumeId = 1;
    c.chapterNumber = number;
    c.title = title;
    return c;
}

// Seeded chapters of manga 91: 1 (5 pages), 2 (6 pages), 3 (7 pages).
const MangaChapter first = chapter(1, 1, QStringLiteral("Chapter 1"));
const MangaChapter second = chapter(2, 2, QStringLiteral("Chapter 2"));
// Id 3 has the number 3.5, so mixing up the id and the number would show. With 7 pages it is the
// longest of the three, which the strip and the prefetch tests make use of.
const MangaChapter third = chapter(3, 3.5, QStringLiteral("Chapter 3"));

// Counts page requests that have ended, whatever became of their answers. It is the one sign a
// test has that a dropped answer did arrive.
struct Fetches
{
    int finished = 0;
};

// ContentApi::fetchChapterPages, counting answers (kept or dropped by the reader).
QCoro::Task<QList<ChapterPage>> countedFetch(ContentApi *api, qint64 chapterId, Fetches *fetches)
{
    try {
        auto pages = co_await api->fetchChapterPages(chapterId);
        ++fetches->finished;
        co_return pages;
    } catch (...) {
        // Failures count as well and are thrown on, so the reader handles the same exception as it
        // would without the wrapper.
        ++fetches->finished;
        throw;
    }
}

} // namespace

// Each test opens a reader through open(), drives it with keys, clicks or calls on its flow, and
// reads the result from the flow and the widgets. What the reader reports through its services is
// gathered in m_reported and m_cleared, which init() empties between tests.
class TestMangaReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keyActions_data();
    void keyActions();
    void chapterTexts_data();
    void chapterTexts();
    void pagedTurns();
    void webtoonSteps();
    void chapterSwitchStartsAtFirstPage();
    void loadFailureShowsRetry_data();
    void loadFailureShowsRetry();
    void emptyChapter();
    void staleAndLateAnswersDropped();
    void pageFailureBox();
    void barsHideAndReturn();
    void prefetchesFirstFivePages();

private:
    std::unique_ptr<MangaReaderScreen> open(const MangaChapter &chapter,
        QList<MangaChapter> chapters, MangaReaderFlow::Options options = {});
    static bool waitLoaded(MangaReaderScreen &screen);

    std::unique_ptr<ScreenFixture> m_fixture;
    std::unique_ptr<ContentApi> m_api;
    Fetches m_fetches;
    QList<ReadingActivity> m_reported;
    int m_cleared = 0;
};

void TestMangaReader::initTestCase()
{
    m_fixture = std::make_unique<ScreenFixture>();
    m_api = std::make_unique<ContentApi>();
    // The services are set once for the whole run and catch this, so the reports of each reader
    // end up in the members of this object.
    MangaReaderServices services;
    services.setReading = [this](const ReadingActivity &activity) { m_reported.append(activity); };
    services.clearReading = [this] { ++m_cleared; };
    setMangaReaderServices(std::move(services));
}

void TestMangaReader::init()
{
    standIn().reset();
    m_fetches = {};
    m_reported.clear();
    // A reader still open at the end of a test reports its closing as it is destroyed. Setting the
    // count back here lets chapterSwitchStartsAtFirstPage() expect exactly 1.
    m_cleared = 0;
}

void TestMangaReader::cleanup()
{
    standIn().clearFaults();
}

// Starts a reader and returns while its pages may still be loading, so a test can switch the
// chapter or close it in that time. The size of 1280 x 800 matters: the scroll steps and click
// positions in the tests are chosen for it.
std::unique_ptr<MangaReaderScreen> TestMangaReader::open(
    const MangaChapter &chapter, QList<MangaChapter> chapters, MangaReaderFlow::Options options)
{
    ContentApi *api = m_api.get();
    Fetches *fetches = &m_fetches;
    // Catches the two pointers by value, because the request can end after the reader, and this
    // function, are gone. What they point at belongs to the test object.
    auto fetch = [api, fetches](qint64 id) { return countedFetch(api, id, fetches); };
    auto screen = std::make_unique<MangaReaderScreen>(
        fetch, QStringLiteral("Silent Signal Chronicle"), chapter, std::move(chapters), options);
    screen->resize(1280, 800);
    screen->show();
    return screen;
}

// Waits until the load is over, with pages or with an error, and gives false after 10 seconds.
// After a switch or a retry it works because the flow is marked as loading straight away.
bool TestMangaReader::waitLoaded(MangaReaderScreen &screen)
{
    return QTest::qWaitFor([&] { return !screen.flow().isLoading(); }, 10000);
}

void TestMangaReader::keyActions_data()
{
    using A = MangaReaderFlow::KeyAction;
    QTest::addColumn<int>("key");
    // The column holds the enum itself, so a wrong action is compared by its value and not through
    // a text.
    QTest::addColumn<A>("action");
    QTest::newRow("left") << int(Qt::Key_Left) << A::previous;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << A::previous;
    QTest::newRow("right") << int(Qt::Key_Right) << A::next;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << A::next;
    QTest::newRow("space") << int(Qt::Key_Space) << A::next;
    QTest::newRow("escape") << int(Qt::Key_Escape) << A::pop;
    // Keys without an action must give none, so that the reader doesn't swallow or misread them.
    QTest::newRow("up is ignored") << int(Qt::Key_Up) << A::none;
    QTest::newRow("enter is ignored") << int(Qt::Key_Return) << A::none;
}

void TestMangaReader::keyActions()
{
    QFETCH(int, key);
    QFETCH(MangaReaderFlow::KeyAction, action);
    // The mapping is a static function, so it is tested without a reader or a request.
    QCOMPARE(MangaReaderFlow::keyAction(key), action);
}

void TestMangaReader::chapterTexts_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("row");
    // A whole number loses its decimals, so 7.0 reads "7", while 7.5 keeps its fraction.
    QTest::newRow("whole") << 7.0 << ""
                           << "Chapter 7"
                           << "Ch. 7"
                           << "Chapter 7";
    // Heading and menu entry put the title behind the number, but the chapter row shows the title
    // alone. Without a title the row falls back to "Chapter" and the number.
    QTest::newRow("fraction, titled") << 7.5 << "Rain"
                                      << "Chapter 7.5 - Rain"
                                      << "Ch. 7.5 - Rain"
                                      << "Rain";
    QTest::newRow("untitled fraction") << 2.5 << ""
                                       << "Chapter 2.5"
                                       << "Ch. 2.5"
                                       << "Chapter 2.5";
}

void TestMangaReader::chapterTexts()
{
    QFETCH(double, number);
    QFETCH(QString, title);
    const MangaChapter c = chapter(1, number, title);
    // QTEST compares with the column of that name in the current data row, so the expected texts
    // need no QFETCH.
    QTEST(ChapterText::heading(c), "heading");
    QTEST(ChapterText::menuEntry(c), "menu");
    QTEST(ChapterText::rowTitle(c), "row");
}

void TestMangaReader::pagedTurns()
{
    auto screen = open(first, {first});
    QVERIFY(waitLoaded(*screen));
    MangaReaderFlow &flow = screen->flow();
    ReaderBottomBar *bar = screen->bottomBar();
    QCOMPARE(flow.pages().size(), 5);
    QCOMPARE(screen->currentArea(), screen->pagedView());
    QCOMPARE(bar->counter()->text(), QStringLiteral("1 / 5"));
    QVERIFY(!bar->previousButton()->isActive());
    QVERIFY(bar->nextButton()->isActive());
    QVERIFY(!bar->chapterButton()); // a single chapter: no switcher
    // The heading joins the number and the title. This chapter's title is itself "Chapter 1",
    // hence the repetition.
    QCOMPARE(screen->topBar()->chapterText(), QStringLiteral("Chapter 1 - Chapter 1"));

    QTest::keyClick(screen.get(), Qt::Key_Right);
    // The index is polled, since a key press starts an animated turn and the index need not change
    // within the press.
    QTRY_COMPARE(flow.pageIndex(), 1);
    QCOMPARE(bar->counter()->text(), QStringLiteral("2 / 5"));
    // Slider and flow count from 0 while the counter on show counts from 1: index 1 reads "2 / 5".
    QCOMPARE(bar->slider()->value(), 1);
    // The bar's buttons are Tab stops that take only Enter and Space: an arrow on one still turns
    // the page.
    QVERIFY(bar->nextButton()->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(bar->nextButton(), Qt::Key_Right);
    QTRY_COMPARE(flow.pageIndex(), 2);
    QTest::keyClick(bar->nextButton(), Qt::Key_Left);
    QTRY_COMPARE(flow.pageIndex(), 1);
    QTest::keyClick(screen.get(), Qt::Key_PageDown);
    QTRY_COMPARE(flow.pageIndex(), 2);
    QTest::keyClick(screen.get(), Qt::Key_PageUp);
    QTRY_COMPARE(flow.pageIndex(), 1);

    // Presses while a page turns go on from where it is going: two quick Rights move two pages,
    // and a Left straight after a Right comes back to the page it started from.
    QTest::keyClick(screen.get(), Qt::Key_Right);
    // Makes sure that the turn is still running when the second key comes; without that, the test
    // would only cover two separate turns.
    QVERIFY(screen->pagedView()->isTurning());
    QTest::keyClick(screen.get(), Qt::Key_Right);
    // Two presses from index 1 must end at 3. Counting the second from the page still on show
    // would end at 2.
    QTRY_COMPARE(flow.pageIndex(), 3);
    QTest::keyClick(screen.get(), Qt::Key_Right);
    QVERIFY(screen->pagedView()->isTurning());
    QTest::keyClick(screen.get(), Qt::Key_Left);
    // The index is 3 both before this pair of keys and after it, so comparing it alone could pass
    // too early. The end of the turn is awaited first.
    QTRY_VERIFY(!screen->pagedView()->isTurning());
    QCOMPARE(flow.pageIndex(), 3);
    QTest::keyClick(screen.get(), Qt::Key_Left);
    QTRY_COMPARE(flow.pageIndex(), 2);
    QTest::keyClick(screen.get(), Qt::Key_Left);
    QTRY_COMPARE(flow.pageIndex(), 1);

    // A click on the slider goes to the page under it (not one page towards it), without
    // animation; Space on the last page does nothing.
    QSlider *slider = bar->slider();
    // Three quarters along a range of 0 to 4 is 0.75 * 4 = 3. The slider stands at 1, so a jump of
    // one page towards the click would give 2 and fail.
    QTest::mouseClick(
        slider, Qt::LeftButton, {}, QPoint(qRound(slider->width() * 0.75), slider->height() / 2));
    QCOMPARE(flow.pageIndex(), 3);
    // Two pixels from the right end is near enough to round to the last value, 4, and still lies
    // inside the widget.
    QTest::mouseClick(
        slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    QCOMPARE(flow.pageIndex(), 4);
    QCOMPARE(screen->pagedView()->currentIndex(), 4);
    QVERIFY(!bar->nextButton()->isActive());
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // No wait here: on the last page the key must not even start a turn.
    QVERIFY(!screen->pagedView()->isTurning());
    QCOMPARE(flow.pageIndex(), 4);
    QTRY_VERIFY(ScreenFixture::imagesSettled(screen.get())
        && screen->pagedView()->pageView(4)->state() == ReaderPageView::State::loaded);
    QVERIFY(ScreenFixture::screenshot(screen.get(), "manga", "reader_paged"));

    // Zoom stays within 1 … 3.5.
    ReaderPageView *page = screen->pagedView()->pageView(4);
    // A zoom of 10 is cut to 3.5, and the 0.2 asked for below is raised to 1, the page's normal
    // size.
    page->setZoom(10, QPointF(page->width() / 2.0, page->height() / 2.0));
    QCOMPARE(page->zoom(), 3.5);
    page->setZoom(0.2, QPointF());
    QCOMPARE(page->zoom(), 1.0);
}

void TestMangaReader::webtoonSteps()
{
    auto screen = open(third, {third});
    QVERIFY(waitLoaded(*screen));
    // The mode by keyboard: Enter on the focused Webtoon button.
    QTest::keyClick(screen->topBar()->webtoonButton(), Qt::Key_Return);
    MangaReaderFlow &flow = screen->flow();
    QCOMPARE(flow.mode(), ReaderMode::verticalContinuous);
    QVERIFY(screen->topBar()->webtoonButton()->isHighlighted());
    QVERIFY(!screen->topBar()->pagedButton()->isHighlighted());
    QCOMPARE(screen->currentArea(), screen->webtoonView());
    // isHidden() tells whether the slider itself was hidden, whether or not the bars are on the
    // screen at that moment.
    QVERIFY(screen->bottomBar()->slider()->isHidden());
    ReaderWebtoonView *strip = screen->webtoonView();
    // The strip gets its length as it is laid out, so this is polled. More than 1200 pixels leaves
    // room for two steps of 600 before the end.
    QTRY_VERIFY(strip->maximumOffset() > 1200);

    // Page Up at the top stays at 0.
    QTest::keyClick(screen.get(), Qt::Key_PageUp);
    // The end of the scroll is awaited before the offset is read, or a wrong movement that had
    // only just begun could be missed.
    QTRY_VERIFY(!strip->isScrolling());
    QCOMPARE(strip->offset(), 0);
    QTest::keyClick(screen.get(), Qt::Key_Space);
    // One step is 600 pixels in the 800 pixel high window, so part of what was on show stays in
    // view.
    QTRY_COMPARE(strip->offset(), 600);
    QTRY_VERIFY(!strip->isScrolling());
    // Scrolled down, yet the page index (and so the previous button) stays at the first page.
    QCOMPARE(flow.pageIndex(), 0);
    QVERIFY(!screen->bottomBar()->previousButton()->isActive());
    QTest::keyClick(screen.get(), Qt::Key_Left);
    QTRY_COMPARE(strip->offset(), 0);
    QTRY_VERIFY(!strip->isScrolling());

    // Steps stop at the end of the strip.
    for (int i = 0; i < 40 && strip->offset() < strip->maximumOffset(); ++i) {
        // Each step is allowed to finish before the next key. The loop ends at the end of the
        // strip or after 40 steps, and the comparison behind it fails if the end wasn't reached.
        QTest::keyClick(screen.get(), Qt::Key_Space);
        QTRY_VERIFY(!strip->isScrolling());
    }
    QCOMPARE(strip->offset(), strip->maximumOffset());
    // One more step at the very end must leave the offset where it is.
    QTest::keyClick(screen.get(), Qt::Key_Space);
    QTRY_VERIFY(!strip->isScrolling());
    QCOMPARE(strip->offset(), strip->maximumOffset());

    // Scrolling back by the full length from the end lands on 0, so the first pages are on show
    // for the screenshot.
    strip->scrollByAnimated(-strip->maximumOffset());
    QTRY_COMPARE(strip->offset(), 0);
    QTRY_VERIFY(ScreenFixture::imagesSettled(screen.get())
        && strip->pageView(0)->state() == ReaderPageView::State::loaded
        && strip->pageView(1)->state() == ReaderPageView::State::loaded);
    // The bars may have hidden themselves during the scrolling. They are called back, and a hidden
    // fraction of 0 means they are fully in view.
    screen->flow().revealControls();
    QTRY_COMPARE(screen->barsHiddenFraction(), 0.0);
    QVERIFY(ScreenFixture::screenshot(screen.get(), "manga", "reader_webtoon"));
}

void TestMangaReader::chapterSwitchStartsAtFirstPage()
{
    // The second chapter's title holds an "&", which a menu would take for a shortcut mark.
    const MangaChapter titled = chapter(2, 2, QStringLiteral("Cats & Dogs"));
    // The current chapter stands second in the list, so marking the first entry by default would
    // be noticed.
    auto screen = open(first, {titled, first});
    QVERIFY(waitLoaded(*screen));
    MangaReaderFlow &flow = screen->flow();
    // The report is awaited before the switch, so the second one can be told apart from it by the
    // count.
    QTRY_COMPARE(m_reported.size(), 1);
    QCOMPARE(m_reported.last(),
        (ReadingActivity {
            91, QStringLiteral("Silent Signal Chronicle"), 1.0, QStringLiteral("Chapter 1")}));

    // The switcher lists every chapter in the given order and marks the current one.
    ReaderBottomBar *bar = screen->bottomBar();
    QVERIFY(bar->chapterButton());
    const QList<QAction *> entries = bar->chapterMenu()->actions();
    QCOMPARE(entries.size(), 2);
    // In a menu text "&&" stands for one plain "&". The top bar is no menu and shows the title
    // with a single one, as checked further down.
    QCOMPARE(entries.at(0)->text(), QStringLiteral("Ch. 2 - Cats && Dogs"));
    QVERIFY(QKeySequence::mnemonic(entries.at(0)->text()).isEmpty());
    QVERIFY(!entries.at(0)->isChecked());
    QVERIFY(entries.at(1)->isChecked() && entries.at(1)->font().bold());

    // Setting the slider's value goes the same way as moving it by hand, so the flow follows to
    // index 3 without a key.
    bar->slider()->setValue(3);
    QCOMPARE(flow.pageIndex(), 3);
    ReaderPageView *zoomed = screen->pagedView()->pageView(3);
    QTRY_VERIFY(zoomed->state() == ReaderPageView::State::loaded);
    // The point to zoom at lies 40 pixels below the centre so that the page is also shifted, not
    // just enlarged. Without a shift the later comparison of the pan would prove nothing.
    zoomed->setZoom(2.0, QPointF(zoomed->width() / 2.0, zoomed->height() / 2.0 + 40));
    // The pan is kept as a copy, because the page view belongs to the old chapter and isn't used
    // again after the switch.
    const QPointF pan = zoomed->pan();
    QVERIFY(!pan.isNull());
    entries.at(0)->trigger();
    // The flow must be loading as soon as the entry is triggered, which is what lets waitLoaded()
    // wait for the new chapter and not return on the old one.
    QVERIFY(flow.isLoading());
    QCOMPARE(screen->currentArea()->metaObject()->className(), "QWidget"); // the spinner
    QVERIFY(waitLoaded(*screen));
    QCOMPARE(flow.currentChapter().id, 2);
    QCOMPARE(flow.pages().size(), 6);
    // Counter, slider and the page on show all say the first page.
    QCOMPARE(flow.pageIndex(), 0);
    QCOMPARE(bar->counter()->text(), QStringLiteral("1 / 6"));
    QCOMPARE(bar->slider()->value(), 0);
    QCOMPARE(screen->pagedView()->currentIndex(), 0);
    ReaderPageView *shown = screen->pagedView()->pageView(0);
    QVERIFY(shown && shown->isVisible());
    // At x = 0 the page lies at its resting place, not beside it as it would during a turn.
    QCOMPARE(shown->x(), 0);
    QCOMPARE(screen->topBar()->chapterText(), QStringLiteral("Chapter 2 - Cats & Dogs"));
    QTRY_COMPARE(m_reported.size(), 2);
    QCOMPARE(m_reported.last().chapterNumber, 2.0);

    // The zoom belongs to the page index and outlives the chapter: page 4 of the new chapter
    // opens zoomed and panned as page 4 was left, the first page is not zoomed.
    QCOMPARE(shown->zoom(), 1.0);
    bar->slider()->setValue(3);
    ReaderPageView *again = screen->pagedView()->pageView(3);
    QVERIFY(again);
    // The zoom is there as soon as the view exists, but the pan is compared only after the picture
    // has loaded.
    QCOMPARE(again->zoom(), 2.0);
    QTRY_VERIFY(again->state() == ReaderPageView::State::loaded);
    QCOMPARE(again->pan(), pan);

    // Leaving the reader clears the activity.
    screen.reset();
    // Destroying the screen reports the closing once. The switch of chapter before it must not
    // have cleared the activity, or the count would be 2.
    QCOMPARE(m_cleared, 1);
}

// Three kinds of failure: an HTTP status, a well-formed answer that says it failed, and a body
// that isn't JSON. All must end in the same error view with the same opening words.
void TestMangaReader::loadFailureShowsRetry_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("contains");
    QTest::newRow("404") << "status=404"
                         << "HTTP 404: Not Found";
    QTest::newRow("success false") << "fail"
                                   << "Failed to load chapter pages: ";
    QTest::newRow("HTML page") << "html"
                               << "Failed to load chapter pages: ";
}

void TestMangaReader::loadFailureShowsRetry()
{
    QFETCH(QString, fault);
    QFETCH(QString, contains);
    standIn().setFault(QStringLiteral("/api/content/chapter/1/pages"), fault);
    auto screen = open(first, {first});
    QVERIFY(waitLoaded(*screen));
    MangaReaderFlow &flow = screen->flow();
    QVERIFY(flow.errorText());
    // The text starts with the reader's own words for each kind of failure, and the check for
    // "Exception: " below keeps the name of a raw error out of what the user reads.
    QVERIFY2(flow.errorText()->startsWith(QStringLiteral("Failed to load chapter pages: ")),
        qPrintable(*flow.errorText()));
    QVERIFY2(flow.errorText()->contains(contains), qPrintable(*flow.errorText()));
    QVERIFY(!flow.errorText()->contains(QStringLiteral("Exception: ")));
    QCOMPARE(screen->currentArea(), screen->errorView());
    QCOMPARE(screen->errorView()->title(), *flow.errorText());
    // With no pages there is nothing to count, so the counter is hidden instead of reading "0 /
    // 0".
    QVERIFY(screen->bottomBar()->counter()->isHidden());

    // "Try Again" loads the chapter again (the fault was for one request).
    QVERIFY(screen->errorView()->actionButton());
    QTest::mouseClick(screen->errorView()->actionButton(), Qt::LeftButton);
    QVERIFY(waitLoaded(*screen));
    QVERIFY(!flow.errorText());
    QCOMPARE(flow.pages().size(), 5);
    QCOMPARE(screen->currentArea(), screen->pagedView());
}

void TestMangaReader::emptyChapter()
{
    // Success with an empty list is not an error: the reader shows its empty view, and no error
    // text is set.
    standIn().setAnswer(QStringLiteral("/api/content/chapter/1/pages"), 200,
        QJsonObject {{"success", true}, {"data", QJsonArray()}});
    auto screen = open(first, {first});
    QVERIFY(waitLoaded(*screen));
    QVERIFY(!screen->flow().errorText());
    QCOMPARE(screen->currentArea(), screen->emptyView());
    QCOMPARE(screen->emptyView()->title(), QStringLiteral("No pages found for this chapter."));
}

void TestMangaReader::staleAndLateAnswersDropped()
{
    // The first chapter answers late; the switch to the second wins.
    standIn().setFault(QStringLiteral("/api/content/chapter/1/pages"), QStringLiteral("delay=700"));
    auto screen = open(first, {first, second});
    // open() has only just returned, so the delayed request for chapter 1 is still under way when
    // the switch asks for chapter 2.
    screen->flow().switchChapter(second);
    // Waits for both requests to end and not just for the loading to stop, so the late answer has
    // come in before the state is read.
    QTRY_COMPARE_WITH_TIMEOUT(m_fetches.finished, 2, 10000);
    QCOMPARE(screen->flow().currentChapter().id, 2);
    // Chapter 2 has 6 pages and chapter 1 has 5, so the count shows whose answer was kept.
    QCOMPARE(screen->flow().pages().size(), 6);
    QVERIFY(!screen->flow().isLoading());

    // A reader closed while its pages load drops the answer.
    m_fetches = {};
    standIn().setFault(QStringLiteral("/api/content/chapter/1/pages"), QStringLiteral("delay=300"));
    auto closing = open(first, {first});
    // Destroys the reader with its request still open; the wait below then lets the answer arrive
    // with nobody left to take it.
    closing.reset();
    QTRY_COMPARE_WITH_TIMEOUT(m_fetches.finished, 1, 10000);
}

void TestMangaReader::pageFailureBox()
{
    const QString good
        = standIn().url(QStringLiteral("/public/upload/manga/page_1.jpg")).toString();
    const QString missing
        = standIn().url(QStringLiteral("/public/upload/manga/page_999.jpg")).toString();
    // The answer is a bare list here, without the object with "success" and "data" that
    // emptyChapter() uses, and the reader must take both. The second page has no image address,
    // and the third has one the service doesn't know.
    standIn().setAnswer(QStringLiteral("/api/content/chapter/1/pages"), 200,
        QJsonArray {
            QJsonObject {{"id", 1}, {"chapter_id", 1}, {"page_index", 0}, {"image_url", good}},
            QJsonObject {{"id", 2}, {"chapter_id", 1}, {"page_index", 1}},
            QJsonObject {{"id", 3}, {"chapter_id", 1}, {"page_index", 2}, {"image_url", missing}}});
    auto screen = open(first, {first});
    QVERIFY(waitLoaded(*screen));
    ReaderPagedView *pager = screen->pagedView();
    // The view may not exist on the first tries, so the pointer is tested before its state.
    QTRY_VERIFY(pager->pageView(0) && pager->pageView(0)->state() == ReaderPageView::State::loaded);
    // The page without an address fails at once; the one the service lacks fails on its answer.
    QTRY_VERIFY(pager->pageView(1)->state() == ReaderPageView::State::failed);
    QTRY_VERIFY(pager->pageView(2)->state() == ReaderPageView::State::failed);
    // The text counts from 1, so the page at index 1 is called page 2.
    QCOMPARE(pager->pageView(1)->failureBox()->text(), QStringLiteral("Failed to load page 2"));
    QCOMPARE(pager->pageView(2)->failureBox()->text(), QStringLiteral("Failed to load page 3"));
    QCOMPARE(pager->pageView(2)->failureBox()->height(), 300);
    // Failures belong to single pages: the first one stays loaded beside its two failed
    // neighbours.
    QCOMPARE(pager->pageView(0)->state(), ReaderPageView::State::loaded);

    // "Retry" asks for the picture again.
    QTest::mouseClick(pager->pageView(2)->failureBox()->retryButton(), Qt::LeftButton);
    QTRY_VERIFY(pager->pageView(2)->state() == ReaderPageView::State::failed);
    screen->topBar()->webtoonButton()->click();
    ReaderWebtoonView *strip = screen->webtoonView();
    QTRY_VERIFY(strip->pageView(1)->state() == ReaderPageView::State::failed);
    QCOMPARE(strip->pageView(1)->failureBox()->text(), QStringLiteral("Failed to load page 2"));
    // A failed page has no picture to take its height from, so in the strip it gets the 300 pixels
    // of the failure box.
    QCOMPARE(strip->pageView(1)->height(), 300);
}

void TestMangaReader::barsHideAndReturn()
{
    MangaReaderFlow::Options options;
    // Hides the bars after one second, so the test can see it happen without a long wait.
    options.hideDelay = std::chrono::milliseconds(1000);
    auto screen = open(first, {first}, options);
    MangaReaderFlow &flow = screen->flow();
    QVERIFY(flow.controlsVisible());
    // The spy is made before the event loop runs again, so the timer can't fire unseen.
    QSignalSpy hidden(&flow, &MangaReaderFlow::controlsVisibleChanged);
    QVERIFY(hidden.wait(5000));
    QVERIFY(!flow.controlsVisible());
    // The flow's flag changes at once but the bars slide, so the fraction is polled until they are
    // fully out: 1 is hidden, 0 is in view.
    QTRY_COMPARE(screen->barsHiddenFraction(), 1.0);
    QCOMPARE(screen->topBar()->y(), -80);
    // A top edge at the screen's own height puts the bar just below the visible part, as -80 puts
    // the other one above it.
    QCOMPARE(screen->bottomBar()->y(), screen->height());

    // A mouse movement brings them back and restarts the timer.
    QMouseEvent move(QEvent::MouseMove, QPointF(310, 310), QPointF(310, 310), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers the movement before it returns, so the flags can be checked without
    // waiting; only the sliding needs time.
    QApplication::sendEvent(screen.get(), &move);
    QVERIFY(flow.controlsVisible());
    QVERIFY(flow.isHideTimerActive());
    QTRY_COMPARE(screen->barsHiddenFraction(), 0.0);
    QCOMPARE(screen->topBar()->y(), 0);

    // A tap toggles them; hidden, no timer runs.
    QTest::mouseClick(screen.get(), Qt::LeftButton, {}, QPoint(600, 400));
    QVERIFY(!flow.controlsVisible());
    // A running timer would have nothing left to hide. The next tap shows the bars and must start
    // it again.
    QVERIFY(!flow.isHideTimerActive());
    QTest::mouseClick(screen.get(), Qt::LeftButton, {}, QPoint(600, 400));
    QVERIFY(flow.controlsVisible());
    QVERIFY(flow.isHideTimerActive());
}

void TestMangaReader::prefetchesFirstFivePages()
{
    // The cache is shared by the whole process and may hold pictures from earlier tests, which
    // would make the checks below pass or fail for the wrong reason.
    cache::ImageMemoryCache::instance().clear();
    auto screen = open(third, {third});
    QVERIFY(waitLoaded(*screen));
    const QList<ChapterPage> pages = screen->flow().pages();
    QCOMPARE(pages.size(), 7);
    // The cache key includes the size a picture is decoded to, so this must be worked out just as
    // the reader does it, from the pager's size and the screen's pixel ratio. With another size
    // each lookup would miss.
    const QSize decode = ReaderPageView::decodeSizeFor(
        ReaderPageView::Fit::inside, screen->pagedView()->size(), screen->devicePixelRatioF());
    auto cached = [&](int index) {
        return cache::ImageMemoryCache::instance().contains(
            ui::ImageLoader::memoryKey(QUrl(pages.at(index).imageUrl), decode));
    };
    // Polled, because the pictures arrive one by one after the page list. Indexes 0 to 4 must all
    // be there, while the last of the seven pages, index 6, must not.
    QTRY_VERIFY_WITH_TIMEOUT(cached(0) && cached(1) && cached(2) && cached(3) && cached(4), 10000);
    // Only the first five (and the pager's neighbours of the first page) were asked for.
    QVERIFY(!cached(6));
}

// Provides main() for the test program; the .moc include below is needed since the Q_OBJECT class
// is defined in this .cpp.
QTEST_MAIN(TestMangaReader)
#include "test_manga_reader.moc"
