/*
 * Runs one HTTP exchange, from an HttpRequest to an HttpResponse or a thrown HttpError. send and
 * sendUntilHeaders wait for the start-up hold, start the request, set the deadline and suspend
 * until the reply finishes; takeResponse then reads the outcome. The time and size guards talk to
 * it only through dynamic properties on the reply: they set a mark and then abort, since Qt's
 * cancellation error alone does not tell who aborted. Guards must be attached before control
 * returns to the event loop, or early signals could be missed.
 */
#include "app/core/net/http_exchange.h"

#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/network_start_hold.h"
#include "app/core/net/reply_wait.h"
#include "app/core/net/time_scale.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace navro::net {

namespace {

// The body limit property holds the limit itself, so its mere presence means the limit was passed.
// The seconds are stored as soon as a deadline is set, whether or not it passes later.
const char *const deadlinePassedProperty = "navroDeadlinePassed";
const char *const deadlineSecondsProperty = "navroDeadlineSeconds";
const char *const bodyLimitPassedProperty = "navroBodyLimitPassed";

// Whole mebibytes are shown as MB, other sizes in bytes: 16777216 gives "16 MB", 1500000 gives
// "1500000 bytes".
QString sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0)
        return QString::number(bytes / mebibyte) + QStringLiteral(" MB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

QByteArray verb(HttpRequest::Method method)
{
    switch (method) {
    case HttpRequest::Method::Get:
        return "GET";
    case HttpRequest::Method::Post:
        return "POST";
    case HttpRequest::Method::Put:
        return "PUT";
    case HttpRequest::Method::Delete:
        return "DELETE";
    case HttpRequest::Method::Head:
        return "HEAD";
    }
    return "GET";
}

// Decides the kind when no mark on the reply explains the failure. A cancellation without a mark
// counts as Timeout; TLS failures have no case here and end as Other.
HttpError::Kind classify(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return HttpError::Kind::Socket;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return HttpError::Kind::Timeout;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::UnknownServerError:
        return HttpError::Kind::Protocol;
    default:
        return HttpError::Kind::Other;
    }
}

} // namespace

QNetworkReply *startRequest(
    const HttpRequest &request, QNetworkAccessManager *client, qint64 bodyLimit)
{
    QNetworkAccessManager &nam = client ? *client : sharedHttpClient();
    QNetworkRequest networkRequest = request.toNetworkRequest();
    // The service's answers go ahead of pictures waiting for a connection to the same host (a page
    // opened while the one before still loads its pictures shows without waiting for them).
    networkRequest.setPriority(QNetworkRequest::HighPriority);
    QNetworkReply *reply = nullptr;
    // The get and deleteResource calls used here take no body, so a GET or DELETE with one goes
    // through sendCustomRequest, as do POST and PUT with or without one. HEAD is sent without a
    // body even if one was set.
    if (!request.hasBody() && request.method() == HttpRequest::Method::Get)
        reply = nam.get(networkRequest);
    else if (!request.hasBody() && request.method() == HttpRequest::Method::Delete)
        reply = nam.deleteResource(networkRequest);
    else if (request.method() == HttpRequest::Method::Head)
        reply = nam.head(networkRequest);
    else
        reply = nam.sendCustomRequest(networkRequest, verb(request.method()), request.body());
    applyBodyLimit(reply, bodyLimit);
    return reply;
}

void applyBodyLimit(QNetworkReply *reply, qint64 limit)
{
    if (limit <= 0)
        return;
    // The reply buffers at most a little past the limit: the transfer pauses there until the
    // check below has seen it, however fast the bytes arrive.
    reply->setReadBufferSize(limit + 64 * 1024);
    // Several signals can find the same excess, so the first one sets the mark and later ones
    // return. The mark must precede abort(), which emits finished at once.
    const auto stop = [reply, limit] {
        if (reply->isFinished() || reply->property(bodyLimitPassedProperty).isValid())
            return;
        reply->setProperty(bodyLimitPassedProperty, limit);
        reply->abort();
    };
    // Stops before the body arrives when Content-Length already exceeds the limit. If the header
    // is missing or not a number, `known` stays false and the byte counts below decide. Exactly
    // `limit` bytes are still accepted.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, stop] {
        bool known = false;
        const qint64 announced
            = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > limit)
            stop();
    });
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [limit, stop](qint64 received, qint64) {
            if (received > limit)
                stop();
        });
    // A full read buffer pauses the progress reports; what it holds counts as well.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, limit, stop] {
        if (reply->bytesAvailable() > limit)
            stop();
    });
}

namespace {

// Serves both deadlines and returns the timer so that applyHeadersDeadline can stop it sooner. The
// timer is a child of the reply and is destroyed with it.
QTimer *startDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    // Rounded down for the error report only: 1500 ms is reported as 1 s, while the timer below is
    // started from the full 1500 ms.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline).count();
    reply->setProperty(deadlineSecondsProperty, static_cast<int>(seconds));
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a deadline must not.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isFinished())
            return;
        reply->setProperty(deadlinePassedProperty, true);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(scaled(deadline));
    return timer;
}

} // namespace

void applyDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    startDeadline(reply, deadline);
}

void applyHeadersDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    QTimer *timer = startDeadline(reply, deadline);
    // The timer is single-shot and nothing restarts it, so once the headers are in, the body has
    // no time limit.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
}

// The order of the checks matters: body limit, usable answer, deadline, connect time-out, and last
// Qt's own error. Call it once per finished reply, since readAll empties the buffer.
HttpResponse takeResponse(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool deadlinePassed = reply->property(deadlinePassedProperty).toBool();
    const QVariant bodyLimit = reply->property(bodyLimitPassedProperty);
    if (bodyLimit.isValid())
        throw HttpError(HttpError::Kind::Protocol,
            QStringLiteral("Answer too large: more than ") + sizeText(bodyLimit.toLongLong())
                + QStringLiteral(" from ") + reply->url().host());
    // A success status with an error means the body could not be read (a compressed body that
    // fails to decompress, for example): no answer, not an empty one.
    const int code = status.toInt();
    // Qt also sets an error for 4xx and 5xx statuses, which are still answers: a 404 with
    // ContentNotFoundError is returned, a 200 with any error is not.
    const bool unreadableBody
        = code >= 200 && code < 300 && reply->error() != QNetworkReply::NoError;
    // A valid status is not enough: after an abort or a dropped connection the status may be there
    // with only part of the body, which must not pass for a complete answer.
    if (status.isValid() && !deadlinePassed && !unreadableBody
        && reply->error() != QNetworkReply::OperationCanceledError
        && reply->error() != QNetworkReply::RemoteHostClosedError) {
        HttpResponse response;
        response.statusCode = code;
        response.reasonPhrase
            = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        response.headers = reply->rawHeaderPairs();
        response.body = reply->readAll();
        response.url = reply->url();
        return response;
    }
    if (deadlinePassed) {
        const QVariant seconds = reply->property(deadlineSecondsProperty);
        throw HttpError(HttpError::Kind::Timeout, QStringLiteral("Future not completed"),
            seconds.isValid() ? std::optional<int>(seconds.toInt()) : std::nullopt);
    }
    if (reply->property(connectTimedOutProperty).toBool())
        throw HttpError(HttpError::Kind::Socket,
            QStringLiteral("HTTP connection timed out after ")
                + QString::number(HttpClient::connectTimeoutMs / 1000) + QStringLiteral("s, host: ")
                + reply->url().host() + QStringLiteral(", port: ")
                + QString::number(reply->url().port(443)));
    if (unreadableBody && !deadlinePassed)
        throw HttpError(HttpError::Kind::Protocol, reply->errorString());
    throw HttpError(classify(reply->error()), reply->errorString());
}

namespace {

// The reply of one exchange: deleted (later) when the exchange ends, unless its client deleted it
// first.
class ExchangeReply
{
public:
    explicit ExchangeReply(QNetworkReply *reply)
        : m_reply(reply)
    { }
    ExchangeReply(const ExchangeReply &) = delete;
    ExchangeReply &operator=(const ExchangeReply &) = delete;
    ~ExchangeReply()
    {
        // Deleted later rather than at once, since the exchange may be ending while one of the
        // reply's own signals is still being handled.
        if (m_reply)
            m_reply->deleteLater();
    }

    QNetworkReply *get() const { return m_reply; }

    QCoro::Task<void> finished() const { return untilFinished(m_reply); }

    // The answer of the finished reply (see takeResponse); an exchange whose client went away
    // before it finished ends as cancelled.
    HttpResponse response() const
    {
        if (!m_reply)
            throw HttpError(classify(QNetworkReply::OperationCanceledError),
                QStringLiteral("Operation canceled"));
        return takeResponse(m_reply);
    }

private:
    // Turns null when the reply is destroyed elsewhere, which the destructor and response() test
    // before using it.
    QPointer<QNetworkReply> m_reply;
};

} // namespace

// The request is taken by value so that it lives in the coroutine frame across the waits. A client
// passed in must stay alive until the request has started, because it is held as a plain pointer
// during the hold.
QCoro::Task<HttpResponse> send(HttpRequest request,
    std::optional<std::chrono::milliseconds> deadline, QNetworkAccessManager *client,
    qint64 bodyLimit)
{
    if (NetworkStartHold::instance().isHeld())
        co_await NetworkStartHold::instance().untilReleased();
    const ExchangeReply reply(startRequest(request, client, bodyLimit));
    if (deadline)
        applyDeadline(reply.get(), *deadline);
    co_await reply.finished();
    co_return reply.response();
}

// Returns only after the whole body has arrived, as send does; the headers end the deadline, not
// the wait.
QCoro::Task<HttpResponse> sendUntilHeaders(HttpRequest request, std::chrono::milliseconds deadline,
    QNetworkAccessManager *client, qint64 bodyLimit)
{
    if (NetworkStartHold::instance().isHeld())
        co_await NetworkStartHold::instance().untilReleased();
    const ExchangeReply reply(startRequest(request, client, bodyLimit));
    applyHeadersDeadline(reply.get(), deadline);
    co_await reply.finished();
    co_return reply.response();
}

} // namespace navro::net
