#pragma once

#include "app/core/auth/auth_session.h"
#include "app/core/net/http_request.h"
#include "app/core/net/http_response.h"
#include "app/library/request_result.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <chrono>
#include <exception>
#include <optional>

namespace navro {

// The client of the service's /request/ calls: title search, availability check, filing a
// request, the user's requests, the live status of one, and a retry (and the feedback calls).
// A plain object over the session it was made from; the composition root makes a new one on every
// change of the session, and screens look the current one up when they call.
//
// Every call goes through one exchange (exchange()): the base URL followed by the path, the
// headers of buildHeaders(), https only (the bearer token never leaves over anything else), and
// one deadline of 15 s for the whole exchange; a time-out is a failure like any other. No call
// raises: list calls give an empty list, map calls none, and the request calls a RequestResult
// whose success is false with the failure's text.
class ContentRequestService
{
public:
    static constexpr std::chrono::seconds requestTimeout {15};

    explicit ContentRequestService(AuthSession *session)
        : m_session(session)
    { }

    AuthSession *session() const { return m_session; }

    // Content-Type and Accept "application/json", then Authorization "Bearer <access token>" when
    // the session holds a token (an expired one too: the service judges it).
    net::HttpHeaders buildHeaders() const;

    // GET /request/search?q=<query, percent-encoded>: the result rows.
    QCoro::Task<QList<QJsonObject>> searchTitles(QString query) const;
    // GET /request/check_availability?tmdb_id&media_type[&name]: the `data` object, or none.
    QCoro::Task<std::optional<QJsonObject>> checkAvailability(
        QString mediaType, QString title, qint64 tmdbId) const;
    // POST /request/create {tmdb_id, media_type, name, image[, season_number][, episode_number]}
    // with the values of a search result row.
    QCoro::Task<RequestResult> createRequest(QJsonObject row,
        std::optional<qint64> seasonNumber = std::nullopt,
        std::optional<qint64> episodeNumber = std::nullopt) const;
    // GET /request/list: the user's request rows, in the service's order.
    QCoro::Task<QList<QJsonObject>> fetchRequests() const;
    // GET /request/status?request_id=<id>: the row keys to write over the request's row, or none.
    QCoro::Task<std::optional<QJsonObject>> fetchRequestStatus(qint64 requestId) const;
    // POST /request/retry {request_id}.
    QCoro::Task<RequestResult> retryRequest(qint64 requestId) const;

    // "/request/check_availability?tmdb_id=…&media_type=…[&name=…]", each value percent-encoded.
    static QString availabilityPath(const QString &mediaType, const QString &title, qint64 tmdbId);
    // The success rule of every call: status 200 and `success` true or `code` the number 200.
    static bool isAccepted(int statusCode, const QJsonObject &body);
    // The result of a create answer (status and decoded body): `error` as an object with its
    // message and details, else `message` or `error` as text; `data` overrides the details.
    static RequestResult readCreateAnswer(int statusCode, const QJsonObject &body);
    // The result of a retry answer: a top-level `message` wins over `error`.
    static RequestResult readRetryAnswer(int statusCode, const QJsonObject &body);
    // The rows of a list answer (an empty list unless accepted with `data` a list of objects).
    static QList<QJsonObject> readList(int statusCode, const QByteArray &body);
    // The text of a failure as the request calls report it ("TimeoutException after 0:00:15.000000:
    // Future not completed", "SocketException: ...", "FormatException: ...").
    static QString failureText(const std::exception &error);
    // JSON text of the pairs in the given order (a JSON object would sort its keys).
    static QByteArray orderedJson(const QList<QPair<QString, QJsonValue>> &pairs);

private:
    enum class Method { Get, Post };

    // The one exchange of every call (see the class comment). `pathAndQuery` is appended to the
    // base URL as it stands. Throws net::HttpError when no answer arrives in time.
    QCoro::Task<net::HttpResponse> exchange(Method method, QString pathAndQuery,
        std::optional<QByteArray> jsonBody = std::nullopt) const;
    // The body as a JSON object; FormatError when it is not JSON, an empty object for another
    // JSON value.
    static QJsonObject decodeBody(const QByteArray &body);
    // A map call: the accepted answer's `data` object, else none.
    QCoro::Task<std::optional<QJsonObject>> fetchObject(QString pathAndQuery) const;
    QCoro::Task<QList<QJsonObject>> fetchList(QString pathAndQuery) const;

    QPointer<AuthSession> m_session;

public:
    // Feedback: the user's own bug reports and feature ideas, and the forms that send new ones.
    // Over the same exchange as the calls above; none of them fails to its caller.
    // GET /request/my_submissions: data.submissions (else a top-level submissions) of a 200
    // answer; an empty list for anything else, and when an element is not an object.
    QCoro::Task<QList<QJsonObject>> fetchMySubmissions();
    // POST /request/request_feature {title, description}: true when the service accepted it (a
    // 200 or 201 answer whose success is true or whose code is 200).
    QCoro::Task<bool> submitFeatureIdea(QString title, QString description);
    // POST /request/report_bug {title, description, priority}, accepted as above.
    QCoro::Task<bool> submitBugReport(QString title, QString description, QString priority);
};

} // namespace navro
