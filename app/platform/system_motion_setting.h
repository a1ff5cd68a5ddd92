#pragma once

#include <QObject>
#include <optional>

class QDBusMessage;

namespace navro::platform {

// The desktop's own "show animations" setting, for reduced motion. Linux: the desktop's
// animation setting (org.gnome.desktop.interface enable-animations) as the desktop portal exposes
// it on the session bus, read asynchronously and followed while it changes; nothing when no
// session bus or no portal answers. Windows: the client-area animation setting of the system
// (read when started). start() costs no waiting: the value arrives through changed().
class SystemMotionSetting : public QObject
{
    Q_OBJECT

public:
    explicit SystemMotionSetting(QObject *parent = nullptr);
    ~SystemMotionSetting() override;

    // Starts reading (once).
    void start();
    // The setting once known.
    std::optional<bool> animationsEnabled() const { return m_enabled; }

signals:
    // The setting became known or changed.
    void changed(bool animationsEnabled);

private slots:
    // The portal's SettingChanged signal (Linux).
    void onPortalSettingChanged(const QDBusMessage &message);

private:
    void apply(bool enabled);

    bool m_started = false;
    std::optional<bool> m_enabled;
};

} // namespace navro::platform
