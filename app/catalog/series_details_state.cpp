/*
 * Carries out the network reads and the playback hand-off of a series page as coroutines that
 * write into shared members and then signal. The public calls start a coroutine and return without
 * waiting for it. The full load and the season loads share m_seasonGeneration and the loading
 * flag, so starting one outdates whichever is still in flight, and a late answer neither replaces
 * newer episodes nor ends the newer wait. The record and the comment count stand outside that
 * counter and signal on their own.
 */
#include "app/catalog/series_details_state.h"

#include "app/catalog/content_api.h"
#include "app/catalog/title_details_rules.h"
#include "app/catalog/view_reporter.h"
#include "app/core/auth/auth_session.h"

#include <QPointer>

namespace navro {

namespace {

// Called inside the try blocks of its callers, so an exception while parsing one entry counts as a
// failed read of the whole list.
QList<Episode> readEpisodes(const QList<QJsonObject> &objects)
{
    QList<Episode> episodes;
    for (const QJsonObject &object : objects)
        episodes.append(Episode::fromJson(object));
    return episodes;
}

} // namespace

SeriesDetailsState::SeriesDetailsState(
    ContentApi &api, AuthSession *session, ContentItem series, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_api(api)
    , m_session(session)
    , m_series(std::move(series))
{ }

// QCoro tasks run up to their first wait at once, so the loading signals go out during this call;
// listeners that need them connect beforehand.
void SeriesDetailsState::start()
{
    loadSeriesData();
    loadSeriesRecord();
    loadCommentCount();
}

QCoro::Task<QList<ContentItem>> SeriesDetailsState::similarWithFallbacks()
{
    // The id and the reference are taken before the first wait, because the state may be destroyed
    // by the time a later attempt runs. The api itself has to outlive the coroutine.
    const qint64 id = m_series.id;
    ContentApi &api = m_api;
    try {
        // Only an exception leads to the next source. An answer with an empty list is a result and
        // is returned as it is.
        co_return co_await api.fetchSimilarSeries(id);
    } catch (...) { }
    try {
        const TitleListPage page = co_await api.listSeries(8, 1);
        co_return TitleDetailsRules::withoutTitle(page.items, id, 6);
    } catch (...) { }
    try {
        const TitleListPage page = co_await api.listMovies(8, 1);
        co_return TitleDetailsRules::withoutTitle(page.items, id, 6);
    } catch (...) { }
    co_return QList<ContentItem>();
}

QCoro::Task<void> SeriesDetailsState::loadSeriesData()
{
    QPointer<SeriesDetailsState> self(this);
    const qint64 id = m_series.id;
    ContentApi &api = m_api;
    const quint64 generation = ++m_seasonGeneration;
    setLoading(true);
    // Started before the other reads so that it runs beside them; its failure surfaces only where
    // the task is awaited below.
    auto creditsTask = api.fetchSeriesCredits(id);

    QList<ContentItem> similar = co_await similarWithFallbacks();
    if (!self)
        co_return;

    QList<Season> seasons;
    QList<Episode> episodes;
    bool seasonsRead = false;
    bool episodesFailed = false;
    // Read after the check on self. From here to the final check only locals are used, as the
    // state may go away during any wait. Without a listed season this value is kept, which is 1 on
    // a first load.
    qint64 selected = m_selectedSeason;
    bool fallBack = false;
    try {
        const QList<QJsonObject> seasonMaps = co_await api.fetchSeasons(id);
        for (const QJsonObject &map : seasonMaps)
            seasons.append(Season::fromJson(map));
        // Tells the two failures apart: when only the episode read throws, the seasons already
        // listed are kept.
        seasonsRead = true;
        if (!seasons.isEmpty()) {
            // The first listed season, whatever its number.
            selected = seasons.first().seasonNumber;
            episodes = readEpisodes(co_await api.fetchSeasonEpisodes(id, selected));
        }
    } catch (...) {
        // An exception while the entries were being parsed can leave a partial list behind.
        if (!seasonsRead)
            seasons.clear();
        episodes.clear();
        fallBack = true;
    }
    // co_await is not allowed inside a catch handler, so the handler sets a flag and the second
    // read happens here. An empty season list without an exception does not come this way.
    if (fallBack) {
        try {
            episodes = co_await api.fetchSeriesEpisodes(id);
        } catch (...) {
            episodesFailed = true;
        }
    }

    QList<QJsonObject> credits;
    try {
        credits = co_await std::move(creditsTask);
    } catch (...) {
        // The credits stay empty; the other lists stand.
    }
    if (!self || generation != m_seasonGeneration)
        co_return;
    // Every field is set before setLoading(false) signals, so listeners see one consistent set.
    m_similar = similar;
    m_seasons = seasons;
    m_seasonsRead = seasonsRead;
    m_selectedSeason = selected;
    m_episodes = episodes;
    m_episodesFailed = episodesFailed;
    m_credits = credits;
    setLoading(false);
}

QCoro::Task<void> SeriesDetailsState::loadSeriesRecord()
{
    QPointer<SeriesDetailsState> self(this);
    try {
        TitleRecord record = co_await m_api.fetchSeriesRecord(m_series.id);
        if (!self)
            co_return;
        m_record = std::move(record.fields);
        m_extraOrder = std::move(record.extraOrder);
        emit changed();
    } catch (...) {
        // The details sheet goes without the record's rows.
    }
}

QCoro::Task<void> SeriesDetailsState::loadCommentCount()
{
    QPointer<SeriesDetailsState> self(this);
    try {
        const QJsonObject answer = co_await m_api.listComments(1, m_series.id, 1);
        if (!self)
            co_return;
        m_commentCount = TitleDetailsRules::commentCount(answer);
        emit commentCountChanged();
        emit changed();
    } catch (...) {
        // No badge.
    }
}

void SeriesDetailsState::switchSeason(qint64 seasonNumber)
{
    // The selection changes before the answer is in and stays when the read fails, so that a retry
    // asks for the same season.
    m_selectedSeason = seasonNumber;
    loadSeason(seasonNumber);
}

void SeriesDetailsState::retryEpisodes()
{
    // Seasons that were read but came back empty also need the whole load, since m_selectedSeason
    // then names no listed season.
    if (!m_seasonsRead || m_seasons.isEmpty())
        loadSeriesData();
    else
        loadSeason(m_selectedSeason);
}

QCoro::Task<void> SeriesDetailsState::loadSeason(qint64 seasonNumber)
{
    QPointer<SeriesDetailsState> self(this);
    // After a first load (1), switching to season 2 takes 2 and a quick switch to season 3 takes
    // 3. The late answer for season 2 finds 2 != 3 and leaves both the episodes and the loading
    // flag to the newer call.
    const quint64 generation = ++m_seasonGeneration;
    setLoading(true);
    QList<Episode> episodes;
    bool failed = false;
    try {
        episodes = readEpisodes(co_await m_api.fetchSeasonEpisodes(m_series.id, seasonNumber));
    } catch (...) {
        failed = true;
    }
    if (!self || generation != m_seasonGeneration)
        co_return;
    // A failure empties the grid, so the previous season's episodes do not stand under the new
    // selection.
    m_episodes = failed ? QList<Episode>() : episodes;
    m_episodesFailed = failed;
    setLoading(false);
}

bool SeriesDetailsState::signedIn() const
{
    return m_session && m_session->isAuthenticated();
}

void SeriesDetailsState::playEpisode(const Episode &episode)
{
    ViewReporter::reportEpisodeView(
        m_session, m_api, episode.id, m_series.id, episode.seasonNumber, episode.episodeNumber);
    EpisodeArguments arguments;
    arguments.isEpisode = true;
    arguments.seriesId = m_series.id;
    arguments.episodeId = episode.id;
    arguments.seasonNumber = episode.seasonNumber;
    arguments.episodeNumber = episode.episodeNumber;
    arguments.episodeName = episode.name;
    runPlay(TitleDetailsRules::episodeItem(m_series, episode), arguments);
}

void SeriesDetailsState::playFirstEpisode()
{
    if (!m_episodes.isEmpty())
        playEpisode(m_episodes.first());
}

// Takes its arguments by value, because the coroutine outlives the call and must not depend on an
// entry of m_episodes that a reload replaces.
QCoro::Task<void> SeriesDetailsState::runPlay(ContentItem item, EpisodeArguments episode)
{
    QPointer<SeriesDetailsState> self(this);
    setSourceLoading(true);
    if (m_openSources) {
        // The veil comes down as soon as the sources are in: the picker opens over the page,
        // not over a dimmed, spinning one.
        std::function<void()> arrived = [self] {
            // The flow may call this after the page has closed, hence the guarded pointer.
            if (self)
                self->setSourceLoading(false);
        };
        try {
            auto flow = m_openSources(std::move(item), std::move(episode), std::move(arrived));
            co_await std::move(flow);
        } catch (...) {
            // The sources flow shows its own toasts.
        }
    }
    // Lowers the veil when no opener is set, when the flow throws or when it never called back.
    // After a normal arrival the setter finds no change and emits nothing.
    if (self)
        setSourceLoading(false);
}

void SeriesDetailsState::setLoading(bool on)
{
    // Signals even when the value is unchanged: the loads rely on this to announce their new
    // lists.
    m_loading = on;
    emit loadingChanged();
    emit changed();
}

void SeriesDetailsState::setSourceLoading(bool on)
{
    if (m_sourceLoading == on)
        return;
    m_sourceLoading = on;
    emit sourceLoadingChanged();
    emit changed();
}

QString SeriesDetailsState::subtitle() const
{
    return TitleDetailsRules::subtitle(QStringLiteral("Series"), m_series.releaseDate);
}

QString SeriesDetailsState::link() const
{
    return TitleDetailsRules::contentPageUrl(m_series.id);
}

QString SeriesDetailsState::shareText() const
{
    return TitleDetailsRules::shareText(m_series.title, m_series.overview, link());
}

} // namespace navro
