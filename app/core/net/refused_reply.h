#pragma once

#include <QNetworkReply>

namespace navro::net {

// A reply that never touched the network: it finishes on the next event loop turn with the given
// error. Used for requests the client refuses to send.
class RefusedReply : public QNetworkReply
{
    Q_OBJECT
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request,
        NetworkError error, const QString &errorText, QObject *parent = nullptr);

    void abort() override { }
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

private:
    void fail(NetworkError error, const QString &errorText);
};

} // namespace navro::net
