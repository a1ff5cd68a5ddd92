#include "app/platform/system_motion_setting.h"

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace navro::platform {

#ifndef Q_OS_WIN
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString animationGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationKey = QStringLiteral("enable-animations");
constexpr int portalTimeoutMs = 2000;

// The portal wraps the value in one variant more than its signature says; unwrap all of them.
QVariant unwrapped(QVariant value)
{
    while (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

SystemMotionSetting::SystemMotionSetting(QObject *parent)
    : QObject(parent)
{ }

SystemMotionSetting::~SystemMotionSetting() = default;

void SystemMotionSetting::start()
{
    if (m_started)
        return;
    m_started = true;
    // Without a session bus in the environment there is no desktop to ask (and asking would make
    // the bus library start one).
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
        this, SLOT(onPortalSettingChanged(QDBusMessage)));
    QDBusMessage read = QDBusMessage::createMethodCall(
        portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << animationGroup << animationKey;
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, portalTimeoutMs), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *call;
            // No portal, or one that does not know the setting: nothing is known.
            if (reply.isError())
                return;
            const QVariant value = unwrapped(reply.argumentAt(0));
            if (value.typeId() == QMetaType::Bool)
                apply(value.toBool());
        });
}

void SystemMotionSetting::onPortalSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() < 3 || arguments.at(0).toString() != animationGroup
        || arguments.at(1).toString() != animationKey)
        return;
    const QVariant value = unwrapped(arguments.at(2));
    if (value.typeId() == QMetaType::Bool)
        apply(value.toBool());
}
#endif

void SystemMotionSetting::apply(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed(enabled);
}

} // namespace navro::platform
