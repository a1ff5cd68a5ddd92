// The manga library screen against the stand-in: both tabs, the cards' subtitles and status
// badges, and the empty search view. Screenshots go to $NAVRO_TEST_OUTPUT/manga/.

#include "app/catalog/catalog_filter_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/catalog/content_api.h"
#include "app/catalog/filter_label_chip.h"
#include "app/catalog/segmented_selector.h"
#include "app/manga/manga_browse_controller.h"
#include "app/manga/manga_library_card.h"
#include "app/manga/manga_library_screen.h"
#include "app/manga/manga_status_badge.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

using namespace navro;
using navro::test::ScreenFixture;
using navro::test::standIn;

class TestMangaLibraryScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<ScreenFixture>(); }
    void init() { standIn().reset(); }

    void fitsThePane_data();
    void fitsThePane();

    void cardTexts_data();
    void cardTexts();
    void bothTabs();
    void emptySearch();

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    TitleRoutes m_routes;
};

void TestMangaLibraryScreen::cardTexts_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("subtitle");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("green");
    // The third tag is dropped, and the status loses its surrounding spaces and is put in
    // capitals, so " Completed " gives "COMPLETED" and counts as completed.
    QTest::newRow("two of three tags") << QStringList {"Action", "Drama", "Comedy"} << "manga"
                                       << " Completed "
                                       << "Action • Drama"
                                       << "COMPLETED" << true;
    QTest::newRow("type when no tags") << QStringList {} << "manhwa"
                                       << "ongoing"
                                       << "MANHWA"
                                       << "ONGOING" << false;
    // With neither tags nor a type the subtitle falls back to "MANGA", and a missing status gives
    // an empty badge.
    QTest::newRow("MANGA when neither") << QStringList {} << ""
                                        << ""
                                        << "MANGA"
                                        << "" << false;
}

void TestMangaLibraryScreen::cardTexts()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, type);
    QFETCH(QString, status);
    QFETCH(QString, subtitle);
    QFETCH(QString, badge);
    QFETCH(bool, green);
    Manga manga;
    manga.id = 7;
    manga.tags = tags;
    manga.type = type;
    // An empty column leaves the status unset, so the last row tests a manga without a status and
    // not one with an empty text.
    if (!status.isEmpty())
        manga.status = status;
    QCOMPARE(MangaLibraryCard::subtitleFor(manga), subtitle);
    MangaStatusBadge pill(manga.status);
    QCOMPARE(pill.text(), badge);
    QCOMPARE(pill.isCompleted(), green);
    // The badge shows exactly when it has a text, so a card without a status has no empty pill.
    QCOMPARE(pill.isVisibleTo(nullptr), !badge.isEmpty());
}

void TestMangaLibraryScreen::bothTabs()
{
    ContentApi api;
    MangaLibraryScreen screen(api, m_routes);
    screen.resize(1440, 900);
    screen.show();
    QTRY_COMPARE(screen.controller()->items().size(), 24);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    QVERIFY(
        ScreenFixture::screenshot(&screen, QStringLiteral("manga"), QStringLiteral("library_all")));

    // A copy taken before the tab changes. It is used twice: to show that the controller's list
    // isn't reordered by the popular tab, and that the first tab gets its old order back.
    const QList<Manga> before = screen.controller()->items();
    screen.selectTab(1);
    const QList<Manga> popular = screen.shownItems();
    // Compares each item with the one before it. Equal view counts may stand in either order,
    // hence >= and not >.
    for (qsizetype i = 1; i < popular.size(); ++i)
        QVERIFY(popular[i - 1].views >= popular[i].views);
    QCOMPARE(screen.controller()->items(), before); // the controller keeps its order
    // The selector slides to the new tab, and a screenshot taken midway would differ from run to
    // run.
    QTRY_VERIFY(!screen.filterPanel()->tabs()->isAnimating());
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("manga"), QStringLiteral("library_popular")));
    screen.selectTab(0);
    QCOMPARE(screen.shownItems(), before);
}

void TestMangaLibraryScreen::emptySearch()
{
    ContentApi api;
    MangaLibraryScreen screen(api, m_routes);
    screen.resize(1440, 900);
    screen.show();
    // The first list must be in before the search is typed, so that the panel awaited below comes
    // from the search and not from the first load.
    QTRY_VERIFY(!screen.controller()->items().isEmpty());
    screen.filterPanel()->searchField()->setText(QStringLiteral("no such manga"));
    // The panel doesn't exist until the search has come back empty, so its pointer is polled
    // before the title is read.
    QTRY_VERIFY(screen.statePanel() != nullptr);
    QCOMPARE(screen.statePanel()->title(), QStringLiteral("No manga matching \"no such manga\""));
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("manga"), QStringLiteral("library_empty_search")));
}

// From the smallest window to a large one the page lays out within the content pane: nothing of
// the filter panel or the grid is cut off.
void TestMangaLibraryScreen::fitsThePane_data()
{
    QTest::addColumn<QSize>("pane");
    // Each pane is the window less 90 pixels in width and 48 in height, as in 1920 - 90 = 1830 and
    // 1080 - 48 = 1032.
    QTest::newRow("960x540") << QSize(870, 492);
    QTest::newRow("1920x1080") << QSize(1830, 1032);
    QTest::newRow("2560x1440") << QSize(2470, 1392);
}

void TestMangaLibraryScreen::fitsThePane()
{
    QFETCH(QSize, pane);
    ContentApi api;
    MangaLibraryScreen screen(api, m_routes);
    screen.resize(pane);
    screen.show();
    QTRY_COMPARE(screen.controller()->items().size(), 24);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    navro::test::runPendingEvents();
    // The layout's minimum size would keep the window larger than asked if the content didn't fit,
    // so an unchanged size shows that it does.
    QCOMPARE(screen.size(), pane);
    // The search field has its full width before any gap in the header grows.
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("catalogSearch"));
    QVERIFY(search);
    // A field at its maximum width can't grow further, so spare room in the header may go to the
    // gaps only after that.
    QCOMPARE(search->width(), search->maximumWidth());
    QVERIFY(ScreenFixture::screenshot(&screen, QStringLiteral("manga"),
        QStringLiteral("library_%1x%2").arg(pane.width()).arg(pane.height())));
    // (The cards rise into their cells as they come: once they have, nothing is cut off.)
    QTRY_COMPARE_WITH_TIMEOUT(ScreenFixture::clippedWidget(&screen), QString(), 5000);
    // Labels past the pane's edge are reached by scrolling the label row.
    auto *row = screen.findChild<QScrollArea *>(QStringLiteral("labelRow"));
    QVERIFY(row);
    auto *last = screen.filterPanel()->chips().last();
    // Sends 40 wheel steps, each with an angle of -120, the usual value for one notch. The number
    // is generous, as the row simply stays at its end once it is reached.
    for (int i = 0; i < 40; ++i) {
        const QPoint at = row->viewport()->rect().center();
        QWheelEvent wheel(at, row->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(row->viewport(), &wheel);
    }
    // Puts the last chip in the viewport's coordinates. The whole chip has to lie inside, so one
    // that is only partly scrolled into view fails.
    const QRect lastInRow(last->mapTo(row->viewport(), QPoint(0, 0)), last->size());
    QVERIFY(row->viewport()->rect().contains(lastInRow));
}

// Provides main() with an application object; the .moc include below holds the meta-object code
// for the class defined here.
QTEST_MAIN(TestMangaLibraryScreen)
#include "test_manga_library_screen.moc"
