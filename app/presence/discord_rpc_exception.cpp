/*
 * Formats one text from a message and an optional code and uses it for both what() and toString(),
 * so the two read the same.
 */
#include "app/presence/discord_rpc_exception.h"

namespace navro::presence {

namespace {

QString textOf(const QString &message, std::optional<int> code)
{
    QString text = QStringLiteral("DiscordRpcException: ") + message;
    // Tests whether a code is present, so code 0 is printed too: "x" with 0 gives
    // "DiscordRpcException: x (code 0)".
    if (code)
        text += QStringLiteral(" (code ") + QString::number(*code) + u')';
    return text;
}

} // namespace

DiscordRpcException::DiscordRpcException(const QString &message, std::optional<int> code)
    : std::runtime_error(textOf(message, code).toStdString())
    , m_message(message)
    , m_code(code)
{ }

QString DiscordRpcException::toString() const
{
    return textOf(m_message, m_code);
}

} // namespace navro::presence
