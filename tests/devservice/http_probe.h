#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

namespace navro::test {

// A blocking HTTPS request for the stand-in's own tests: the URL goes through the host map (so
// "https://api.navro.test/..." reaches the stand-in), HTTP/1.1 only, the stand-in's CA trusted
// through the default SSL configuration.
class HttpProbe
{
public:
    struct Answer
    {
        int status = 0;
        QByteArray reason;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;

        QJsonObject json() const;
        QJsonValue data() const { return json().value(QLatin1String("data")); }
        QByteArray header(const QByteArray &name) const;
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static Answer send(const QByteArray &method, const QUrl &url, const Headers &headers = {},
        const QByteArray &body = {});
    static Answer get(const QString &url, const Headers &headers = {});
    static Answer postJson(
        const QString &url, const QJsonObject &json, const Headers &headers = {});
    static Answer postForm(const QString &url, const QList<QPair<QString, QString>> &fields);
    static Headers bearer(const QString &token);
};

} // namespace navro::test
