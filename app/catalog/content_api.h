#pragma once

#include "app/catalog/catalog_list_page.h"
#include "app/core/net/http_response.h"
#include "app/ui/change_notifier.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <chrono>

namespace navro::platform {
class SecureStorage;
}

namespace navro {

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
    // One page of manga sorted by `sortBy` with sort_order "desc". Load style: "Failed to load
    // mangas: ".
    QCoro::Task<MangaListPage> listMangas(
        int limit, int page = 1, QString sortBy = QStringLiteral("created"));

    // One page of the community feed (Accept: application/json and the user token rule). Envelope
    // style.
    QCoro::Task<CommunityPostsPage> listCommunityPosts(int limit, int page,
        QString sort = QStringLiteral("newest"), QString query = {}, QString feed = {},
        QString token = {});

    // The token a user call sends: the argument when not empty, else the stored token when there
    // is one and it has not expired; a failing read means none. Never refreshes.
    QCoro::Task<QString> userToken(QString tokenArgument) const;

    // The service URL of a path (AppEnv::baseUrl() + path) with the query.
    static QUrl serviceUrl(const QString &path, const QueryItems &query = {});

    // Reads an answer in the title-list shapes (a bare list; an envelope with data.<key> or data
    // as a list; an object with <key>); raises on any other member kind.
    static TitleListPage readTitleList(
        const QJsonValue &decoded, const QString &key, qint64 page, qint64 limit);
    static MangaListPage readMangaList(const QJsonValue &decoded, qint64 page, qint64 limit);

    // GET without headers within the deadline; the answer whatever its status.
    static QCoro::Task<net::HttpResponse> getCatalog(QUrl url);
    // Envelope checks of a finished exchange: status 200 ("HTTP <n>: <reason>") and
    // `success` exactly true ("API Error: <error>"); the decoded object.
    static QJsonObject envelopeData(const net::HttpResponse &response);

private:
    QCoro::Task<QList<ContentItem>> fetchHomeList(QString path);
    QCoro::Task<TitleListPage> listTitles(QString path, QString key, QString prefix,
        bool codeOnlyStatus, int limit, int page, QString sort, QString genre, QString query);

    platform::SecureStorage *m_storage = nullptr;
};

} // namespace navro
