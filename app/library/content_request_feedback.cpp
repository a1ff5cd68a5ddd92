// The feedback calls of ContentRequestService.
#include "app/core/common/log.h"
#include "app/core/config/app_env.h"
#include "app/core/net/http_exchange.h"
#include "app/core/net/http_request.h"
#include "app/core/net/https_only.h"
#include "app/library/content_request_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>

namespace navro {

namespace {

constexpr const char *logPrefix = "ContentRequestService: ";

// A request under the base URL's /request/ with the JSON headers and, when a token is held and the
// address is https, the bearer token (sent even when it has expired; the service decides).
net::HttpRequest feedbackRequest(
    net::HttpRequest::Method method, const QString &path, const QPointer<AuthSession> &session)
{
    const QUrl url(AppEnv::baseUrl() + path);
    net::HttpRequest request(method, url);
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json");
    if (session && session->state().token && net::isHttpsUrl(url))
        request.setBearerToken(session->state().token->accessToken);
    return request;
}

QCoro::Task<net::HttpResponse> sendFeedback(net::HttpRequest request)
{
    co_return co_await net::send(
        std::move(request), std::chrono::milliseconds(ContentRequestService::feedbackTimeoutMs));
}

// A text as a JSON string.
QByteArray jsonText(const QString &text)
{
    return QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// A 200 (or 201) answer whose success is true or whose code is 200.
bool isAccepted(const net::HttpResponse &response)
{
    if (response.statusCode != 200 && response.statusCode != 201)
        return false;
    const QJsonObject body = QJsonDocument::fromJson(response.body).object();
    return body.value(QLatin1String("success")) == QJsonValue(true)
        || (body.value(QLatin1String("code")).isDouble()
            && body.value(QLatin1String("code")).toDouble() == 200.0);
}

} // namespace

QCoro::Task<QList<QJsonObject>> ContentRequestService::fetchMySubmissions()
{
    try {
        const net::HttpResponse response = co_await sendFeedback(feedbackRequest(
            net::HttpRequest::Method::Get, QStringLiteral("/request/my_submissions"), m_session));
        if (response.statusCode != 200)
            co_return {};
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            co_return {};
        const QJsonObject root = document.object();
        QJsonValue list;
        const QJsonValue data = root.value(QLatin1String("data"));
        if (data.isObject() && data.toObject().contains(QLatin1String("submissions"))
            && !data.toObject().value(QLatin1String("submissions")).isNull())
            list = data.toObject().value(QLatin1String("submissions"));
        else if (root.contains(QLatin1String("submissions")))
            list = root.value(QLatin1String("submissions"));
        QList<QJsonObject> submissions;
        for (const QJsonValue &entry : list.toArray()) {
            if (!entry.isObject())
                co_return {};
            submissions.append(entry.toObject());
        }
        co_return submissions;
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("my submissions: ") + QString::fromUtf8(error.what()));
        co_return {};
    }
}

QCoro::Task<bool> ContentRequestService::submitFeatureIdea(QString title, QString description)
{
    try {
        net::HttpRequest request = feedbackRequest(
            net::HttpRequest::Method::Post, QStringLiteral("/request/request_feature"), m_session);
        // The keys in this order.
        request.setBody(
            "{\"title\":" + jsonText(title) + ",\"description\":" + jsonText(description) + "}");
        co_return isAccepted(co_await sendFeedback(std::move(request)));
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("feature idea: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

QCoro::Task<bool> ContentRequestService::submitBugReport(
    QString title, QString description, QString priority)
{
    try {
        net::HttpRequest request = feedbackRequest(
            net::HttpRequest::Method::Post, QStringLiteral("/request/report_bug"), m_session);
        request.setBody("{\"title\":" + jsonText(title) + ",\"description\":"
            + jsonText(description) + ",\"priority\":" + jsonText(priority) + "}");
        co_return isAccepted(co_await sendFeedback(std::move(request)));
    } catch (const std::exception &error) {
        navro::log(logPrefix, QStringLiteral("bug report: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

} // namespace navro
