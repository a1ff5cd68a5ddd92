#pragma once

#include "app/ui/change_notifier.h"

#include <optional>

namespace navro {

// The process-wide playback settings, created on first use. Start-up starts load() without
// waiting; screens use the instance whether or not the load has finished.
class PlaybackSettingsService : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static PlaybackSettingsService &instance();
    static bool exists();

    bool isLoaded() const { return m_loaded; }
    bool resume() const { return m_resume; }
    bool autoNext() const { return m_autoNext; }
    double speed() const { return m_speed; }
    std::optional<qint64> savedContentId() const { return m_savedContentId; }
    qint64 savedPositionMs() const { return m_savedPositionMs; }

    // Reads playback.resume, playback.auto_next, playback.speed, playback.saved_content_id and
    // playback.saved_position_ms once; a failed read leaves it not loaded. Notifies either way;
    // once loaded, does nothing.
    void load();

private:
    PlaybackSettingsService();
    bool m_loaded = false;
    bool m_resume = true;
    bool m_autoNext = true;
    double m_speed = 1.0;
    std::optional<qint64> m_savedContentId;
    qint64 m_savedPositionMs = 0;
};

} // namespace navro
