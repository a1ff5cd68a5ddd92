/*
 * Copies the request's details into the reply at once but leaves the failure to a zero timer, so
 * the caller can connect its slots first.
 */
#include "app/core/net/refused_reply.h"

#include <QTimer>

namespace navro::net {

RefusedReply::RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request,
    NetworkError error, const QString &errorText, QObject *parent)
    : QNetworkReply(parent)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    open(QIODevice::ReadOnly);
    QTimer::singleShot(0, this, [this, error, errorText] { fail(error, errorText); });
}

void RefusedReply::fail(NetworkError error, const QString &errorText)
{
    // Error and finished state come before the signals, so slots already see them.
    setError(error, errorText);
    setFinished(true);
    emit errorOccurred(error);
    emit finished();
}

} // namespace navro::net
