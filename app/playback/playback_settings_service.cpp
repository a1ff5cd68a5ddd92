/*
 * Holds the playback preferences and one resume point in memory, backed by the platform's
 * preference store, and turns them into launch requests for the player. load() fills the fields
 * and remembers the store; until it has succeeded, buildLaunchRequest() uses fixed values instead
 * of the fields. The setters change memory first, then write, then notify, so a failed write is
 * logged and the new value still holds for this run. saveSession() overwrites the single resume
 * point, which buildLaunchRequest() honours when the same content is played again.
 */
#include "app/playback/playback_settings_service.h"

#include "app/core/common/log.h"
#include "app/platform/plugin_registry.h"
#include "app/platform/preferences.h"

#include <QCoreApplication>
#include <QPointer>

namespace navro {

namespace {

// Turns null by itself when the application object deletes the service, its child, so exists()
// does not report a dead instance.
QPointer<PlaybackSettingsService> g_settings;

const QString kResume = QStringLiteral("playback.resume");
const QString kAutoNext = QStringLiteral("playback.auto_next");
const QString kSpeed = QStringLiteral("playback.speed");
const QString kSavedId = QStringLiteral("playback.saved_content_id");
const QString kSavedPosition = QStringLiteral("playback.saved_position_ms");

void diagnostic(const QString &line)
{
    navro::log("", QStringLiteral("PlaybackSettingsService: ") + line);
}

} // namespace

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

// Deleting clears g_settings through QPointer, so the next instance() call builds a fresh,
// unloaded service.
void PlaybackSettingsService::resetForTests()
{
    delete g_settings.data();
}

void PlaybackSettingsService::load(platform::Preferences *store)
{
    if (m_loaded)
        return;
    try {
        platform::Preferences &prefs = store ? *store : platform::registry().preferences();
        // The setters and saveSession() write to the store once this is set; before that a change
        // stays in memory.
        m_store = &prefs;
        m_resume = prefs.getBool(kResume).value_or(true);
        m_autoNext = prefs.getBool(kAutoNext).value_or(true);
        m_speed = prefs.getDouble(kSpeed).value_or(1.0);
        m_savedContentId = prefs.getInt(kSavedId);
        m_savedPosition = std::chrono::milliseconds(prefs.getInt(kSavedPosition).value_or(0));
        // Set last: a read that throws leaves it false, so buildLaunchRequest() ignores half-read
        // fields and load() can be called again.
        m_loaded = true;
    } catch (const std::exception &error) {
        diagnostic(
            QStringLiteral("could not read preferences: ") + QString::fromUtf8(error.what()));
    }
    notifyListeners();
}

void PlaybackSettingsService::setSpeed(double speed)
{
    if (speed == m_speed)
        return;
    m_speed = speed;
    if (m_store && !m_store->setDouble(kSpeed, speed))
        diagnostic(QStringLiteral("could not store speed: the preference file was not written"));
    notifyListeners();
}

void PlaybackSettingsService::setAutoNext(bool autoNext)
{
    if (autoNext == m_autoNext)
        return;
    m_autoNext = autoNext;
    if (m_store && !m_store->setBool(kAutoNext, autoNext))
        diagnostic(QStringLiteral("could not store ") + kAutoNext
            + QStringLiteral(": the preference file was not written"));
    notifyListeners();
}

void PlaybackSettingsService::setResume(bool resume)
{
    if (resume == m_resume)
        return;
    m_resume = resume;
    if (m_store && !m_store->setBool(kResume, resume))
        diagnostic(QStringLiteral("could not store ") + kResume
            + QStringLiteral(": the preference file was not written"));
    notifyListeners();
}

void PlaybackSettingsService::saveSession(qint64 contentId, std::chrono::microseconds position)
{
    m_savedContentId = contentId;
    m_savedPosition = position;
    if (!m_store)
        return;
    // The store keeps milliseconds while positions here are microseconds: 12'345'678 is written as
    // 12'345. load() reads the key back in the same unit.
    const bool ok = m_store->setInt(kSavedId, contentId)
        && m_store->setInt(kSavedPosition, position.count() / 1000);
    if (!ok)
        diagnostic(QStringLiteral("could not store session: the preference file was not written"));
}

PlayerLaunchRequest PlaybackSettingsService::buildLaunchRequest(const ContentItem &item,
    StreamType streamType, const QString &url, const EpisodeArguments &episode) const
{
    PlayerLaunchRequest request;
    request.item = item;
    request.url = url;
    request.streamType = streamType;
    request.isEpisode = episode.isEpisode;
    request.seriesId = episode.seriesId;
    request.episodeId = episode.episodeId;
    request.seasonNumber = episode.seasonNumber;
    request.episodeNumber = episode.episodeNumber;
    request.episodeName = episode.episodeName;
    if (!m_loaded) {
        request.startPosition = std::chrono::microseconds(0);
        request.autoNext = false;
        request.speed = 1.0;
        return request;
    }
    // Resuming needs the setting on, the same content id and at least five seconds watched:
    // 5'000'000 resumes, 4'999'999 starts at zero. With no saved id the comparison is false.
    const bool resumeHere = m_resume && m_savedContentId == item.id
        && m_savedPosition > std::chrono::microseconds(4'999'999);
    request.startPosition = resumeHere ? m_savedPosition : std::chrono::microseconds(0);
    request.autoNext = m_autoNext;
    request.speed = m_speed;
    return request;
}

ContentItem PlaybackSettingsService::episodeContentItem(
    const ContentItem &current, const Episode &episode)
{
    ContentItem item;
    item.id = episode.id;
    // The title stays that of the current item; the episode's own name travels in
    // EpisodeArguments. The overview likewise falls back to the current item's when the episode
    // has none.
    item.title = current.title;
    item.self = QString();
    item.image = episode.stillPath.value_or(QString());
    if (const QString still = episodeStillUrl(episode.stillPath); !still.isEmpty())
        item.cover = still;
    item.type = QStringLiteral("episode");
    item.releaseDate = episode.airDate;
    item.voteAverage = episode.voteAverage;
    item.runtime = episode.runtime;
    item.overview = episode.overview.isEmpty() ? current.overview : episode.overview;
    item.genres = QJsonArray();
    item.viewCount = 0;
    item.likeCount = 0;
    item.featured = false;
    return item;
}

} // namespace navro
