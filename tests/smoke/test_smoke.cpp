/*
 * Checks that runTask drives a coroutine to its end and keeps its outcome: get() returns the value
 * or rethrows the exception.
 */
#include "tests/support/run_task.h"

#include <QTest>

class SmokeTest : public QObject
{
    Q_OBJECT
private slots:
    void taskRunnerReturnsValueAndError()
    {
        auto value = []() -> QCoro::Task<int> { co_return 42; };
        QCOMPARE(navro::test::runTask(value()).get(), 42);
        auto failing = []() -> QCoro::Task<int> {
            throw std::runtime_error("boom");
            // Never reached, but it makes the lambda a coroutine.
            co_return 0;
        };
        auto outcome = navro::test::runTask(failing());
        QVERIFY(!outcome.ok());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, outcome.get());
    }
};

QTEST_GUILESS_MAIN(SmokeTest)
#include "test_smoke.moc"
