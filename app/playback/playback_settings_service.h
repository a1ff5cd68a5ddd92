#pragma once

#include "app/core/records/content_item.h"
#include "app/core/records/episode.h"
#include "app/playback/player_launch_request.h"
#include "app/ui/change_notifier.h"

#include <chrono>
#include <optional>

namespace navro::platform {
class Preferences;
}

namespace navro {

// The process-wide playback preferences (resume, auto-next, speed) and the one remembered
// playback session, created on first use. Start-up starts load() without waiting; until it has
// succeeded, launch requests start at 0 with auto-next off and speed 1.0, and setters change
// only the values in memory. Failures of the preference store are logged and otherwise ignored.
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
    std::chrono::microseconds savedPosition() const { return m_savedPosition; }
    qint64 savedPositionMs() const { return m_savedPosition.count() / 1000; }

    // Reads playback.resume, playback.auto_next, playback.speed, playback.saved_content_id and
    // playback.saved_position_ms once; a failed read leaves it not loaded. Notifies either way;
    // once loaded, does nothing. `store` null: the registry's.
    void load(platform::Preferences *store = nullptr);

    void setSpeed(double speed);
    void setAutoNext(bool autoNext);
    void setResume(bool resume);
    // Remembers the last session (no notification); writes it when the store is held.
    void saveSession(qint64 contentId, std::chrono::microseconds position);

    // The resume rule: start at the saved position when loaded, resume is on, the item is the
    // saved one and the position is at least 5 s.
    PlayerLaunchRequest buildLaunchRequest(const ContentItem &item, StreamType streamType,
        const QString &url, const EpisodeArguments &episode = {}) const;

    // The item that stands for an episode when the player goes on to it.
    static ContentItem episodeContentItem(const ContentItem &current, const Episode &episode);

    // Tests: a fresh, unloaded instance.
    static void resetForTests();

private:
    PlaybackSettingsService();
    platform::Preferences *m_store = nullptr;
    bool m_loaded = false;
    bool m_resume = true;
    bool m_autoNext = true;
    double m_speed = 1.0;
    std::optional<qint64> m_savedContentId;
    std::chrono::microseconds m_savedPosition {0};
};

} // namespace navro
