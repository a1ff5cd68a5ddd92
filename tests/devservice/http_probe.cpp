/*
 * Turns one asynchronous Qt network request into a plain blocking call that returns a value. The
 * GET, JSON and form helpers prepare headers and a body and hand them to send(), which spins a
 * local event loop until the reply finishes and copies the result into an Answer. No state
 * survives between calls, since each builds its own manager.
 */
#include "tests/devservice/http_probe.h"

#include "app/core/net/host_map.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace navro::test {

// A body that is not valid JSON, or has an array at the top, gives an empty object, so lookups
// yield undefined values.
QJsonObject HttpProbe::Answer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QByteArray HttpProbe::Answer::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpProbe::Answer HttpProbe::send(
    const QByteArray &method, const QUrl &url, const Headers &headers, const QByteArray &body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(net::HostMap::instance().apply(url));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // A redirect comes back as its own 3xx answer instead of being followed.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Without this limit a silent server would leave loop.exec() waiting for ever.
    request.setTransferTimeout(20000);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer;
    // Without an HTTP response the attribute is invalid and the status becomes 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    answer.error = reply->error();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    delete reply;
    return answer;
}

HttpProbe::Answer HttpProbe::get(const QString &url, const Headers &headers)
{
    return send("GET", QUrl(url), headers);
}

HttpProbe::Answer HttpProbe::postJson(
    const QString &url, const QJsonObject &json, const Headers &headers)
{
    Headers all = headers;
    all.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return send("POST", QUrl(url), all, QJsonDocument(json).toJson(QJsonDocument::Compact));
}

HttpProbe::Answer HttpProbe::postForm(
    const QString &url, const QList<QPair<QString, QString>> &fields)
{
    QUrlQuery query;
    for (const auto &[key, value] : fields)
        query.addQueryItem(key, value);
    return send("POST", QUrl(url), {{"Content-Type", "application/x-www-form-urlencoded"}},
        query.toString(QUrl::FullyEncoded).toUtf8());
}

HttpProbe::Headers HttpProbe::bearer(const QString &token)
{
    return {{"Authorization", "Bearer " + token.toUtf8()}};
}

} // namespace navro::test
