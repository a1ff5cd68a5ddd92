/*
 * Drives the spring animation code by hand and checks its numbers: the easing curve, the
 * simulation under three dampings, the controller and the driver's timers. The driver and the
 * motion settings are shared singletons, so init puts both in a known state before each test. Most
 * controller tests set a target, call advance with milliseconds and read the value straight after,
 * with no event loop running. The real clock test switches the driver over and then hands it back
 * in manual mode.
 */
#include "app/ui/animation_driver.h"
#include "app/ui/motion_settings.h"
#include "app/ui/spring_controller.h"
#include "app/ui/spring_curve.h"
#include "app/ui/spring_simulation.h"

#include <QSignalSpy>
#include <QTest>

using namespace navro::ui;

class UiMotionTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        AnimationDriver::instance().setManualClock(true);
        MotionSettings::instance().setAnimationsEnabled(true);
    }
    // QtTest runs this after a failed test too, so reducedMotionJumps can leave animations off
    // without affecting the next test.
    void cleanup() { MotionSettings::instance().setAnimationsEnabled(true); }

    void springCurveEndsExactlyAndOvershoots()
    {
        const SpringCurve curve;
        QCOMPARE(curve.transform(0.0), 0.0);
        QCOMPARE(curve.transform(1.0), 1.0);
        // The samples run from 0.01 to 0.99. The curve is 0 and 1 at its ends, so a peak above 1
        // has to come from between them.
        double peak = 0.0;
        for (int i = 1; i < 100; ++i)
            peak = std::max(peak, curve.transform(i / 100.0));
        QVERIFY2(peak > 1.0, "an under-damped spring overshoots its target");
        QCOMPARE(SpringCurve::settleTime(appSpring), 99.0 / 240.0);
        QCOMPARE(curve.toString(), QStringLiteral("SpringCurve(520.0, 34.0)"));
        QCOMPARE(SpringCurve::easingCurve().valueForProgress(0.5), curve.transform(0.5));
    }

    void simulationKinds_data()
    {
        QTest::addColumn<double>("damping");
        QTest::newRow("under-damped") << 34.0;
        // With mass 1 and stiffness 520, critical damping is 2 * sqrt(520), about 45.6. The other
        // rows lie on either side of it, at 34 and 80.
        QTest::newRow("critically damped") << 2.0 * std::sqrt(520.0);
        QTest::newRow("over-damped") << 80.0;
    }
    void simulationKinds()
    {
        QFETCH(double, damping);
        const SpringSimulation sim({1.0, 520.0, damping}, 0.3, 1.0, 2.0);
        QCOMPARE(sim.x(0), 0.3);
        QVERIFY(qAbs(sim.dx(0) - 2.0) < 1e-9);
        QVERIFY(sim.isDone(3.0));
        QVERIFY(qAbs(sim.x(3.0) - 1.0) < 1e-3);
    }

    void controllerReachesTargetOnTheClock()
    {
        SpringController controller(0.0);
        controller.animateTo(1.0);
        QVERIFY(controller.isAnimating());
        AnimationDriver::instance().advance(100);
        QVERIFY(controller.value() > 0.0);
        AnimationDriver::instance().advance(1000);
        QVERIFY(!controller.isAnimating());
        QCOMPARE(controller.value(), 1.0);
        QVERIFY(AnimationDriver::instance().isIdle());
    }

    void reversalKeepsVelocity()
    {
        SpringController controller(0.0);
        controller.animateTo(1.0);
        // 48 ms is still within the rise, so the velocity is positive when the target turns back
        // to 0.
        AnimationDriver::instance().advance(48);
        const double v = controller.velocity();
        QVERIFY(v > 0.0);
        const double at = controller.value();
        controller.animateTo(0.0);
        AnimationDriver::instance().advance(16);
        // Still moving up for a moment: the new spring started with the old velocity.
        QVERIFY(controller.value() > at);
        AnimationDriver::instance().advance(1500);
        // QCOMPARE allows doubles a relative error, which is nothing against 0.0, so the
        // controller has to land on exactly zero.
        QCOMPARE(controller.value(), 0.0);
    }

    void reducedMotionJumps()
    {
        MotionSettings::instance().setAnimationsEnabled(false);
        SpringController controller(0.0);
        QSignalSpy spy(&controller, &SpringController::valueChanged);
        controller.animateTo(-1.0);
        QVERIFY(!controller.isAnimating());
        QCOMPARE(controller.value(), -1.0);
        QCOMPARE(spy.count(), 1);
    }

    void driverTimersFireInOrderAndCancel()
    {
        auto &driver = AnimationDriver::instance();
        QStringList fired;
        driver.schedule(250, this, [&] { fired << "b"; });
        driver.schedule(100, this, [&] { fired << "a"; });
        // Due between the other two, so if cancel failed, "x" would show up in the list after
        // advance(150).
        const quint64 dropped = driver.schedule(150, this, [&] { fired << "x"; });
        driver.cancel(dropped);
        driver.advance(99);
        QVERIFY(fired.isEmpty());
        driver.advance(1);
        QCOMPARE(fired, QStringList {"a"});
        driver.advance(150);
        QCOMPARE(fired, (QStringList {"a", "b"}));
        {
            // The owner dies before its timer is due. The callback must go with it, and the idle
            // check below shows that no entry stays behind.
            QObject owner;
            driver.schedule(10, &owner, [&] { fired << "gone"; });
        }
        driver.advance(20);
        QCOMPARE(fired.size(), 2);
        QVERIFY(driver.isIdle());
    }

    void realClockRunsAndGoesIdle()
    {
        auto &driver = AnimationDriver::instance();
        driver.setManualClock(false);
        SpringController controller(0.0);
        bool fired = false;
        driver.schedule(50, this, [&] { fired = true; });
        controller.animateTo(1.0);
        // Waits for both the timer and the spring, as either may finish first.
        QVERIFY(QTest::qWaitFor([&] { return fired && !controller.isAnimating(); }, 3000));
        QCOMPARE(controller.value(), 1.0);
        QVERIFY(driver.isIdle());
        driver.setManualClock(true);
    }

    void clampUnitTable()
    {
        QCOMPARE(clampUnit(-0.5), 0.0);
        QCOMPARE(clampUnit(0.25), 0.25);
        QCOMPARE(clampUnit(3.0), 1.0);
        // NaN compares false with every number, so it needs a defined result of its own: the lower
        // bound.
        QCOMPARE(clampUnit(std::nan("")), 0.0);
    }
};

QTEST_MAIN(UiMotionTest)
#include "test_ui_motion.moc"
