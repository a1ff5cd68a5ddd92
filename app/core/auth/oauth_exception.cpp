/*
 * Carries an OAuth failure as an exception: the constructor fixes the what() text as UTF-8, while
 * toString() rebuilds the same text as a QString from the stored fields.
 */
#include "app/core/auth/oauth_exception.h"

namespace navro {

OAuthException::OAuthException(
    const QString &code, const QString &message, std::optional<QJsonObject> details)
    : std::runtime_error(
        QString(QStringLiteral("OAuthException: ") + code + QStringLiteral(" - ") + message)
            .toStdString())
    , m_code(code)
    , m_message(message)
    , m_details(std::move(details))
{ }

QString OAuthException::toString() const
{
    return QStringLiteral("OAuthException: ") + m_code + QStringLiteral(" - ") + m_message;
}

} // namespace navro
