#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

namespace navro::net {

// A request that got no HTTP answer. Callers map the kind onto their own messages:
// - Socket: no connection (refused, unknown host, no connection within the connect time-out);
// - Timeout: the exchange's deadline passed (or the transfer stalled);
// - Protocol: the HTTP exchange broke (connection dropped mid-answer, malformed answer) or the
//   request was refused before sending (a URL that is not https);
// - Other: anything else, TLS failures (a certificate that fails validation) included.
class HttpError : public std::runtime_error
{
public:
    enum class Kind { Socket, Timeout, Protocol, Other };

    HttpError(Kind kind, const QString &message, std::optional<int> timeoutSeconds = std::nullopt);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // The deadline in whole seconds for a Timeout, when one was set.
    std::optional<int> timeoutSeconds() const { return m_timeoutSeconds; }
    // "SocketException", "TimeoutException", "HttpException" or "Exception".
    QString kindName() const;

private:
    Kind m_kind;
    QString m_message;
    std::optional<int> m_timeoutSeconds;
};

} // namespace navro::net
