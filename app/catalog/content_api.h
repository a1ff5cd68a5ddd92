#pragma once

#include "app/catalog/catalog_list_page.h"
#include "app/catalog/chapter_page.h"
#include "app/catalog/manga_chapter.h"
#include "app/catalog/manga_volume.h"
#include "app/core/net/http_response.h"
#include "app/core/records/episode.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>

namespace navro::platform {
class SecureStorage;
}

namespace navro {

// A title's record as the details sheet reads it: the record, and the document order of the
// members of its `data` object (the "Additional Information" rows), which the decoded object does
// not keep.
struct TitleRecord
{
    QJsonObject fields;
    QStringList extraOrder;
};

// The one service through which the client reads the catalog directly from the service's REST
// API. It keeps no state between calls; any number of calls may be in flight.
//
// Conventions of every operation (other areas add operations that follow them):
// - GET (reads) or POST under AppEnv::baseUrl(), through the one request builder and exchange
//   helper, with a deadline of 10 s for the whole exchange;
// - catalog reads send no header at all; user calls send `Authorization: Bearer` with the token
//   argument when it is not empty, else the stored token when it is not expired (never refreshed);
// - only status 200 succeeds;
// - failures are MessageError in one of two styles: envelope ("Network error: " + the inner
//   failure's text form) or load (the operation's own prefix + the inner text form).
class ContentApi : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds requestDeadline {10000};
    using QueryItems = QList<QPair<QString, QString>>;

    // Reads the stored token from the application's protected storage.
    explicit ContentApi(QObject *parent = nullptr);
    // Reads the stored token from the given storage (not owned; tests).
    explicit ContentApi(platform::SecureStorage *storage, QObject *parent = nullptr);

    // Spotlight titles: data.movies followed by data.series. Envelope style.
    QCoro::Task<QList<ContentItem>> fetchFeatured();
    // Trending titles, the same shape as fetchFeatured. Envelope style.
    QCoro::Task<QList<ContentItem>> fetchTrending();

    // One page of movies or series. `genre` is sent unless empty or "All"; `query` trimmed, unless
    // empty. Load style: "Failed to load movies: " / "Failed to load series: ".
    QCoro::Task<TitleListPage> listMovies(int limit, int page = 1,
        QString sort = QStringLiteral("newest"), QString genre = {}, QString query = {});
    QCoro::Task<TitleListPage> listSeries(int limit, int page = 1,
        QString sort = QStringLiteral("newest"), QString genre = {}, QString query = {});
    // One page of manga sorted by `sortBy` in `sortOrder` ("desc": highest or newest first;
    // "asc": lowest first, A to Z for "title"). Load style: "Failed to load mangas: ".
    QCoro::Task<MangaListPage> listMangas(int limit, int page = 1,
        QString sortBy = QStringLiteral("created"), QString sortOrder = QStringLiteral("desc"));

    // One page of the community feed (Accept: application/json and the user token rule). Envelope
    // style.
    QCoro::Task<CommunityPostsPage> listCommunityPosts(int limit, int page,
        QString sort = QStringLiteral("newest"), QString query = {}, QString feed = {},
        QString token = {});

    // One page of a comment thread (a post id, or a catalog item's id): {comments: [...],
    // pagination: {...}}; pagination built from the page when the answer has none; a 200 that is
    // empty or not a successful envelope gives no comments and total 0. Bearer only with a token.
    // A status other than 200 fails ("HTTP <n>: <reason>"); envelope style.
    QCoro::Task<QJsonObject> listComments(
        int limit, qint64 postId, int page = 1, QString token = {});

    // The token a user call sends: the argument when not empty, else the stored token when there
    // is one and it has not expired; a failing read means none. Never refreshes.
    QCoro::Task<QString> userToken(QString tokenArgument) const;

    // The service URL of a path (AppEnv::baseUrl() + path) with the query.
    static QUrl serviceUrl(const QString &path, const QueryItems &query = {});

    // Reads an answer in the title-list shapes (a bare list; an envelope with data.<key> or data
    // as a list; an object with <key>); raises on any other member kind.
    // `items`, when given, are the elements of the list, already read (the list in `decoded` is
    // then empty).
    static TitleListPage readTitleList(const QJsonValue &decoded, const QString &key, qint64 page,
        qint64 limit, const QList<ContentItem> *items = nullptr);
    // readTitleList of an answer's body: the usual envelope has its items read straight from the
    // bytes; any other body is decoded whole. Results and errors are those of readTitleList.
    static TitleListPage readTitleListBody(
        const QByteArray &body, const QString &key, qint64 page, qint64 limit);
    static MangaListPage readMangaList(const QJsonValue &decoded, qint64 page, qint64 limit);

    // GET without headers within the deadline; the answer whatever its status.
    static QCoro::Task<net::HttpResponse> getCatalog(QUrl url);
    // Title details. Envelope style unless marked. A list operation fails on an answer that is
    // not a list of its shapes, and on an envelope whose `success` is not true.

    // The movie record: data, which must be an object.
    QCoro::Task<QJsonObject> fetchMovie(qint64 movieId);
    // The same with the document order of the record's `data` members.
    QCoro::Task<TitleRecord> fetchMovieRecord(qint64 movieId);
    // The movie's credit maps (see readMovieCredits).
    QCoro::Task<QList<QJsonObject>> fetchMovieCredits(qint64 movieId);
    // The series record (see readSeries).
    QCoro::Task<QJsonObject> fetchSeries(qint64 seriesId);
    // The same with the document order of the record's `data` members.
    QCoro::Task<TitleRecord> fetchSeriesRecord(qint64 seriesId);
    // Titles like the series: data as a list (absent or null: none).
    QCoro::Task<QList<ContentItem>> fetchSimilarSeries(qint64 seriesId);
    // The series' credit maps (see readSeriesCredits).
    QCoro::Task<QList<QJsonObject>> fetchSeriesCredits(qint64 seriesId);
    // The season objects that have episodes, normalised (see normaliseSeasons), in service order.
    QCoro::Task<QList<QJsonObject>> fetchSeasons(qint64 seriesId);
    // The episode objects of the season whose season_number matches, normalised and sorted by
    // episode number (see normaliseEpisodes). "Season not found for season number: <n>" when the
    // series lacks it.
    QCoro::Task<QList<QJsonObject>> fetchSeasonEpisodes(qint64 seriesId, qint64 seasonNumber);
    // The series-wide episode list (data.episodes), in service order, without normalisation.
    QCoro::Task<QList<Episode>> fetchSeriesEpisodes(qint64 seriesId);

    // Manga reads, load style ("Failed to load manga details: ", "Failed to load manga volumes: ",
    // "Failed to load manga chapters: ", "Failed to load volume chapters: ",
    // "Failed to load chapter pages: "). The answer may be a success envelope or the bare value.
    QCoro::Task<Manga> fetchManga(qint64 mangaId);
    QCoro::Task<QList<MangaVolume>> fetchMangaVolumes(qint64 mangaId);
    QCoro::Task<QList<MangaChapter>> fetchMangaChapters(qint64 mangaId);
    QCoro::Task<QList<MangaChapter>> fetchVolumeChapters(qint64 volumeId);
    QCoro::Task<QList<ChapterPage>> fetchChapterPages(qint64 chapterId);

    // Public view counters: POST without headers or body; the answer's data object. Envelope
    // style. (Signed-in users count through ViewReporter's bearer variants.)
    QCoro::Task<QJsonObject> incrementMovieView(qint64 movieId);
    QCoro::Task<QJsonObject> incrementEpisodeView(
        qint64 seriesId, qint64 seasonNumber, qint64 episodeNumber);
    QCoro::Task<QJsonObject> incrementMangaView(qint64 mangaId);

    // The public counter at a path: POST without headers; the answer's data object.
    static QCoro::Task<QJsonObject> countView(QString path);
    // Paths of the counters (shared with the bearer variants).
    static QString movieViewPath(qint64 movieId);
    static QString episodeViewPath(qint64 seriesId, qint64 seasonNumber, qint64 episodeNumber);
    static QString mangaViewPath(qint64 mangaId);

    // Readers of the details answers' data member.
    // Movie credits: a list; not an object: none; {people:[..]}; {cast:[..]}; else [data].
    static QList<QJsonObject> readMovieCredits(const QJsonValue &data);
    // Series credits: a list; {cast, crew} normalised (crew must be a list); {people:[..]};
    // {credits:{cast:[..]}}; else none.
    static QList<QJsonObject> readSeriesCredits(const QJsonValue &data);
    // Series record: {series:[first]}; [first] (+ episodes_count); neither: {}; the details merge;
    // else data (+ episodes_count from number_of_episodes).
    static QJsonObject readSeries(const QJsonValue &data);
    // Fills episode_count, season_number and name; keeps seasons with a count above 0.
    static QList<QJsonObject> normaliseSeasons(const QJsonArray &seasons);
    // Fills episode_number, season_number, name and overview; sorts by episode number.
    static QList<QJsonObject> normaliseEpisodes(const QJsonArray &episodes, qint64 seasonNumber);
    // Negative, zero or positive as a's episode number is below, equal to or above b's (an
    // integer, else its text form parsed, else 0).
    static int compareByEpisodeNumber(const QJsonObject &a, const QJsonObject &b);

    // POST without headers within the deadline; the answer whatever its status.
    static QCoro::Task<net::HttpResponse> postCatalog(QUrl url);

    // Envelope checks of a finished exchange: status 200 ("HTTP <n>: <reason>") and
    // `success` exactly true ("API Error: <error>"); the decoded object.
    static QJsonObject envelopeData(const net::HttpResponse &response);

private:
    QCoro::Task<QList<ContentItem>> fetchHomeList(QString path);
    static QCoro::Task<QJsonValue> envelopeGet(QString path);
    // envelopeGet with the answer's body.
    static QCoro::Task<QPair<QJsonValue, QByteArray>> envelopeGetWithBody(QString path);
    static QCoro::Task<QJsonValue> loadGet(QString path);
    template<typename Record>
    static QCoro::Task<QList<Record>> loadList(QString path, QString prefix);

    QCoro::Task<TitleListPage> listTitles(QString path, QString key, QString prefix,
        bool codeOnlyStatus, int limit, int page, QString sort, QString genre, QString query);

    platform::SecureStorage *m_storage = nullptr;
};

} // namespace navro
