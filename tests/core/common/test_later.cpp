// Work handed to the event loop always runs, and waits on a signal always end: on the next turn of
// the loop, or as the application object goes when no turn comes; a signal wait also ends when its
// sender goes or its time passes, never inside the emission or the destructor, and never reads a
// private signal's tag.

#include "app/core/common/run_later.h"
#include "app/core/common/signal_wait.h"
#include "tests/support/run_task.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <memory>

using namespace navro;

namespace {

class Sender : public QObject
{
    Q_OBJECT
signals:
    void fired(int value);
};

// How a signal wait ended, and whether it resumed inside the call that ended it.
struct Ending
{
    std::optional<bool> came;
    bool resumedInside = false;
};

QCoro::Task<void> waitFor(
    Sender *sender, std::chrono::milliseconds limit, Ending *ending, const bool *inside)
{
    const bool came = co_await untilSignal(sender, &Sender::fired, limit);
    ending->resumedInside = *inside;
    ending->came = came;
}

} // namespace

class TestLater : public QObject
{
    Q_OBJECT

private slots:
    void runsOnTheNextTurnOfTheLoop()
    {
        int runs = 0;
        runLater([&runs] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    // A worker thread hands work over: it runs on the application's thread, on the loop's turn.
    void workFromAnotherThreadRunsOnTheApplicationsThread()
    {
        std::atomic<QThread *> ranOn = nullptr;
        std::atomic<int> runs = 0;
        QThreadPool pool;
        pool.start([&] {
            runLater([&] {
                ranOn = QThread::currentThread();
                ++runs;
            });
        });
        QVERIFY(pool.waitForDone(30000));
        QTRY_COMPARE(runs.load(), 1);
        QCOMPARE(ranOn.load(), QCoreApplication::instance()->thread());
    }

    void signalWaitEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("came");
        QTest::newRow("the signal") << "emit" << true;
        QTest::newRow("the time limit") << "time" << false;
        QTest::newRow("the sender goes") << "delete" << false;
    }
    void signalWaitEnds()
    {
        QFETCH(QString, how);
        QFETCH(bool, came);
        auto *sender = new Sender;
        Ending ending;
        bool inside = false;
        const auto limit = how == "time" ? std::chrono::milliseconds(50) : std::chrono::hours(1);
        auto task = waitFor(sender, limit, &ending, &inside);
        QVERIFY(!ending.came);
        inside = true;
        if (how == "emit")
            emit sender->fired(7);
        else if (how == "delete")
            delete std::exchange(sender, nullptr);
        inside = false;
        QTRY_VERIFY(ending.came.has_value());
        QCOMPARE(*ending.came, came);
        QVERIFY(!ending.resumedInside);
        delete sender;
    }

    // QProcess's state signal carries a private tag after the state: the wait never reads it (the
    // sanitizer build reports a null reference otherwise).
    void privateSignalOfAProcess()
    {
        QProcess process;
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
        auto waiting = [](QProcess *p) -> QCoro::Task<int> {
            while (p->state() != QProcess::NotRunning)
                co_await untilSignal(p, &QProcess::stateChanged, std::chrono::seconds(30));
            co_return p->exitCode();
        };
        QCOMPARE(test::runTask(waiting(&process), std::chrono::seconds(30)).get(), 3);
    }
};

// The application object goes before its loop turns again: handed-over work runs as it goes, on
// the application's thread and outside Qt's locks (it may post events and hand over more work),
// also when a worker hands it over while the object is being destroyed. Without an application
// object, work runs at once. A lock taken twice shows as a hang (the test's time limit).
static int checkWorkRunsWithoutTheLoop()
{
    int failures = 0;
    auto expect = [&failures](bool ok, const char *what) {
        if (!ok) {
            qWarning("%s", what);
            ++failures;
        }
    };
    int argc = 1;
    char name[] = "test_later";
    char *argv[] = {name, nullptr};
    QThread *const mainThread = QThread::currentThread();

    int runs = 0;
    int nestedRuns = 0;
    {
        QObject receiver;
        {
            QCoreApplication application(argc, argv);
            runLater([&] {
                ++runs;
                QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
                runLater([&nestedRuns] { ++nestedRuns; });
            });
            expect(runs == 0, "work handed over ran at once");
        }
        expect(runs == 1, "work handed over was not run as the application object went");
        expect(nestedRuns == 1, "work handed over by that work was not run");
    }

    // The global pool's workers are waited for as the application object goes; this one hands
    // its work over once that has begun (no application object any more).
    std::atomic<int> workerRuns = 0;
    std::atomic<QThread *> ranOn = nullptr;
    {
        QCoreApplication application(argc, argv);
        QThreadPool::globalInstance()->start([&] {
            while (QCoreApplication::instance())
                QThread::yieldCurrentThread();
            runLater([&] {
                ranOn = QThread::currentThread();
                ++workerRuns;
            });
        });
    }
    expect(workerRuns == 1, "work a worker handed over while the application went was not run");
    expect(ranOn == mainThread, "work a worker handed over ran off the application's thread");

    runLater([&runs] { ++runs; });
    expect(runs == 2, "work handed over without an application object was not run at once");
    return failures;
}

int main(int argc, char *argv[])
{
    const int failures = checkWorkRunsWithoutTheLoop();
    QCoreApplication application(argc, argv);
    TestLater test;
    return QTest::qExec(&test, argc, argv) + failures;
}

#include "test_later.moc"
