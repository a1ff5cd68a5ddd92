#include "app/core/net/http_exchange.h"

#include "app/core/net/http_client.h"
#include "app/core/net/http_error.h"
#include "app/core/net/time_scale.h"

#include <QBuffer>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

namespace navro::net {

namespace {

const char *const deadlinePassedProperty = "navroDeadlinePassed";
const char *const deadlineSecondsProperty = "navroDeadlineSeconds";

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

QNetworkReply *startRequest(const HttpRequest &request, QNetworkAccessManager *client)
{
    QNetworkAccessManager &nam = client ? *client : sharedHttpClient();
    const QNetworkRequest networkRequest = request.toNetworkRequest();
    if (!request.hasBody() && request.method() == HttpRequest::Method::Get)
        return nam.get(networkRequest);
    if (!request.hasBody() && request.method() == HttpRequest::Method::Delete)
        return nam.deleteResource(networkRequest);
    if (request.method() == HttpRequest::Method::Head)
        return nam.head(networkRequest);
    return nam.sendCustomRequest(networkRequest, verb(request.method()), request.body());
}

void applyDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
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
}

HttpResponse takeResponse(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool deadlinePassed = reply->property(deadlinePassedProperty).toBool();
    if (status.isValid() && !deadlinePassed
        && reply->error() != QNetworkReply::OperationCanceledError
        && reply->error() != QNetworkReply::RemoteHostClosedError) {
        HttpResponse response;
        response.statusCode = status.toInt();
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
    throw HttpError(classify(reply->error()), reply->errorString());
}

QCoro::Task<HttpResponse> send(HttpRequest request,
    std::optional<std::chrono::milliseconds> deadline, QNetworkAccessManager *client)
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        startRequest(request, client), [](QNetworkReply *r) { r->deleteLater(); });
    if (deadline)
        applyDeadline(reply.get(), *deadline);
    co_await reply.get();
    co_return takeResponse(reply.get());
}

} // namespace navro::net
