#pragma once

#include "app/core/net/http_request.h"
#include "app/core/net/http_response.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace navro::net {

// Starts the request on the client (the shared client when none is given).
QNetworkReply *startRequest(const HttpRequest &request, QNetworkAccessManager *client = nullptr);

// The one deadline helper: the deadline bounds the whole exchange, from sending to the last byte
// of the answer. When it passes, the reply is aborted and takeResponse reports a Timeout.
// (QNetworkRequest::setTransferTimeout only measures inactivity.)
void applyDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline);

// The answer of a finished reply, or HttpError when there was none. Any HTTP status is an
// answer; the caller decides what it means.
HttpResponse takeResponse(QNetworkReply *reply);

// Sends the request, waits for the whole answer within the deadline (none: no limit) and returns
// it; throws HttpError when no answer arrived.
QCoro::Task<HttpResponse> send(HttpRequest request,
    std::optional<std::chrono::milliseconds> deadline = std::nullopt,
    QNetworkAccessManager *client = nullptr);

} // namespace navro::net
