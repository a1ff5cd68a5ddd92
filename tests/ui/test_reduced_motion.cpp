// Reduced motion follows the desktop's animation setting, read from a stand-in of the desktop
// portal on the test's own private session bus, with the environment variable as an override.
#include "app/platform/system_motion_setting.h"
#include "app/ui/motion_settings.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using navro::platform::SystemMotionSetting;
using navro::ui::MotionSettings;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.gnome.desktop.interface");
const QString key = QStringLiteral("enable-animations");

// A session bus of this test alone. The suite's shared session bus is used by other test
// processes at the same time: some of them read the desktop's animation setting, so they would
// ask this test's stand-in portal (and take its answers). No service directories: nothing is
// started on demand.
class PrivateSessionBus
{
public:
    bool start()
    {
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!m_dir.isValid() || !file.open(QIODevice::WriteOnly))
            return false;
        file.write(QByteArrayLiteral("<busconfig><type>session</type><listen>unix:dir=")
            + QFile::encodeName(m_dir.path())
            + QByteArrayLiteral("</listen><policy context=\"default\">"
                                "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                "</policy></busconfig>\n"));
        file.close();
        m_daemon.setProgram(QStringLiteral("dbus-daemon"));
        m_daemon.setArguments({QStringLiteral("--config-file=") + config,
            QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        m_daemon.start();
        if (!m_daemon.waitForStarted(5000))
            return false;
        QByteArray address;
        while (!address.contains('\n') && m_daemon.waitForReadyRead(5000))
            address += m_daemon.readAllStandardOutput();
        address = address.trimmed();
        if (address.isEmpty())
            return false;
        // Read by the bus library when this process first uses the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        return true;
    }
    ~PrivateSessionBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
};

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
    // Reads of the animation setting.
    int reads = 0;

public slots:
    QDBusVariant Read(const QString &readGroup, const QString &readKey)
    {
        if (readGroup != group || readKey != key) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                QStringLiteral("Requested setting not found"));
            return {};
        }
        ++reads;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(animationsEnabled)));
    }

private:
    QDBusConnection m_bus;
};

// Asks the portal's name for another setting and waits for the answer (an error: not found, or
// no such service). Everything the portal sent this process before it (answers, announced
// changes) has been handled by then: one sender's messages arrive in order, and are delivered in
// order.
bool roundTrip()
{
    QDBusMessage read = QDBusMessage::createMethodCall(
        portalService, portalPath, portalInterface, QStringLiteral("Read"));
    read << QStringLiteral("org.navro.test") << QStringLiteral("round-trip");
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(read, 5000));
    QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
    return finished.wait(10000);
}

} // namespace

class TestReducedMotion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!m_bus.start())
            QSKIP("needs dbus-daemon for a private session bus");
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService));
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
        // Settled: whatever the desktop answered has arrived and did not move it.
        QVERIFY(roundTrip());
        QCOMPARE(settings.animationsEnabled(), expected);
    }

    void noDesktopPortalLeavesAnimationsOn()
    {
        SystemMotionSetting setting;
        QSignalSpy changed(&setting, &SystemMotionSetting::changed);
        setting.start();
        MotionSettings settings(std::nullopt);
        settings.followPlatform();
        // Both reads have been refused by the bus.
        QVERIFY(roundTrip());
        QCOMPARE(changed.size(), 0);
        QVERIFY(!setting.animationsEnabled());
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
        QVERIFY(roundTrip());
        QCOMPARE(portal.reads, 1);
        QCOMPARE(changed.size(), 0);
        QVERIFY(!setting.animationsEnabled());
    }

private:
    PrivateSessionBus m_bus;
};

QTEST_GUILESS_MAIN(TestReducedMotion)
#include "test_reduced_motion.moc"
