#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace navro::net {

// A complete HTTP answer: status, reason phrase, headers and the whole body.
struct HttpResponse
{
    int statusCode = 0;
    QString reasonPhrase;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QUrl url;

    // The value of a header (names compared without regard to letter case), or an empty array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body decoded as UTF-8.
    QString bodyText() const { return QString::fromUtf8(body); }
};

} // namespace navro::net
