/*
 * Checks a paged list from the controller through its item model to the scrolling view. The
 * Fixture's fetch function answers nothing by itself: each request becomes a Pending that the test
 * completes or fails when it likes, in whatever order it likes. Answering resumes the waiting
 * coroutine inside the same call, so the results can be checked on the next line. This makes late,
 * abandoned and failed answers repeatable, with no network and no timing involved.
 */
#include "app/ui/paged_list_controller.h"
#include "app/ui/paged_list_model.h"
#include "app/ui/paged_list_view.h"
#include "tests/support/run_task.h"

#include <QAbstractItemModelTester>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <coroutine>
#include <memory>
#include <stdexcept>

using namespace navro::ui;

namespace {

// One page request held open until the test answers it.
struct Pending
{
    int page = 0;
    bool done = false;
    PageResult result;
    std::optional<std::string> error;
    // The coroutine suspended on this request. It stays null until one waits, and finish clears
    // it.
    std::coroutine_handle<> waiter;

    void answer(PageResult r)
    {
        // The result has to be stored before finish, which resumes the coroutine at once and lets
        // it read the result.
        result = std::move(r);
        finish();
    }
    void fail(const std::string &message)
    {
        error = message;
        finish();
    }
    void finish()
    {
        // Set before resuming, so a coroutine that starts waiting after the answer finds it ready
        // and does not suspend for good.
        done = true;
        // The handle is taken out before the call. Resuming may run the coroutine to its end,
        // after which a stored handle would point to a destroyed frame.
        if (auto w = std::exchange(waiter, {}))
            w.resume();
    }
};

// Parks the coroutine's handle in the Pending, where finish picks it up. It passes on no value
// itself: awaitPage reads the result or the error from the Pending after resuming.
struct PendingAwaiter
{
    std::shared_ptr<Pending> p;
    bool await_ready() const noexcept { return p->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { p->waiter = h; }
    void await_resume() const { }
};

QCoro::Task<PageResult> awaitPage(std::shared_ptr<Pending> p)
{
    // A named awaiter: GCC 12 destroys a temporary awaiter holding a shared_ptr twice.
    PendingAwaiter awaiter {p};
    co_await awaiter;
    // Thrown inside the coroutine, so the controller meets the failure where it awaits the page,
    // as with a real request that fails.
    if (p->error)
        throw std::runtime_error(*p->error);
    co_return p->result;
}

QVariantMap row(int id)
{
    return QVariantMap {{"id", id}, {"title", QStringLiteral("Item %1").arg(id)}};
}

// Both ends are included: rows(1, 3) gives three items and rows(10, 20) gives eleven.
QVariantList rows(int from, int to)
{
    QVariantList list;
    for (int i = from; i <= to; ++i)
        list << row(i);
    return list;
}

struct Fixture
{
    // The requests in the order they were made, which the tests address by index. Declared before
    // the controller, so the list outlives the function that fills it.
    QList<std::shared_ptr<Pending>> requests;
    // The function captures this, so a Fixture must stay where it was built and not be copied or
    // moved.
    PagedListController controller {[this](int page, int size) {
                                        Q_UNUSED(size);
                                        auto p = std::make_shared<Pending>();
                                        p->page = page;
                                        requests << p;
                                        return awaitPage(p);
                                    },
        [](const QVariant &item) { return item.toMap().value("id"); }, 800};
};

} // namespace

class UiPagedListTest : public QObject
{
    Q_OBJECT
private slots:
    void supersededRefreshIsDropped()
    {
        Fixture f;
        // The tester watches the model's signals and fails the test when rows change without
        // matching notices, so the updates themselves are checked along with the counts.
        QAbstractItemModelTester tester(new PagedListModel(&f.controller, &f.controller),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto older = f.controller.refresh();
        auto newer = f.controller.refresh();
        QCOMPARE(f.requests.size(), 2);
        f.requests[1]->answer({rows(1, 3), true});
        QCOMPARE(f.controller.itemCount(), 3);
        QVERIFY(!f.controller.refreshing());
        f.requests[0]->answer({rows(10, 20), false}); // arrives last, still dropped
        QCOMPARE(f.controller.itemCount(), 3);
        QVERIFY(f.controller.hasMore());
        // The superseded refresh has to end as well, without an error, or code awaiting it would
        // wait forever.
        QVERIFY(navro::test::runTask(std::move(older)).ok());
        QVERIFY(navro::test::runTask(std::move(newer)).ok());
    }

    void refreshAbandonsLoadMore()
    {
        Fixture f;
        QAbstractItemModelTester tester(new PagedListModel(&f.controller, &f.controller),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The returned task is dropped, and the refresh still runs to its end once the request is
        // answered.
        f.controller.refresh();
        f.requests[0]->answer({rows(1, 40), true});
        f.controller.loadMore();
        QVERIFY(f.controller.loadingMore());
        QCOMPARE(f.requests[1]->page, 2);
        f.controller.refresh();
        QVERIFY(!f.controller.loadingMore());
        f.requests[2]->answer({rows(1, 40), true});
        // Applied by mistake, this late page would bring the list to 80 items.
        f.requests[1]->answer({rows(41, 80), true}); // the abandoned page 2
        QCOMPARE(f.controller.itemCount(), 40);
        f.controller.loadMore();
        // The page counter did not move for the abandoned load, so page 2 is asked for again
        // rather than page 3.
        QCOMPARE(f.requests.last()->page, 2);
        f.requests.last()->answer({rows(41, 45), false});
        QCOMPARE(f.controller.itemCount(), 45);
        QVERIFY(!f.controller.hasMore());
    }

    void repeatedIdsAreDropped()
    {
        Fixture f;
        QAbstractItemModelTester tester(new PagedListModel(&f.controller, &f.controller),
            QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.controller.refresh();
        f.requests[0]->answer({rows(1, 3), true});
        f.controller.loadMore();
        // Of three items one is new. Id 3 is already there, and the text "2" counts as the same
        // key as the number 2, so three items become four. The page still counts as loaded.
        f.requests[1]->answer({QVariantList {row(3), row(4), QVariantMap {{"id", "2"}}}, true});
        QCOMPARE(f.controller.itemCount(), 4);
        QCOMPARE(f.controller.page(), 2);
        QVERIFY(f.controller.removeKey(2));
        QCOMPARE(f.controller.itemCount(), 3);
    }

    void answersAfterDisposalChangeNothing()
    {
        Fixture f;
        f.controller.refresh();
        // Connected after the refresh has started, so the signals of the start are not counted,
        // while those of dispose and of the late answer would be.
        QSignalSpy spy(&f.controller, &ChangeNotifier::changed);
        f.controller.dispose();
        f.requests[0]->answer({rows(1, 3), true});
        QCOMPARE(f.controller.itemCount(), 0);
        QCOMPARE(spy.count(), 0);
    }

    void failuresAndEmptyPages()
    {
        Fixture f;
        f.controller.refresh();
        f.requests[0]->answer({QVariantList(), true}); // empty but "more"
        // An empty page ends the paging whatever its flag says. Otherwise the list could go on
        // asking for pages that add nothing.
        QVERIFY(!f.controller.hasMore());

        f.controller.refresh();
        f.requests[1]->answer({rows(1, 2), true});
        f.controller.refresh();
        f.requests[2]->fail("Exception: Network error: Exception: HTTP 500");
        // Each "Exception: " is taken out of the text, the one in the middle as well as the one in
        // front.
        QCOMPARE(f.controller.error().value_or(""), QStringLiteral("Network error: HTTP 500"));
        QCOMPARE(f.controller.itemCount(), 2); // the old items stay
        QVERIFY(!f.controller.refreshing());

        f.controller.loadMore();
        f.requests[3]->fail("boom");
        QVERIFY(!f.controller.hasMore());
        QVERIFY(!f.controller.loadingMore());
        // The failed load leaves the message of the earlier refresh in place, and "boom" does not
        // replace it.
        QCOMPARE(f.controller.error().value_or(""), QStringLiteral("Network error: HTTP 500"));
        f.controller.loadMore(); // paging stopped until the next refresh
        QCOMPARE(f.requests.size(), 4);
    }

    void loadingTileRow()
    {
        Fixture f;
        PagedListModel model(&f.controller);
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.controller.refresh();
        f.requests[0]->answer({rows(1, 5), true});
        QCOMPARE(model.rowCount(), 5);
        f.controller.loadMore();
        // Five items and one extra row for the loading tile, which sits last, at index 5. When the
        // page arrives the tile gives way to items, and 5 + 2 makes 7 rows.
        QCOMPARE(model.rowCount(), 6);
        QVERIFY(model.index(5).data(PagedListModel::LoadingTileRole).toBool());
        f.requests[1]->answer({rows(6, 7), true});
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.index(6).data(PagedListModel::ItemRole).toMap().value("id").toInt(), 7);
    }

    void viewLoadsNearTheEnd()
    {
        Fixture f;
        PagedListView view(&f.controller);
        view.listView()->setUniformItemSizes(true);
        view.resize(300, 400);
        view.show();
        f.controller.refresh();
        f.requests[0]->answer({rows(1, 3), true});
        // The list view lays out its rows later, from the event loop, so the scroll range is out
        // of date until the events have run.
        QCoreApplication::processEvents();
        view.onScroll(); // fits the viewport: no load by scrolling
        QCOMPARE(f.requests.size(), 1);

        f.controller.refresh();
        f.requests[1]->answer({rows(1, 200), true});
        QCoreApplication::processEvents();
        QScrollBar *bar = view.listView()->verticalScrollBar();
        QVERIFY(bar->maximum() > 1000);
        // 801 from the end is one short of the controller's distance of 800 and asks for nothing.
        // At exactly 800 the next page is requested. The two requests counted here are the
        // refreshes.
        bar->setValue(bar->maximum() - 801);
        QCOMPARE(f.requests.size(), 2);
        bar->setValue(bar->maximum() - 800);
        QCOMPARE(f.requests.size(), 3);
        QCOMPARE(f.requests[2]->page, 2);
        // The page asked for by scrolling is added below.
        f.requests[2]->answer({rows(201, 210), false});
        QCOMPARE(f.controller.itemCount(), 210);
        QVERIFY(!f.controller.loadingMore());
    }
};

QTEST_MAIN(UiPagedListTest)
#include "test_ui_paged_list.moc"
