/*
 * Fetches movies, series, manga, community posts and comments from the service, and reports views
 * to it. A call builds its address with serviceUrl, sends it under the shared deadline, checks
 * status and envelope, and turns the JSON into records. Answer shapes differ between endpoints, so
 * the read and normalise functions bring them to one form. Those functions throw on a wrong shape,
 * and the fetching coroutines rethrow failures as MessageError with a readable prefix. Coroutines
 * take their arguments by value, since a caller's references may be gone after the first
 * suspension.
 */
#include "app/catalog/content_api.h"

#include "app/catalog/json_member_order.h"
#include "app/core/auth/token_store.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/response_checks.h"
#include "app/core/records/content_item_list_reader.h"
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

// Gives "HTTP 404: Not Found", or "HTTP 404: null" when the response carries no reason phrase.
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
    // Absence is tolerated but a wrong kind is not: a text or an object here fails the whole read
    // instead of passing for an empty list.
    if (!value.isArray())
        throw FormatError(key + QStringLiteral(" is not a list but ") + jsonKindName(value));
    return value.toArray();
}

// One entry that is not an object fails the whole list; entries are not skipped, so the result has
// as many items as the array.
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
    // Stricter than wholeOrZero: a number sent as text, such as "12", is an error here and is not
    // parsed.
    if (!isJsonInteger(value))
        throw FormatError(key + QStringLiteral(" is not a whole number: ") + jsonTextForm(value));
    return value.toInteger();
}

// Builds the query shared by movies and series. The genre "All" means no filter and is not sent,
// and neither is a search text of blanks alone. For example, page 2, limit 20, genre "All" and
// query " dune " give page=2, limit=20, the sort and query=dune.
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

// QJsonObject::value gives undefined for a missing key and null for an explicit null; this treats
// the two alike.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// The elements of a list that must all be objects.
QList<QJsonObject> objectsOf(const QJsonArray &array, const QString &what)
{
    // The `what` text names the entry in the error, for example "a season is not an object but
    // ...". As in readItems, one bad entry fails the whole list.
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            throw FormatError(
                what + QStringLiteral(" is not an object but ") + jsonKindName(value));
        objects.append(value.toObject());
    }
    return objects;
}

// A number member as the season and episode rules read it: an integer as it is, anything else by
// its text form parsed as a decimal integer, 0 when that fails.
qint64 wholeOrZero(const QJsonValue &value)
{
    // Never throws on a wrong kind, so one odd season or episode number does not fail the list it
    // is in. The text "3" reads as 3, while null and "abc" read as 0.
    if (isJsonInteger(value))
        return value.toInteger();
    if (absent(value))
        return 0;
    return parseWholeNumber(jsonTextForm(value)).value_or(0);
}

// Copies the first present of `sources` into `key` when `key` is absent or null.
void fillFrom(QJsonObject &object, const QString &key, std::initializer_list<const char *> sources)
{
    if (!absent(object.value(key)))
        return;
    // A source counts as present when its key exists, even if its value is null; the search then
    // ends there. Earlier names in the list therefore take priority over later ones.
    for (const char *source : sources) {
        if (object.contains(QLatin1String(source))) {
            object.insert(key, object.value(QLatin1String(source)));
            return;
        }
    }
}

// The list of a list-or-{key:[..]} data member; any other shape (an object without the list, a
// text, null) lists nothing: a series without seasons, a season without episodes.
QJsonArray listOrMember(const QJsonValue &data, const QString &key)
{
    if (data.isArray())
        return data.toArray();
    // toObject gives an empty object for other kinds, so the lookup yields undefined and the
    // result is an empty list without an error.
    const QJsonValue member = data.toObject().value(key);
    return member.isArray() ? member.toArray() : QJsonArray();
}

// Works on its own copy of the record, so the caller's object stays as it was. An episodes_count
// that is already set is kept; otherwise number_of_episodes is copied under that name.
QJsonObject withEpisodesCount(QJsonObject record)
{
    if (absent(record.value(QLatin1String("episodes_count")))
        && record.contains(QLatin1String("number_of_episodes")))
        record.insert(
            QStringLiteral("episodes_count"), record.value(QLatin1String("number_of_episodes")));
    return record;
}

} // namespace

ContentApi::ContentApi(QObject *parent)
    : ui::ChangeNotifier(parent)
{ }

ContentApi::ContentApi(platform::SecureStorage *storage, QObject *parent)
    : ui::ChangeNotifier(parent)
    , m_storage(storage)
{ }

// Joins the base URL and the path, then encodes the query by hand. The genre "Action & Drama" is
// sent as genre=Action%20%26%20Drama; a bare & would split it into two parameters.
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
        // The text is already percent-encoded ASCII, so Latin-1 loses nothing, and StrictMode
        // takes it as finished where the tolerant mode would try to correct it.
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return url;
}

QCoro::Task<net::HttpResponse> ContentApi::getCatalog(QUrl url)
{
    co_return co_await net::send(net::HttpRequest::get(url), requestDeadline);
}

// Returns the whole envelope, not its data member; callers take "data" themselves and must expect
// it to be missing. Success has to be the JSON value true, so 1 or "true" count as failure. A body
// that is not an object reads as an empty one and ends in "API Error: Unknown error".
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

// Chooses the bearer token: a non-empty argument wins, then the stored token if it has not
// expired. An empty result means the request goes out without authorisation. A failing store ends
// in the same empty result, so it cannot fail the request that asked.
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

// Reads a home row, whose data object holds separate movie and series lists. Movies come first and
// series after them, each in the service's order; a missing list counts as empty.
QCoro::Task<QList<ContentItem>> ContentApi::fetchHomeList(QString path)
{
    // The co_await stands inside the try, so transport failures as well as status and format
    // errors leave with the same prefix.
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

// Tries a short way first: ContentItemListReader takes the items straight from the bytes and
// leaves the remainder in `rest`, which is decoded for the envelope and the pagination. If that
// does not work out, the whole body is decoded in the ordinary way, so unusual shapes give the
// same result or error as they would without the short way.
TitleListPage ContentApi::readTitleListBody(
    const QByteArray &body, const QString &key, qint64 page, qint64 limit)
{
    QByteArray rest;
    const QByteArray listKey = key.toUtf8();
    if (const auto items = ContentItemListReader::read(body, {"data", listKey}, &rest)) {
        // Only when the envelope leads readTitleList to data.<key>, the list that was read.
        try {
            const QJsonValue decoded = decodeJson(rest);
            const QJsonObject object = decoded.toObject();
            // readTitleList also accepts shapes where the list lies elsewhere. This check makes
            // sure the items read above are the ones it would have found itself.
            if (object.value(QLatin1String("success")) == QJsonValue(true)
                && object.value(QLatin1String("data")).isObject())
                return readTitleList(decoded, key, page, limit, &*items);
        } catch (const FormatError &) {
            // The general decoder gives the error of the whole body below.
        }
    }
    return readTitleList(decodeJson(body), key, page, limit);
}

// Accepts a bare list, a success envelope whose data is an object, a list or null, and a plain
// object with the list under `key`. A decoded value that is neither list nor object counts as an
// empty page. When `items` is given, it supplies both the result and the count, but the decoded
// value must still pass the shape checks.
TitleListPage ContentApi::readTitleList(const QJsonValue &decoded, const QString &key, qint64 page,
    qint64 limit, const QList<ContentItem> *items)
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
                // An explicit null list is an empty page, while a data object without the key
                // stays undefined and fails the list check below.
                if (itemsValue.isNull())
                    itemsValue = QJsonArray();
                if (dataObject.value(QLatin1String("pagination")).isObject())
                    pagination = dataObject.value(QLatin1String("pagination")).toObject();
            } else if (data.isArray()) {
                itemsValue = data;
            } else if (data.isUndefined() || data.isNull()) {
                itemsValue = QJsonArray();
            } else {
                // Passed on as it is, so that the check below throws and names the kind that was
                // sent.
                itemsValue = data;
            }
            // Pagination inside data takes priority; the one beside it is used only when the inner
            // one is missing or empty.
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
    const qsizetype count = items ? items->size() : array.size();

    CatalogPagination p;
    p.page = page;
    p.limit = limit;
    // Without a total from the service, the number of items on this page stands in for it.
    p.total = wholeNumber(pagination, QStringLiteral("total")).value_or(count);
    if (const auto pages = wholeNumber(pagination, QStringLiteral("totalPages"))) {
        p.totalPages = *pages;
    } else {
        // With 45 titles and a limit of 20, 2.25 rounds up to 3 pages. A total of 0 would give 0
        // pages and is raised to 1, and a limit of 0 skips the division. A totalPages value from
        // the service bypasses this range.
        const double computed = limit > 0 ? std::ceil(double(p.total) / double(limit)) : 1.0;
        p.totalPages = qint64(std::clamp(computed, 1.0, 99999.0));
    }
    const QJsonValue hasNext = pagination.value(QLatin1String("hasNext"));
    if (!hasNext.isUndefined() && !hasNext.isNull()) {
        if (!hasNext.isBool())
            throw FormatError(QStringLiteral("hasNext is not a boolean: ") + jsonTextForm(hasNext));
        p.hasNext = hasNext.toBool();
    } else {
        // A full page counts as a sign of more, which matters when the service sent no total. With
        // 20 items at limit 20, total falls back to 20 and totalPages to 1, yet hasNext is true.
        // If the next page then comes back empty, CatalogPagedList stops there.
        p.hasNext = page < p.totalPages || count >= limit;
    }
    return {items ? *items : readItems(array), p};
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

// Shared by movies and series, which differ in path, list key, error prefix and in how a bad
// status is worded: codeOnlyStatus picks the bare number over the full status line.
QCoro::Task<TitleListPage> ContentApi::listTitles(QString path, QString key, QString prefix,
    bool codeOnlyStatus, int limit, int page, QString sort, QString genre, QString query)
{
    try {
        const net::HttpResponse response
            = co_await getCatalog(serviceUrl(path, titleQuery(limit, page, sort, genre, query)));
        if (response.statusCode != 200)
            throw MessageError(codeOnlyStatus ? prefix + QString::number(response.statusCode)
                                              : statusText(response));
        co_return readTitleListBody(response.body, key, page, limit);
    } catch (const std::exception &e) {
        throw MessageError(prefix + errorText(e));
    }
}

// Reads a manga page after unwrapEnvelope. A result that is not an object gives an empty page,
// whereas a mangas member of the wrong kind is an error. Pagination is stricter than in
// readTitleList: a value present with another kind than object throws.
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
            // Kept apart from pagination.isEmpty(), so an empty object sent by the service is
            // passed on and not replaced by the defaults below.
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

QCoro::Task<MangaListPage> ContentApi::listMangas(
    int limit, int page, QString sortBy, QString sortOrder)
{
    const QString prefix = QStringLiteral("Failed to load mangas: ");
    try {
        const QueryItems q {{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("limit"), QString::number(limit)}, {QStringLiteral("sort_by"), sortBy},
            {QStringLiteral("sort_order"), sortOrder}};
        const net::HttpResponse response
            = co_await getCatalog(serviceUrl(QStringLiteral("/content/mangas"), q));
        if (response.statusCode != 200)
            throw MessageError(statusText(response));
        co_return readMangaList(decodeJson(response.body), page, limit);
    } catch (const std::exception &e) {
        throw MessageError(prefix + errorText(e));
    }
}

// Loads a page of community posts, signed in when a token can be found and anonymously otherwise.
// Blank search text and an empty feed are left out of the query.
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
        // Awaited before the request is sent, because the header has to be in place by then.
        const QString bearer = co_await userToken(token);
        if (!bearer.isEmpty())
            request.setBearerToken(bearer);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        const QJsonObject object = envelopeData(response);
        // A data member that is missing or not an object turns into an empty object here, so the
        // answer becomes a page without posts and not an error.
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

QCoro::Task<net::HttpResponse> ContentApi::postCatalog(QUrl url)
{
    co_return co_await net::send(net::HttpRequest::post(url), requestDeadline);
}

// Returns the data member of a successful envelope without checking its kind. It may be undefined
// or null, so callers decide whether that is an error or an empty answer.
QCoro::Task<QJsonValue> ContentApi::envelopeGet(QString path)
{
    try {
        const net::HttpResponse response = co_await getCatalog(serviceUrl(path));
        co_return envelopeData(response).value(QLatin1String("data"));
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// Returns the raw body as well, because QJsonObject sorts its keys and loses the order the service
// sent. JsonMemberOrder recovers that order from the bytes.
QCoro::Task<QPair<QJsonValue, QByteArray>> ContentApi::envelopeGetWithBody(QString path)
{
    try {
        const net::HttpResponse response = co_await getCatalog(serviceUrl(path));
        co_return qMakePair(envelopeData(response).value(QLatin1String("data")), response.body);
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// The unwrapped answer of a load-style read (the caller adds its prefix).
QCoro::Task<QJsonValue> ContentApi::loadGet(QString path)
{
    const net::HttpResponse response = co_await getCatalog(serviceUrl(path));
    if (response.statusCode != 200)
        throw MessageError(statusText(response));
    const QJsonValue decoded = decodeJson(response.body);
    const QJsonObject object = decoded.toObject();
    // Looser than envelopeData: an answer without a success member, such as a bare list, is let
    // through. Only a success member that is present and not true counts as an error.
    if (decoded.isObject() && object.contains(QLatin1String("success"))
        && object.value(QLatin1String("success")) != QJsonValue(true)) {
        const QJsonValue error = object.value(QLatin1String("error"));
        throw MessageError(QStringLiteral("API Error: ")
            + (absent(error) ? QStringLiteral("Unknown error") : jsonTextForm(error)));
    }
    co_return unwrapEnvelope(decoded);
}

// Fetches a list and builds one Record from each entry. Record needs a static fromJson taking a
// QJsonObject. The prefix is the caller's whole error heading, which is why loadGet adds none of
// its own.
template<typename Record>
QCoro::Task<QList<Record>> ContentApi::loadList(QString path, QString prefix)
{
    try {
        const QJsonValue value = co_await loadGet(path);
        if (!value.isArray())
            throw FormatError(
                QStringLiteral("the answer is not a list but ") + jsonKindName(value));
        QList<Record> records;
        for (const QJsonObject &object : objectsOf(value.toArray(), QStringLiteral("an entry")))
            records.append(Record::fromJson(object));
        co_return records;
    } catch (const std::exception &e) {
        throw MessageError(prefix + errorText(e));
    }
}

QCoro::Task<QJsonObject> ContentApi::fetchMovie(qint64 movieId)
{
    co_return (co_await fetchMovieRecord(movieId)).fields;
}

QCoro::Task<TitleRecord> ContentApi::fetchMovieRecord(qint64 movieId)
{
    const auto [data, body]
        = co_await envelopeGetWithBody(QStringLiteral("/content/movie/%1").arg(movieId));
    // This check stands outside a try block, so the prefix is added by hand to match the errors of
    // envelopeGetWithBody.
    if (!data.isObject())
        throw MessageError(networkErrorPrefix
            + errorText(
                FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data))));
    // The first "data" is the envelope's member and the second is the record's own member of that
    // name, whose keys are listed in the order they were sent.
    co_return TitleRecord {data.toObject(),
        JsonMemberOrder::keysAt(body, {QStringLiteral("data"), QStringLiteral("data")})};
}

QCoro::Task<QList<QJsonObject>> ContentApi::fetchMovieCredits(qint64 movieId)
{
    const QJsonValue data
        = co_await envelopeGet(QStringLiteral("/content/movie/%1/credits").arg(movieId));
    // Only the reading is inside the try. envelopeGet has already prefixed its own failures, and
    // catching them here would put "Network error: " in front twice.
    try {
        co_return readMovieCredits(data);
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

QCoro::Task<QJsonObject> ContentApi::fetchSeries(qint64 seriesId)
{
    co_return (co_await fetchSeriesRecord(seriesId)).fields;
}

// Fetches a series and, beside its fields, the key order of the record's data member. The answer
// has several shapes, so the path to that member is worked out after readSeries has chosen the
// record.
QCoro::Task<TitleRecord> ContentApi::fetchSeriesRecord(qint64 seriesId)
{
    const auto [data, body]
        = co_await envelopeGetWithBody(QStringLiteral("/content/serie/%1").arg(seriesId));
    QJsonObject record;
    try {
        record = readSeries(data);
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
    // Where the record's `data` member stands in the answer, by the rules of readSeries.
    using Step = JsonMemberOrder::Step;
    QList<Step> path {QStringLiteral("data")};
    const QJsonObject object = data.toObject();
    // These branches mirror readSeries and must change together with it. The possible paths are
    // data.series[0].data, data[0].data, data.details.data and data.data. The details path is used
    // only when details has a data member, since that one overwrites the outer one in the merge.
    if (data.isObject() && object.value(QLatin1String("series")).isArray())
        path << QStringLiteral("series") << 0;
    else if (data.isArray())
        path << 0;
    else if (object.value(QLatin1String("details")).toObject().contains(QLatin1String("data")))
        path << QStringLiteral("details");
    path << QStringLiteral("data");
    co_return TitleRecord {record, JsonMemberOrder::keysAt(body, path)};
}

QCoro::Task<QList<ContentItem>> ContentApi::fetchSimilarSeries(qint64 seriesId)
{
    const QJsonValue data
        = co_await envelopeGet(QStringLiteral("/content/serie/%1/similar").arg(seriesId));
    try {
        // A series without similar titles may come with no data at all, which is read as an empty
        // list; other kinds than a list are errors.
        if (absent(data))
            co_return QList<ContentItem>();
        if (!data.isArray())
            throw FormatError(QStringLiteral("data is not a list but ") + jsonKindName(data));
        co_return readItems(data.toArray());
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

QCoro::Task<QList<QJsonObject>> ContentApi::fetchSeriesCredits(qint64 seriesId)
{
    const QJsonValue data
        = co_await envelopeGet(QStringLiteral("/content/serie/%1/credits").arg(seriesId));
    try {
        co_return readSeriesCredits(data);
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

QCoro::Task<QList<QJsonObject>> ContentApi::fetchSeasons(qint64 seriesId)
{
    const QJsonValue data
        = co_await envelopeGet(QStringLiteral("/content/serie/%1/seasons").arg(seriesId));
    try {
        co_return normaliseSeasons(listOrMember(data, QStringLiteral("seasons")));
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// Needs two requests, one after the other: the episodes address takes a season's id, while the
// caller knows the season's number. The season list is therefore fetched first and searched for
// that number.
QCoro::Task<QList<QJsonObject>> ContentApi::fetchSeasonEpisodes(
    qint64 seriesId, qint64 seasonNumber)
{
    const QJsonValue seasonsData
        = co_await envelopeGet(QStringLiteral("/content/serie/%1/seasons").arg(seriesId));
    qint64 seasonId = 0;
    try {
        const QList<QJsonObject> seasons = objectsOf(
            listOrMember(seasonsData, QStringLiteral("seasons")), QStringLiteral("a season"));
        const auto match
            = std::find_if(seasons.cbegin(), seasons.cend(), [&](const QJsonObject &s) {
                  // A season whose number is missing or unreadable compares as 0. If several
                  // seasons share a number, the first in the service's order is used.
                  return wholeOrZero(s.value(QLatin1String("season_number"))) == seasonNumber;
              });
        // The end check must come first, as the right-hand side dereferences the match. A season
        // found without an id is reported like one not found.
        if (match == seasons.cend() || absent(match->value(QLatin1String("id"))))
            throw MessageError(QStringLiteral("Season not found for season number: ")
                + QString::number(seasonNumber));
        seasonId = wholeOrZero(match->value(QLatin1String("id")));
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
    const QJsonValue data
        = co_await envelopeGet(QStringLiteral("/content/season/%1/episodes").arg(seasonId));
    try {
        co_return normaliseEpisodes(listOrMember(data, QStringLiteral("episodes")), seasonNumber);
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// Reads the episodes of a series in one request, as Episode records and in the order received.
// Unlike fetchSeasonEpisodes it neither fills in missing members nor sorts, and data that is not
// an object is an error.
QCoro::Task<QList<Episode>> ContentApi::fetchSeriesEpisodes(qint64 seriesId)
{
    const QJsonValue data
        = co_await envelopeGet(QStringLiteral("/content/series/%1/episodes").arg(seriesId));
    try {
        if (!data.isObject())
            throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
        QList<Episode> episodes;
        for (const QJsonObject &object :
            objectsOf(listMember(data.toObject(), QStringLiteral("episodes")),
                QStringLiteral("an episode")))
            episodes.append(Episode::fromJson(object));
        co_return episodes;
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

// Loads one manga; an answer that does not unwrap to an object is an error, so callers do not
// receive a default record in its place.
QCoro::Task<Manga> ContentApi::fetchManga(qint64 mangaId)
{
    try {
        const QJsonValue value = co_await loadGet(QStringLiteral("/content/manga/%1").arg(mangaId));
        if (!value.isObject())
            throw FormatError(
                QStringLiteral("the manga is not an object but ") + jsonKindName(value));
        co_return Manga::fromJson(value.toObject());
    } catch (const std::exception &e) {
        throw MessageError(QStringLiteral("Failed to load manga details: ") + errorText(e));
    }
}

QCoro::Task<QList<MangaVolume>> ContentApi::fetchMangaVolumes(qint64 mangaId)
{
    return loadList<MangaVolume>(QStringLiteral("/content/manga/%1/volumes").arg(mangaId),
        QStringLiteral("Failed to load manga volumes: "));
}

QCoro::Task<QList<MangaChapter>> ContentApi::fetchMangaChapters(qint64 mangaId)
{
    return loadList<MangaChapter>(QStringLiteral("/content/manga/%1/chapters").arg(mangaId),
        QStringLiteral("Failed to load manga chapters: "));
}

QCoro::Task<QList<MangaChapter>> ContentApi::fetchVolumeChapters(qint64 volumeId)
{
    return loadList<MangaChapter>(QStringLiteral("/content/volume/%1/chapters").arg(volumeId),
        QStringLiteral("Failed to load volume chapters: "));
}

QCoro::Task<QList<ChapterPage>> ContentApi::fetchChapterPages(qint64 chapterId)
{
    return loadList<ChapterPage>(QStringLiteral("/content/chapter/%1/pages").arg(chapterId),
        QStringLiteral("Failed to load chapter pages: "));
}

QString ContentApi::movieViewPath(qint64 movieId)
{
    return QStringLiteral("/content/movie/%1/increment-view").arg(movieId);
}

// Chained arg calls fill the lowest marker that is left, so the order of the calls matters. Series
// 5, season 2, episode 7 give /content/serie/5/season/2/episode/7/increment-view.
QString ContentApi::episodeViewPath(qint64 seriesId, qint64 seasonNumber, qint64 episodeNumber)
{
    return QStringLiteral("/content/serie/%1/season/%2/episode/%3/increment-view")
        .arg(seriesId)
        .arg(seasonNumber)
        .arg(episodeNumber);
}

QString ContentApi::mangaViewPath(qint64 mangaId)
{
    return QStringLiteral("/content/manga/%1/increment-view").arg(mangaId);
}

// Sends one POST without a payload to a view path and returns the data object of the answer.
// Calling it again posts again; nothing here checks whether a view was already reported.
QCoro::Task<QJsonObject> ContentApi::countView(QString path)
{
    try {
        const net::HttpResponse response = co_await postCatalog(serviceUrl(path));
        const QJsonValue data = envelopeData(response).value(QLatin1String("data"));
        if (!data.isObject())
            throw FormatError(QStringLiteral("data is not an object but ") + jsonKindName(data));
        co_return data.toObject();
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

QCoro::Task<QJsonObject> ContentApi::incrementMovieView(qint64 movieId)
{
    return countView(movieViewPath(movieId));
}

QCoro::Task<QJsonObject> ContentApi::incrementEpisodeView(
    qint64 seriesId, qint64 seasonNumber, qint64 episodeNumber)
{
    return countView(episodeViewPath(seriesId, seasonNumber, episodeNumber));
}

QCoro::Task<QJsonObject> ContentApi::incrementMangaView(qint64 mangaId)
{
    return countView(mangaViewPath(mangaId));
}

// Finds the credit list in its possible places: data itself, then "people", then "cast". A key
// whose value is not a list is passed over. An object with neither list is taken as a single
// credit, and data of another kind gives no credits.
QList<QJsonObject> ContentApi::readMovieCredits(const QJsonValue &data)
{
    if (data.isArray())
        return objectsOf(data.toArray(), QStringLiteral("a credit"));
    if (!data.isObject())
        return {};
    const QJsonObject object = data.toObject();
    for (const char *key : {"people", "cast"}) {
        const QJsonValue list = object.value(QLatin1String(key));
        if (list.isArray())
            return objectsOf(list.toArray(), QStringLiteral("a credit"));
    }
    return {object};
}

// Reads series credits from the first shape that fits: a bare list, cast with crew, people, or
// credits.cast. Entries from cast with crew are rebuilt with a fixed set of members; in the other
// shapes they are passed on as sent. When nothing fits, the result is empty.
QList<QJsonObject> ContentApi::readSeriesCredits(const QJsonValue &data)
{
    if (data.isArray())
        return objectsOf(data.toArray(), QStringLiteral("a credit"));
    const QJsonObject object = data.toObject();
    // Unlike fillFrom, this skips null values and moves on to the next key, so the fallback is
    // reached when no key holds a value.
    const auto firstOf = [](const QJsonObject &entry, std::initializer_list<const char *> keys,
                             const QJsonValue &fallback) {
        for (const char *key : keys) {
            const QJsonValue value = entry.value(QLatin1String(key));
            if (!absent(value))
                return value;
        }
        return fallback;
    };
    if (object.value(QLatin1String("cast")).isArray()) {
        const QJsonValue crewValue = object.value(QLatin1String("crew"));
        // Once a cast list is there, a crew list is required beside it; a missing crew also
        // throws, while an empty one is accepted.
        if (!crewValue.isArray())
            throw FormatError(QStringLiteral("crew is not a list but ") + jsonKindName(crewValue));
        QList<QJsonObject> credits;
        // Cast entries get the fixed department "Acting" and job "Actor", whatever they carry. A
        // crew entry with only the name "Ann" becomes character "", department "Crew", job "Crew
        // Member" and a null picture.
        const auto normalised = [&](const QJsonObject &entry, bool isCast) {
            // One picture value is stored under both names, so readers of profile_path and of
            // image see the same one.
            const QJsonValue picture = firstOf(entry, {"image", "profile_path"}, QJsonValue::Null);
            return QJsonObject {{QStringLiteral("id"), entry.value(QLatin1String("id"))},
                {QStringLiteral("name"), firstOf(entry, {"name"}, QStringLiteral("Unknown"))},
                {QStringLiteral("character"),
                    isCast ? firstOf(entry, {"character_name", "character"}, QString())
                           : QJsonValue(QString())},
                {QStringLiteral("profile_path"), picture}, {QStringLiteral("image"), picture},
                {QStringLiteral("department"),
                    isCast ? QJsonValue(QStringLiteral("Acting"))
                           : firstOf(entry, {"department"}, QStringLiteral("Crew"))},
                {QStringLiteral("job"),
                    isCast ? QJsonValue(QStringLiteral("Actor"))
                           : firstOf(entry, {"job"}, QStringLiteral("Crew Member"))}};
        };
        for (const QJsonObject &entry :
            objectsOf(object.value(QLatin1String("cast")).toArray(), QStringLiteral("a credit")))
            credits.append(normalised(entry, true));
        for (const QJsonObject &entry : objectsOf(crewValue.toArray(), QStringLiteral("a credit")))
            credits.append(normalised(entry, false));
        return credits;
    }
    if (object.value(QLatin1String("people")).isArray())
        return objectsOf(
            object.value(QLatin1String("people")).toArray(), QStringLiteral("a credit"));
    const QJsonValue nested
        = object.value(QLatin1String("credits")).toObject().value(QLatin1String("cast"));
    if (nested.isArray())
        return objectsOf(nested.toArray(), QStringLiteral("a credit"));
    return {};
}

// Picks the series record out of its possible shapes: the first entry of data.series, the first
// entry of a bare list, data merged with its details, or data itself. An empty list or data of
// another kind gives an empty record, whereas a first entry that is not an object throws.
QJsonObject ContentApi::readSeries(const QJsonValue &data)
{
    const auto firstObject = [](const QJsonArray &list) {
        if (list.isEmpty())
            return QJsonObject();
        if (!list.first().isObject())
            throw FormatError(
                QStringLiteral("a series is not an object but ") + jsonKindName(list.first()));
        return list.first().toObject();
    };
    const QJsonObject object = data.toObject();
    if (data.isObject() && object.value(QLatin1String("series")).isArray())
        return firstObject(object.value(QLatin1String("series")).toArray());
    if (data.isArray())
        return withEpisodesCount(firstObject(data.toArray()));
    if (!data.isObject())
        return {};
    if (object.value(QLatin1String("details")).isObject()) {
        QJsonObject merged = object;
        const QJsonObject details = object.value(QLatin1String("details")).toObject();
        // Members of details replace outer ones of the same name. {id: 1, name: "A", details:
        // {name: "B"}} becomes id 1 and name "B", with details itself still in the record.
        for (auto it = details.begin(); it != details.end(); ++it)
            merged.insert(it.key(), it.value());
        return merged;
    }
    return withEpisodesCount(object);
}

// Brings seasons to snake_case member names, gives nameless ones a name and drops those without
// episodes. The rest keep the service's order.
QList<QJsonObject> ContentApi::normaliseSeasons(const QJsonArray &seasons)
{
    QList<QJsonObject> kept;
    for (QJsonObject season : objectsOf(seasons, QStringLiteral("a season"))) {
        fillFrom(season, QStringLiteral("episode_count"), {"episodes_count", "episodeCount"});
        fillFrom(season, QStringLiteral("season_number"), {"seasonNumber"});
        const QJsonValue name = season.value(QLatin1String("name"));
        // Runs after season_number is filled in, so a season sent with seasonNumber 2 and no name
        // is called "Season 2".
        if (absent(name) || name == QJsonValue(QString())) {
            const QJsonValue number = season.value(QLatin1String("season_number"));
            season.insert(QStringLiteral("name"),
                QString(QStringLiteral("Season ")
                    + (absent(number) ? QStringLiteral("Unknown") : jsonTextForm(number))));
        }
        // A missing or unreadable count reads as 0, so such a season is dropped as well; a count
        // sent as the text "10" keeps it.
        if (wholeOrZero(season.value(QLatin1String("episode_count"))) > 0)
            kept.append(season);
    }
    return kept;
}

// Gives episodes the same member names whichever spelling the service used, fills gaps, and sorts
// by number. No episode is dropped. The season number asked for is used only where an episode
// names none.
QList<QJsonObject> ContentApi::normaliseEpisodes(const QJsonArray &episodes, qint64 seasonNumber)
{
    QList<QJsonObject> result;
    for (QJsonObject episode : objectsOf(episodes, QStringLiteral("an episode"))) {
        // Must come before the name is built below, which reads episode_number.
        fillFrom(episode, QStringLiteral("episode_number"), {"episodeNumber", "title_number"});
        fillFrom(episode, QStringLiteral("season_number"), {"seasonNumber"});
        if (absent(episode.value(QLatin1String("season_number"))))
            episode.insert(QStringLiteral("season_number"), seasonNumber);
        const QJsonValue name = episode.value(QLatin1String("name"));
        if (absent(name) || name == QJsonValue(QString())) {
            // A title member is taken as the name if its key exists, whatever its value; the
            // numbered name is for episodes without that key.
            if (episode.contains(QLatin1String("title"))) {
                episode.insert(QStringLiteral("name"), episode.value(QLatin1String("title")));
            } else {
                const QJsonValue number = episode.value(QLatin1String("episode_number"));
                episode.insert(QStringLiteral("name"),
                    QString(QStringLiteral("Episode ")
                        + (absent(number) ? QStringLiteral("Unknown") : jsonTextForm(number))));
            }
        }
        fillFrom(episode, QStringLiteral("overview"), {"description"});
        if (absent(episode.value(QLatin1String("overview"))))
            episode.insert(QStringLiteral("overview"), QString());
        result.append(episode);
    }
    // Numbers are compared by value, so 10, 2, 1 become 1, 2, 10. Unreadable numbers count as 0
    // and come first, and the stable sort leaves episodes with equal numbers in the order
    // received.
    std::stable_sort(result.begin(), result.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return compareByEpisodeNumber(a, b) < 0;
    });
    return result;
}

// Returns -1, 0 or 1 by comparing. Subtracting would need the 64-bit difference squeezed into an
// int, which could change its sign.
int ContentApi::compareByEpisodeNumber(const QJsonObject &a, const QJsonObject &b)
{
    const qint64 first = wholeOrZero(a.value(QLatin1String("episode_number")));
    const qint64 second = wholeOrZero(b.value(QLatin1String("episode_number")));
    return first < second ? -1 : (first > second ? 1 : 0);
}

// Loads a page of a post's comments as a plain object that has both comments and pagination. The
// token is used as given: unlike listCommunityPosts, the store is not asked when it is empty.
QCoro::Task<QJsonObject> ContentApi::listComments(int limit, qint64 postId, int page, QString token)
{
    try {
        const QueryItems q {{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("limit"), QString::number(limit)}};
        auto request = net::HttpRequest::get(serviceUrl(QStringLiteral("/community/posts/")
                + QString::number(postId) + QStringLiteral("/comments"),
            q));
        if (!token.isEmpty())
            request.setBearerToken(token);
        const net::HttpResponse response = co_await net::send(request, requestDeadline);
        if (response.statusCode != 200)
            throw MessageError(statusText(response));
        QJsonObject object;
        // Has its own try so that a decoding failure stops here; the object stays empty and takes
        // the branch without success below.
        try {
            object = decodeJson(response.body).toObject();
        } catch (...) {
            // An empty or undecodable 200 reads as a thread without comments.
        }
        QJsonArray comments;
        QJsonObject pagination;
        // Past the status check, an answer without success true gives no comments and a total of
        // 0, not an error. With success true, data must be an object.
        if (object.value(QLatin1String("success")) == QJsonValue(true)) {
            const QJsonValue dataValue = object.value(QLatin1String("data"));
            if (!dataValue.isObject())
                throw FormatError(
                    QStringLiteral("data is not an object but ") + jsonKindName(dataValue));
            const QJsonObject data = dataValue.toObject();
            comments = data.value(QLatin1String("comments")).toArray();
            pagination = data.value(QLatin1String("pagination")).toObject();
            if (!data.value(QLatin1String("pagination")).isObject())
                pagination = {{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit},
                    {QStringLiteral("total"), comments.size()}, {QStringLiteral("totalPages"), 1}};
        } else {
            pagination = {{QStringLiteral("page"), page}, {QStringLiteral("limit"), limit},
                {QStringLiteral("total"), 0}, {QStringLiteral("totalPages"), 1}};
        }
        co_return QJsonObject {
            {QStringLiteral("comments"), comments}, {QStringLiteral("pagination"), pagination}};
    } catch (const std::exception &e) {
        throw MessageError(networkErrorPrefix + errorText(e));
    }
}

} // namespace navro
