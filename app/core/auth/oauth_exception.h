#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <stdexcept>

namespace navro {

// An OAuth or token failure: an error code (the OAuth `error` value or one of the client's own
// codes such as "network_error" and "server_error"), a description (after mapping, the user
// message) and optional diagnostic details (status_code, response_data, response_body,
// retry_after, exception_type, message, timeout, parse_error).
// what() is "OAuthException: <code> - <message>".
class OAuthException : public std::runtime_error
{
public:
    OAuthException(const QString &code, const QString &message,
        std::optional<QJsonObject> details = std::nullopt);

    QString code() const { return m_code; }
    QString message() const { return m_message; }
    const std::optional<QJsonObject> &details() const { return m_details; }
    QString toString() const;

private:
    QString m_code;
    QString m_message;
    std::optional<QJsonObject> m_details;
};

} // namespace navro
