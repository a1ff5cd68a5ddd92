#include "app/playback/playback_settings_service.h"

#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"

#include <QCoreApplication>
#include <QPointer>

namespace navro {

namespace {
QPointer<PlaybackSettingsService> g_settings;
}

PlaybackSettingsService::PlaybackSettingsService()
    : ui::ChangeNotifier(QCoreApplication::instance())
{ }

PlaybackSettingsService &PlaybackSettingsService::instance()
{
    if (!g_settings)
        g_settings = new PlaybackSettingsService;
    return *g_settings;
}

bool PlaybackSettingsService::exists()
{
    return !g_settings.isNull();
}

void PlaybackSettingsService::load()
{
    if (m_loaded)
        return;
    try {
        const platform::Preferences &prefs = platform::registry().preferences();
        m_resume = prefs.getBool(QStringLiteral("playback.resume")).value_or(true);
        m_autoNext = prefs.getBool(QStringLiteral("playback.auto_next")).value_or(true);
        m_speed = prefs.getDouble(QStringLiteral("playback.speed")).value_or(1.0);
        m_savedContentId = prefs.getInt(QStringLiteral("playback.saved_content_id"));
        m_savedPositionMs = prefs.getInt(QStringLiteral("playback.saved_position_ms")).value_or(0);
        m_loaded = true;
    } catch (...) {
        // Not loaded; the defaults stay.
    }
    notifyListeners();
}

} // namespace navro
