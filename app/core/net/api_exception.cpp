/*
 * Stores the message twice: as UTF-8 in std::runtime_error for what(), and as the QString that
 * message() returns.
 */
#include "app/core/net/api_exception.h"

namespace navro {

ApiException::ApiException(
    const QString &message, std::optional<int> statusCode, std::optional<QString> serverMessage)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_statusCode(statusCode)
    , m_serverMessage(std::move(serverMessage))
{ }

} // namespace navro
