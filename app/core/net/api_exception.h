#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

namespace navro {

// A failed service call, raised by the response checks. what() is the message.
class ApiException : public std::runtime_error
{
public:
    ApiException(const QString &message, std::optional<int> statusCode = std::nullopt,
        std::optional<QString> serverMessage = std::nullopt);

    QString message() const { return m_message; }
    std::optional<int> statusCode() const { return m_statusCode; }
    // The user-facing message the service put in its error body, already cut to length.
    std::optional<QString> serverMessage() const { return m_serverMessage; }

private:
    QString m_message;
    std::optional<int> m_statusCode;
    std::optional<QString> m_serverMessage;
};

} // namespace navro
