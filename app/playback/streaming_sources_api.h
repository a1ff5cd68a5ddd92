#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace navro {

// A failed request of the streaming-options endpoint; the message is the text shown after
// "Error loading streaming options: ".
class StreamingSourcesError : public std::runtime_error
{
public:
    explicit StreamingSourcesError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The streaming-options endpoint (the content service's stream-source calls; no headers, no
// token, 8 s for the whole exchange).
class StreamingSourcesApi
{
public:
    static constexpr std::chrono::milliseconds timeout {8000};

    // GET base + "/streaming_api.php/" + id [+ "/episode/" + episode id]. The source maps of a
    // successful answer; throws StreamingSourcesError ("API Error: …", "HTTP <code>: <reason>",
    // or the transport's failure).
    static QCoro::Task<QList<QJsonObject>> fetchStreamingSourcesFrom(QString base, qint64 contentId,
        std::optional<qint64> episodeId, QNetworkAccessManager *client = nullptr);

    // The primary base, then once the fallback base (when it is another text) when the primary
    // failed or listed nothing. An empty list means no sources; when every base asked failed,
    // throws the last failure, so callers can tell "no sources" from "could not ask".
    static QCoro::Task<QList<QJsonObject>> fetchStreamingSources(qint64 contentId,
        std::optional<qint64> episodeId = std::nullopt, QString primaryBase = {},
        QString fallbackBase = {}, QNetworkAccessManager *client = nullptr);
};

} // namespace navro
