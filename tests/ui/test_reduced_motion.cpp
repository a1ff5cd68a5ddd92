// Reduced motion follows the desktop's animation setting, read from a stand-in of the desktop
// portal on the test's own session bus, with the environment variable as an override.
#include "app/platform/system_motion_setting.h"
#include "app/ui/motion_settings.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

using navro::platform::SystemMotionSetting;
using navro::ui::MotionSettings;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.gnome.desktop.interface");
const QString key = QStringLiteral("enable-animations");

// The desktop portal's settings interface, as the desktop offers it: Read answers a variant that
// wraps the value in one more variant; SettingChanged announces a change.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // On its own bus connection, so that calls go through the bus as from another process.
    FakePortal()
        : m_bus(QDBusConnection::connectToBus(
            QDBusConnection::SessionBus, QStringLiteral("fake-desktop-portal")))
    { }
    ~FakePortal() override
    {
        m_bus.unregisterObject(portalPath);
        m_bus.unregisterService(portalService);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop-portal"));
    }

    bool publish()
    {
        return m_bus.isConnected()
            && m_bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots)
            && m_bus.registerService(portalService);
    }

    void change(bool enabled)
    {
        animationsEnabled = enabled;
        QDBusMessage signal = QDBusMessage::createSignal(
            portalPath, portalInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(enabled));
        m_bus.send(signal);
    }

    QVariant animationsEnabled = false;
    int reads = 0;

public slots:
    QDBusVariant Read(const QString &readGroup, const QString &readKey)
    {
        ++reads;
        if (readGroup != group || readKey != key) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(animationsEnabled)));
    }

private:
    QDBusConnection m_bus;
};

} // namespace

class TestReducedMotion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("needs a session bus (run under dbus-run-session)");
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService))
            QSKIP("a real desktop portal runs on this bus");
    }

    void followsTheDesktopSettingAndItsChanges()
    {
        FakePortal portal;
        QVERIFY(portal.publish());
        MotionSettings settings(std::nullopt);
        QVERIFY(settings.animationsEnabled());
        QSignalSpy changed(&settings, &MotionSettings::animationsEnabledChanged);

        settings.followPlatform();
        QVERIFY(changed.wait(5000));
        QVERIFY(!settings.animationsEnabled());
        QCOMPARE(portal.reads, 1);

        portal.change(true);
        QVERIFY(changed.wait(5000));
        QVERIFY(settings.animationsEnabled());
        portal.change(false);
        QVERIFY(changed.wait(5000));
        QVERIFY(!settings.animationsEnabled());
    }

    void environmentOverridesTheDesktop_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("expected");
        QTest::newRow("0 keeps animations against the desktop") << QByteArray("0") << false << true;
        QTest::newRow("false keeps animations") << QByteArray("false") << false << true;
        QTest::newRow("1 stops animations against the desktop") << QByteArray("1") << true << false;
        QTest::newRow("TRUE stops animations") << QByteArray("TRUE") << true << false;
        QTest::newRow("anything else: the desktop decides") << QByteArray("yes") << false << false;
    }

    void environmentOverridesTheDesktop()
    {
        QFETCH(QByteArray, variable);
        QFETCH(bool, desktop);
        QFETCH(bool, expected);
        FakePortal portal;
        portal.animationsEnabled = desktop;
        QVERIFY(portal.publish());
        qputenv("NAVRO_REDUCED_MOTION", variable);
        MotionSettings settings(MotionSettings::environmentOverride());
        qunsetenv("NAVRO_REDUCED_MOTION");
        settings.followPlatform();
        QTRY_COMPARE(settings.animationsEnabled(), expected);
        // Settled: a later answer of the desktop does not move it.
        QTest::qWait(200);
        QCOMPARE(settings.animationsEnabled(), expected);
    }

    void noDesktopPortalLeavesAnimationsOn()
    {
        SystemMotionSetting setting;
        QSignalSpy changed(&setting, &SystemMotionSetting::changed);
        setting.start();
        QVERIFY(!changed.wait(500));
        QVERIFY(!setting.animationsEnabled());
        MotionSettings settings(std::nullopt);
        settings.followPlatform();
        QTest::qWait(200);
        QVERIFY(settings.animationsEnabled());
    }

    void aPortalWithoutTheSettingChangesNothing()
    {
        FakePortal portal;
        portal.animationsEnabled = QStringLiteral("not a flag");
        QVERIFY(portal.publish());
        SystemMotionSetting setting;
        QSignalSpy changed(&setting, &SystemMotionSetting::changed);
        setting.start();
        QTRY_COMPARE(portal.reads, 1);
        QVERIFY(!changed.wait(300));
        QVERIFY(!setting.animationsEnabled());
    }
};

QTEST_GUILESS_MAIN(TestReducedMotion)
#include "test_reduced_motion.moc"
