// The browse screen against the stand-in: tabs, labels, the search debounce, paging near the end
// of the grid and the empty and error views. Screenshots go to $NAVRO_TEST_OUTPUT/catalog/.

#include "app/catalog/browse_screen.h"
#include "app/catalog/catalog_browse_controller.h"
#include "app/catalog/catalog_filter_panel.h"
#include "app/catalog/catalog_grid.h"
#include "app/catalog/content_api.h"
#include "app/catalog/filter_label_chip.h"
#include "app/catalog/segmented_selector.h"
#include "app/catalog/staggered_entrance.h"
#include "app/ui/spring_card.h"
#include "app/ui/status_message_panel.h"
#include "app/ui/text_pill_button.h"
#include "tests/catalog/catalog_test_helpers.h"
#include "tests/catalog/screen_fixture.h"
#include "tests/support/test_waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace navro;
using navro::test::ScreenFixture;
using navro::test::standIn;

class TestBrowseScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<ScreenFixture>(); }
    void init() { standIn().reset(); }

    void fitsThePane_data();
    void fitsThePane();
    void arrowKeysInTheGrid();

    void moviesAndSeries();
    void searchIsDebounced();
    void emptyAndErrorViews();
    void pagesNearTheEnd();

private:
    std::unique_ptr<ScreenFixture> m_fixture;
    TitleRoutes m_routes;
};

void TestBrowseScreen::moviesAndSeries()
{
    ContentApi api;
    BrowseScreen screen(api, m_routes);
    screen.resize(1440, 900);
    screen.show();
    QTRY_COMPARE(screen.movies()->items().size(), 24);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    navro::test::runPendingEvents(); // the layout after the last picture
    QVERIFY(screen.grid()->builtCells().size() > 0);
    // With room to spare the search field takes its widest, 260.
    QCOMPARE(screen.filterPanel()->searchField()->width(), 260);
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("browse_movies")));

    // The series tab loads on first selection; the movies list is kept. The tabs by keyboard:
    // they take the focus and Right / Left switch them.
    screen.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QWidget *tabs = screen.filterPanel()->tabs();
    QVERIFY(tabs->focusPolicy() & Qt::TabFocus);
    tabs->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tabs->hasFocus());
    QTest::keyClick(tabs, Qt::Key_Right);
    QCOMPARE(screen.filterPanel()->tabs()->selected(), QVariant(1));
    QTRY_COMPARE(screen.series()->items().size(), 24);
    for (const ContentItem &item : screen.series()->items())
        QCOMPARE(item.type, QStringLiteral("series"));
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    screen.chooseLabel(QStringLiteral("Action"));
    QTRY_VERIFY(!screen.series()->isLoading());
    QCOMPARE(screen.series()->sortLabel(), QStringLiteral("Action"));
    QVERIFY(screen.filterPanel()->resetButton()->isVisibleTo(&screen));
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    QTRY_VERIFY(!screen.filterPanel()->tabs()->isAnimating());
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("browse_series_action")));

    navro::test::clearContentLog();
    tabs->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tabs, Qt::Key_Left);
    QCOMPARE(screen.filterPanel()->tabs()->selected(), QVariant(0));
    QCOMPARE(navro::test::contentLog().size(), 0); // no reload of movies
    QCOMPARE(screen.movies()->sortLabel(), QStringLiteral("All"));
}

void TestBrowseScreen::searchIsDebounced()
{
    ContentApi api;
    BrowseScreen screen(api, m_routes);
    screen.resize(1440, 900);
    screen.show();
    QTRY_VERIFY(!screen.movies()->items().isEmpty());
    navro::test::clearContentLog();
    QLineEdit *field = screen.filterPanel()->searchField();
    QTest::keyClicks(field, QStringLiteral("sil"));
    QVERIFY(screen.isSearchPending());
    QCOMPARE(navro::test::contentLog().size(), 0);
    QTRY_VERIFY(!screen.isSearchPending());
    QTRY_COMPARE(screen.movies()->query(), QStringLiteral("sil"));
    QTRY_VERIFY(!screen.movies()->isLoading());
    QCOMPARE(navro::test::contentLog().size(), 1);
    QCOMPARE(navro::test::lastQuery(QStringLiteral("/api/content/movies"))
                 .value(QLatin1String("query"))
                 .toString(),
        QStringLiteral("sil"));
}

void TestBrowseScreen::emptyAndErrorViews()
{
    ContentApi api;
    BrowseScreen screen(api, m_routes);
    screen.resize(1440, 900);
    screen.show();
    QTRY_VERIFY(!screen.movies()->items().isEmpty());
    screen.filterPanel()->searchField()->setText(QStringLiteral("zzzz no such title"));
    QTRY_VERIFY(screen.statePanel() != nullptr);
    QCOMPARE(screen.statePanel()->title(), QStringLiteral("No results for \"zzzz no such title\""));
    QCOMPARE(
        screen.statePanel()->message(), QStringLiteral("Try another filter, or clear the search."));
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("browse_empty_search")));

    // The clear button empties the field and reloads.
    screen.filterPanel()->clearButton()->click();
    QTRY_VERIFY(!screen.movies()->items().isEmpty());
    QCOMPARE(screen.filterPanel()->searchField()->text(), QString());

    // A failing first load of the series tab shows the error view with the failure's text.
    standIn().setFault(QStringLiteral("/api/content/series"), QStringLiteral("status=503"));
    screen.selectTab(1);
    QTRY_VERIFY(screen.statePanel() != nullptr);
    QCOMPARE(screen.statePanel()->title(), ui::StatusMessagePanel::defaultErrorTitle);
    QCOMPARE(screen.statePanel()->message(),
        QStringLiteral(
            "Exception: Failed to load series: Exception: HTTP 503: Service Unavailable"));
    QTRY_VERIFY(!screen.filterPanel()->tabs()->isAnimating());
    QVERIFY(ScreenFixture::screenshot(
        &screen, QStringLiteral("catalog"), QStringLiteral("browse_error")));
}

void TestBrowseScreen::pagesNearTheEnd()
{
    ContentApi api;
    BrowseScreen screen(api, m_routes);
    screen.resize(1440, 900);
    screen.show();
    QTRY_COMPARE(screen.movies()->items().size(), 24);
    QCOMPARE(screen.movies()->page(), 1);
    // Only the first 12 cells wait for an entrance.
    int staggered = 0;
    for (QWidget *cell : screen.grid()->builtCells())
        if (!static_cast<StaggeredEntrance *>(cell)->hasStarted())
            ++staggered;
    QVERIFY(staggered <= 12);
    QScrollBar *bar = screen.grid()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QTRY_COMPARE(screen.movies()->items().size(), 48);
    QCOMPARE(screen.movies()->page(), 2);
}

// From the smallest window to a large one the page lays out within the content pane: nothing of
// the filter panel or the grid is cut off.
void TestBrowseScreen::fitsThePane_data()
{
    QTest::addColumn<QSize>("pane");
    QTest::newRow("960x540") << QSize(870, 492);
    QTest::newRow("1920x1080") << QSize(1830, 1032);
    QTest::newRow("2560x1440") << QSize(2470, 1392);
}

void TestBrowseScreen::fitsThePane()
{
    QFETCH(QSize, pane);
    ContentApi api;
    BrowseScreen screen(api, m_routes);
    screen.resize(pane);
    screen.show();
    QTRY_COMPARE(screen.movies()->items().size(), 24);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenFixture::imagesSettled(&screen), 15000);
    navro::test::runPendingEvents();
    QCOMPARE(screen.size(), pane);
    // The search field has its full width before any gap in the header grows.
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("catalogSearch"));
    QVERIFY(search);
    QCOMPARE(search->width(), search->maximumWidth());
    QVERIFY(ScreenFixture::screenshot(&screen, QStringLiteral("catalog"),
        QStringLiteral("browse_%1x%2").arg(pane.width()).arg(pane.height())));
    // (The cards rise into their cells as they come: once they have, nothing is cut off.)
    QTRY_COMPARE_WITH_TIMEOUT(ScreenFixture::clippedWidget(&screen), QString(), 5000);
    // Labels past the pane's edge are reached by scrolling the label row.
    auto *row = screen.findChild<QScrollArea *>(QStringLiteral("labelRow"));
    QVERIFY(row);
    auto *last = screen.filterPanel()->chips().last();
    for (int i = 0; i < 40; ++i) {
        const QPoint at = row->viewport()->rect().center();
        QWheelEvent wheel(at, row->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(row->viewport(), &wheel);
    }
    const QRect lastInRow(last->mapTo(row->viewport(), QPoint(0, 0)), last->size());
    QVERIFY(row->viewport()->rect().contains(lastInRow));
}

// The arrow keys move the focus across and down the grid, the grid scrolls to the focused card,
// and Enter opens it.
void TestBrowseScreen::arrowKeysInTheGrid()
{
    ContentApi api;
    QList<qint64> opened;
    TitleRoutes routes;
    routes.movieDetails = [&opened](const ContentItem &item) -> ui::Route * {
        opened.append(item.id);
        return nullptr;
    };
    BrowseScreen screen(api, routes);
    screen.resize(1200, 700);
    screen.show();
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTRY_COMPARE(screen.movies()->items().size(), 24);
    navro::test::runPendingEvents();
    CatalogGrid *grid = screen.grid();
    const int columns = grid->columnCount();
    QVERIFY(columns >= 3);
    // The card whose cell holds `index`.
    const auto cardAt = [grid](int index) -> ui::SpringCard * {
        for (ui::SpringCard *card : grid->widget()->findChildren<ui::SpringCard *>()) {
            const QRect r(card->mapTo(grid->widget(), QPoint(0, 0)), card->size());
            if (grid->cellRect(index).contains(r.center()))
                return card;
        }
        return nullptr;
    };
    QTRY_VERIFY(cardAt(0));
    cardAt(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), cardAt(1));
    // Down twice: the third row, below the fold at this size, scrolls into view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), cardAt(1 + columns));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ui::SpringCard *third = cardAt(1 + 2 * columns);
    QCOMPARE(QApplication::focusWidget(), third);
    const QRect shown(third->mapTo(grid->viewport(), QPoint(0, 0)), third->size());
    QVERIFY(grid->viewport()->rect().contains(shown));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), cardAt(1 + columns));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), cardAt(columns));
    // Nothing to the left of the first column: the focus stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), cardAt(columns));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(opened, QList<qint64> {screen.movies()->items().at(columns).id});
}

QTEST_MAIN(TestBrowseScreen)
#include "test_browse_screen.moc"
