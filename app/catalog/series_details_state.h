#pragma once

#include "app/catalog/season.h"
#include "app/core/records/content_item.h"
#include "app/core/records/episode.h"
#include "app/playback/player_launch_request.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace navro {

class AuthSession;
class ContentApi;

// The flow of a series' details page, without widgets.
//
// start() runs the main load, the series record and the comment count side by side. The main
// load starts the credits, then reads the similar titles (falling back to the newest series, then
// the newest movies), the seasons and the episodes of the first listed season (falling back to
// the series-wide list), and applies everything at once. Each list stands on its own answer: a
// failed credits read leaves the episodes, seasons and similar titles in place. When no episode
// list could be read at all, episodesFailed() is set (the page offers a retry) instead of an
// empty grid. A season switch shows the loading state until its episodes arrive; an answer of an
// older switch, or one arriving after the state is gone, is dropped.
class SeriesDetailsState : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    // Opens the stream sources of an episode (picker, player); calls `sourcesArrived` once the
    // sources have arrived or failed, and completes when that flow is done.
    using OpenSources = std::function<QCoro::Task<void>(
        ContentItem item, EpisodeArguments, std::function<void()> sourcesArrived)>;

    SeriesDetailsState(
        ContentApi &api, AuthSession *session, ContentItem series, QObject *parent = nullptr);

    void start();

    const ContentItem &series() const { return m_series; }
    bool loading() const { return m_loading; }
    bool sourceLoading() const { return m_sourceLoading; }
    const QList<Episode> &episodes() const { return m_episodes; }
    bool episodesFailed() const { return m_episodesFailed; }
    const QList<ContentItem> &similar() const { return m_similar; }
    const QList<QJsonObject> &credits() const { return m_credits; }
    const QList<Season> &seasons() const { return m_seasons; }
    qint64 selectedSeason() const { return m_selectedSeason; }
    int commentCount() const { return m_commentCount; }
    const std::optional<QJsonObject> &seriesRecord() const { return m_record; }
    // The service's order of the record's extra data members.
    const QStringList &extraOrder() const { return m_extraOrder; }

    // An episode tile: the view report without waiting, then its sources with the veil up.
    void playEpisode(const Episode &episode);
    // "PLAY NOW": the first episode shown, when there is one.
    void playFirstEpisode();
    // A tile of the season picker: selects the season and loads its episodes.
    void switchSeason(qint64 seasonNumber);
    // After a failed episode read: the selected season again (the whole first load when the
    // seasons themselves were not read).
    void retryEpisodes();
    void setOpenSources(OpenSources open) { m_openSources = std::move(open); }
    bool signedIn() const;

    QString subtitle() const;
    QString link() const;
    QString shareText() const;

signals:
    void loadingChanged();
    void sourceLoadingChanged();
    void commentCountChanged();

private:
    QCoro::Task<void> loadSeriesData();
    QCoro::Task<void> loadSeriesRecord();
    QCoro::Task<void> loadCommentCount();
    QCoro::Task<void> loadSeason(qint64 seasonNumber);
    QCoro::Task<void> runPlay(ContentItem item, EpisodeArguments episode);
    QCoro::Task<QList<ContentItem>> similarWithFallbacks();
    void setLoading(bool on);
    void setSourceLoading(bool on);

    ContentApi &m_api;
    AuthSession *m_session;
    ContentItem m_series;
    OpenSources m_openSources;
    bool m_loading = true;
    bool m_sourceLoading = false;
    QList<Episode> m_episodes;
    bool m_episodesFailed = false;
    bool m_seasonsRead = false;
    QList<ContentItem> m_similar;
    QList<QJsonObject> m_credits;
    QList<Season> m_seasons;
    qint64 m_selectedSeason = 1;
    int m_commentCount = 0;
    std::optional<QJsonObject> m_record;
    QStringList m_extraOrder;
    quint64 m_seasonGeneration = 0;
};

} // namespace navro
