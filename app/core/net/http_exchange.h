#pragma once

#include "app/core/net/http_request.h"
#include "app/core/net/http_response.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace navro::net {

// The largest answers the exchange keeps in memory, in bytes: the service's answers and pictures.
inline constexpr qint64 serviceAnswerLimit = 16 * 1024 * 1024;
inline constexpr qint64 imageAnswerLimit = 25 * 1024 * 1024;
// No limit: only for answers the caller streams to disk as they arrive (the update package).
inline constexpr qint64 streamedAnswer = 0;

// Starts the request on the client (the shared client when none is given) with the body limit,
// ahead of requests of normal priority (the image loader's) that wait for a connection.
QNetworkReply *startRequest(const HttpRequest &request, QNetworkAccessManager *client = nullptr,
    qint64 bodyLimit = serviceAnswerLimit);

// The one body limit: the reply is aborted as soon as its announced length (Content-Length) or
// the bytes received pass `limit` (streamedAnswer: none), and takeResponse then reports a
// Protocol failure "Answer too large: ...", so no more than about one network read beyond the
// limit is ever buffered. startRequest applies it.
void applyBodyLimit(QNetworkReply *reply, qint64 limit);

// The one deadline helper: the deadline bounds the whole exchange, from sending to the last byte
// of the answer. When it passes, the reply is aborted and takeResponse reports a Timeout.
// (QNetworkRequest::setTransferTimeout only measures inactivity.)
void applyDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline);
// The same deadline, but it only covers sending and the arrival of the status line and headers;
// the body is then read without a time limit (uploads, and calls whose answers may be long).
void applyHeadersDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline);

// The answer of a finished reply, or HttpError when there was none. Any HTTP status is an
// answer; the caller decides what it means.
HttpResponse takeResponse(QNetworkReply *reply);

// Sends the request, waits for the whole answer within the deadline (none: no limit) and returns
// it; throws HttpError when no answer arrived or the answer passed the body limit. While start-up
// holds the network (NetworkStartHold), the request starts on the release.
QCoro::Task<HttpResponse> send(HttpRequest request,
    std::optional<std::chrono::milliseconds> deadline = std::nullopt,
    QNetworkAccessManager *client = nullptr, qint64 bodyLimit = serviceAnswerLimit);
// send() with applyHeadersDeadline instead of a deadline for the whole exchange.
QCoro::Task<HttpResponse> sendUntilHeaders(HttpRequest request, std::chrono::milliseconds deadline,
    QNetworkAccessManager *client = nullptr, qint64 bodyLimit = serviceAnswerLimit);

} // namespace navro::net
