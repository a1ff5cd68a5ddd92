// Compact counts: plain below 1,000, K and M with one decimal, no "1000.0K".

#include "app/core/common/compact_count.h"

#include <QTest>

class TestCompactCount : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1.0K";
        QTest::newRow("1049") << qint64(1049) << "1.0K";
        QTest::newRow("1050") << qint64(1050) << "1.1K"; // 1.05 is exact: half up
        QTest::newRow("12345") << qint64(12345) << "12.3K";
        // 999,949 is 999.949 thousand, which rounds down to 999.9, so it is the last count still
        // shown in K.
        QTest::newRow("999,949") << qint64(999949) << "999.9K";
        // Rounded in K, 999.95 would read 1000.0K. The unit therefore has to follow the rounded
        // value: the count moves on to M, where 0.99995 rounds to 1.0.
        QTest::newRow("999,950 is not 1000.0K") << qint64(999950) << "1.0M";
        QTest::newRow("999,999") << qint64(999999) << "1.0M";
        QTest::newRow("1,000,000") << qint64(1000000) << "1.0M";
        QTest::newRow("2,450,000") << qint64(2450000) << "2.5M";
        QTest::newRow("negative") << qint64(-5) << "-5";
        QTest::newRow("-5,000 stays plain") << qint64(-5000) << "-5000";
        // 1.25 and 2.25 are exact in binary, so rounding half to even would give 1.2K and 2.2K.
        // These two rows pin half up.
        QTest::newRow("1,250 half up") << qint64(1250) << "1.3K";
        QTest::newRow("2,250 half up") << qint64(2250) << "2.3K";
        QTest::newRow("1,500") << qint64(1500) << "1.5K";
        QTest::newRow("12,345,678") << qint64(12345678) << "12.3M";
        // No unit follows M, so 999.999999 rounds up to 1000.0 and stays there.
        QTest::newRow("999,999,999") << qint64(999999999) << "1000.0M";
    }
    void format()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(navro::formatCompactCount(count), text);
    }
};

QTEST_MAIN(TestCompactCount)
#include "test_compact_count.moc"
