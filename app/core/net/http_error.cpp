/*
 * Builds the exception for a request that got no HTTP answer. The QString is kept beside the
 * what() text, so message() needs no conversion back, and kindName maps Other to the plain
 * "Exception".
 */
#include "app/core/net/http_error.h"

namespace navro::net {

HttpError::HttpError(Kind kind, const QString &message, std::optional<int> timeoutSeconds)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message)
    , m_timeoutSeconds(timeoutSeconds)
{ }

QString HttpError::kindName() const
{
    switch (m_kind) {
    case Kind::Socket:
        return QStringLiteral("SocketException");
    case Kind::Timeout:
        return QStringLiteral("TimeoutException");
    case Kind::Protocol:
        return QStringLiteral("HttpException");
    case Kind::Other:
        break;
    }
    return QStringLiteral("Exception");
}

} // namespace navro::net
