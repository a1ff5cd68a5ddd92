#include "app/catalog/content_api.h"

#include "app/core/auth/token_store.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/format_error.h"
#include "app/core/records/json_readers.h"
#include "app/core/records/message_error.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace navro {

namespace {

const QString networkErrorPrefix = QStringLiteral("Network error: ");

QString statusText(const net::HttpResponse &response)
{
    return QStringLiteral("HTTP ") + QString::number(response.statusCode) + QStringLiteral(": ")
        + (response.reasonPhrase.isEmpty() ? QStringLiteral("null") : response.reasonPhrase);
}

// A member that must be a list when present: absent or null give an empty list.
QJsonArray listMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw FormatError(key + QStringLiteral(" is not a list but ") + jsonKindName(value));
    return value.toArray();
}

QList<ContentItem> readItems(const QJsonArray &array)
{
    QList<ContentItem> items;
    items.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            throw FormatError(
                QStringLiteral("a title is not an object but ") + jsonKindName(value));
        items.append(ContentItem::fromJson(value.toObject()));
    }
    return items;
}

// A whole number member of the pagination, or nothing when absent or null.
std::optional<qint64> wholeNumber(const QJsonObject &pagination, const QString &key)
{
    const QJsonValue value = pagination.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!isJsonInteger(value))
        throw FormatError(key + QStringLiteral(" is not a whole number: ") + jsonTextForm(value));
    return value.toInteger();
}

ContentApi::QueryItems titleQuery(
    int limit, int page, const QString &sort, const QString &genre, const QString &query)
{
    ContentApi::QueryItems q {{QStringLiteral("page"), QString::number(page)},
        {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("sort"), sort}};
    if (!genre.isEmpty() && genre != QLatin1String("All"))
        q.append({QStringLiteral("genre"), genre});
    const QString trimmed = query.trimmed();
    if (!trimmed.isEmpty())
        q.append({QStringLiteral("query"), trimmed});
    return q;
}

} // namespace

ContentApi::ContentApi(QObject *parent)
    : ui::ChangeNotifier(parent)
{ }

ContentApi::ContentApi(platform::SecureStorage *storage, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_storage(storage)
{ }

QUrl ContentApi::serviceUrl(const QString &path, const QueryItems &query)
{
    QUrl url(AppEnv::baseUrl() + path);
    if (!query.isEmpty()) {
        // Values are sent as given: every reserved character is percent-encoded.
        QByteArray text;
        for (const auto &[key, value] : query) {
            if (!text.isEmpty())
                text += '&';
            text += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<net::HttpResponse> ContentApi::getCatalog(QUrl url)
{
    co_return co_await net::send(net::HttpRequest::get(url), requestDeadline);
}

QJsonObject ContentApi::envelopeData(const net::HttpResponse &response)
{
    if (response.statusCode != 200)
        throw MessageError(statusText(response));
    const QJsonValue decoded = decodeJson(response.body);
    const QJsonObject object = decoded.toObject();
    if (object.value(QLatin1String("success")) != QJsonValue(true)) {
        const QJsonValue error = object.value(QLatin1String("error"));
        const bool hasError = !error.isUndefined() && !error.isNull();
        throw MessageError(QStringLiteral("API Error: ")
            + (hasError ? jsonTextForm(error) : QStringLiteral("Unknown error")));
    }
    return object;
}

QCoro::Task<QString> ContentApi::userToken(QString tokenArgument) const
{
    if (!tokenArgument.isEmpty())
        co_return tokenArgument;
    try {
        const TokenStore store(m_storage);
        const std::optional<OAuthToken> token = co_await store.readToken();
        if (token && !token->isExpired())
            co_return token->accessToken;
    } catch (const std::exception &) {
        // A store that cannot be read means no token.
    }
    co_return QString();
}

QCoro::Task<QList<ContentItem>> ContentApi::fetchFeatured()
{
    return fetchHomeList(QStringLiteral("/content/featured"));
}

QCoro::Task<QList<ContentItem>> ContentApi::fetchTrending()
{
    return fetchHomeList(QStringLiteral("/content/trending"));
}

QCoro::Task<QList<ContentItem>> ContentApi::fetchHomeList(QString path)
{
    try {
        const net::HttpResponse response = co_await getCatalog(serviceUrl(path));
        const QJsonObject object = envelopeData(response);
        const QJsonValue data = object.value(QLatin1String("data"));
        if (!data.isObject())
            throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
        const QJsonObject lists = data.toObject();
        const QJsonArray movies = listMember(lists, QStringLiteral("movies"));
        const QJsonArray series = listMember(lists, QStringLiteral("series"));
        QList<ContentItem> items = readItems(movies);
        items.append(readItems(series));
        co_return items;
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

TitleListPage ContentApi::readTitleList(
    const QJsonValue &decoded, const QString &key, qint64 page, qint64 limit)
{
    QJsonValue itemsValue;
    QJsonObject pagination;
    if (decoded.isArray()) {
        itemsValue = decoded;
    } else if (decoded.isObject()) {
        const QJsonObject object = decoded.toObject();
        if (object.value(QLatin1String("success")) == QJsonValue(true)) {
            const QJsonValue data = object.value(QLatin1String("data"));
            if (data.isObject()) {
                const QJsonObject dataObject = data.toObject();
                // A data object without the list fails below (undefined is not a list).
                itemsValue = dataObject.value(key);
                if (itemsValue.isNull())
                    itemsValue = QJsonArray();
                if (dataObject.value(QLatin1String("pagination")).isObject())
                    pagination = dataObject.value(QLatin1String("pagination")).toObject();
            } else if (data.isArray()) {
                itemsValue = data;
            } else if (data.isUndefined() || data.isNull()) {
                itemsValue = QJsonArray();
            } else {
                itemsValue = data;
            }
            if (pagination.isEmpty() && object.value(QLatin1String("pagination")).isObject())
                pagination = object.value(QLatin1String("pagination")).toObject();
        } else {
            itemsValue = object.value(key);
            if (itemsValue.isUndefined() || itemsValue.isNull())
                itemsValue = QJsonArray();
            if (object.value(QLatin1String("pagination")).isObject())
                pagination = object.value(QLatin1String("pagination")).toObject();
        }
    } else {
        itemsValue = QJsonArray();
    }
    if (!itemsValue.isArray())
        throw FormatError(key + QStringLiteral(" is not a list but ") + jsonKindName(itemsValue));
    const QJsonArray array = itemsValue.toArray();

    CatalogPagination p;
    p.page = page;
    p.limit = limit;
    p.total = wholeNumber(pagination, QStringLiteral("total")).value_or(array.size());
    if (const auto pages = wholeNumber(pagination, QStringLiteral("totalPages"))) {
        p.totalPages = *pages;
    } else {
        const double computed = limit > 0 ? std::ceil(double(p.total) / double(limit)) : 1.0;
        p.totalPages = qint64(std::clamp(computed, 1.0, 99999.0));
    }
    const QJsonValue hasNext = pagination.value(QLatin1String("hasNext"));
    if (!hasNext.isUndefined() && !hasNext.isNull()) {
        if (!hasNext.isBool())
            throw FormatError(QStringLiteral("hasNext is not a boolean: ") + jsonTextForm(hasNext));
        p.hasNext = hasNext.toBool();
    } else {
        p.hasNext = page < p.totalPages || array.size() >= limit;
    }
    return {readItems(array), p};
}

QCoro::Task<TitleListPage> ContentApi::listMovies(
    int limit, int page, QString sort, QString genre, QString query)
{
    return listTitles(QStringLiteral("/content/movies"), QStringLiteral("movies"),
        QStringLiteral("Failed to load movies: "), true, limit, page, std::move(sort),
        std::move(genre), std::move(query));
}

QCoro::Task<TitleListPage> ContentApi::listSeries(
    int limit, int page, QString sort, QString genre, QString query)
{
    return listTitles(QStringLiteral("/content/series"), QStringLiteral("series"),
        QStringLiteral("Failed to load series: "), false, limit, page, std::move(sort),
        std::move(genre), std::move(query));
}

QCoro::Task<TitleListPage> ContentApi::listTitles(QString path, QString key, QString prefix,
    bool codeOnlyStatus, int limit, int page, QString sort, QString genre, QString query)
{
    try {
        const net::HttpResponse response
            = co_await getCatalog(serviceUrl(path, titleQuery(limit, page, sort, genre, query)));
        if (response.statusCode != 200)
            throw MessageError(codeOnlyStatus ? prefix + QString::number(response.statusCode)
                                              : statusText(response));
        co_return readTitleList(decodeJson(response.body), key, page, limit);
    } catch (const std::exception &e) {
        throw MessageError(prefix + errorText(e));
    }
}

MangaListPage ContentApi::readMangaList(const QJsonValue &decoded, qint64 page, qint64 limit)
{
    const QJsonValue unwrapped = unwrapEnvelope(decoded);
    QJsonArray array;
    QJsonObject pagination;
    bool hasPagination = false;
    if (unwrapped.isObject()) {
        const QJsonObject object = unwrapped.toObject();
        array = listMember(object, QStringLiteral("mangas"));
        const QJsonValue value = object.value(QLatin1String("pagination"));
        if (!value.isUndefined() && !value.isNull()) {
            if (!value.isObject())
                throw FormatError(
                    QStringLiteral("pagination is not an object but ") + jsonKindName(value));
            pagination = value.toObject();
            hasPagination = true;
        }
    }
    MangaListPage result;
    result.mangas.reserve(array.size());
    for (const QJsonValue &value : std::as_const(array)) {
        if (!value.isObject())
            throw FormatError(
                QStringLiteral("a manga is not an object but ") + jsonKindName(value));
        result.mangas.append(Manga::fromJson(value.toObject()));
    }
    result.pagination = hasPagination
        ? pagination
        : QJsonObject {{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit},
            {QStringLiteral("total"), qint64(array.size())}, {QStringLiteral("totalPages"), 1}};
    return result;
}

QCoro::Task<MangaListPage> ContentApi::listMangas(int limit, int page, QString sortBy)
{
    const QString prefix = QStringLiteral("Failed to load mangas: ");
    try {
        const QueryItems q {{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("sort_by"), sortBy},
            {QStringLiteral("sort_order"), QStringLiteral("desc")}};
        const net::HttpResponse response
            = co_await getCatalog(serviceUrl(QStringLiteral("/content/mangas"), q));
        if (response.statusCode != 200)
            throw MessageError(statusText(response));
        co_return readMangaList(decodeJson(response.body), page, limit);
    } catch (const std::exception &e) {
        throw MessageError(prefix + errorText(e));
    }
}

QCoro::Task<CommunityPostsPage> ContentApi::listCommunityPosts(
    int limit, int page, QString sort, QString query, QString feed, QString token)
{
    try {
        QueryItems q {{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("sort"), sort}};
        if (!query.trimmed().isEmpty())
            q.append({QStringLiteral("q"), query.trimmed()});
        if (!feed.isEmpty())
            q.append({QStringLiteral("feed"), feed});
        auto request = net::HttpRequest::get(serviceUrl(QStringLiteral("/community/posts"), q));
        request.setHeader("Accept", "application/json");
        const QString bearer = co_await userToken(token);
        if (!bearer.isEmpty())
            request.setBearerToken(bearer);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        const QJsonObject object = envelopeData(response);
        const QJsonObject data = object.value(QLatin1String("data")).toObject();
        CommunityPostsPage result;
        for (const QJsonValue &value : listMember(data, QStringLiteral("posts"))) {
            if (!value.isObject())
                throw FormatError(
                    QStringLiteral("a post is not an object but ") + jsonKindName(value));
            result.posts.append(CommunityPost::fromJson(value.toObject()));
        }
        result.pagination = data.value(QLatin1String("pagination")).toObject();
        co_return result;
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

} // namespace navro
