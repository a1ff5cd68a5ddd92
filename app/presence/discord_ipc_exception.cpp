/*
 * Carries an IPC failure whose what() and toString() are built by one function, so the two agree.
 */
#include "app/presence/discord_ipc_exception.h"

namespace navro::presence {

namespace {

QString textOf(const QString &message, const std::optional<WindowsPipeException> &cause)
{
    QString text = QStringLiteral("DiscordIpcException: ") + message;
    if (cause)
        text += QStringLiteral(" (") + cause->toString() + u')';
    return text;
}

} // namespace

// The base class is initialised first, so it reads cause before the last initialiser moves it
// away.
DiscordIpcException::DiscordIpcException(
    const QString &message, std::optional<WindowsPipeException> cause)
    : std::runtime_error(textOf(message, cause).toStdString())
    , m_message(message)
    , m_cause(std::move(cause))
{ }

QString DiscordIpcException::toString() const
{
    return textOf(m_message, m_cause);
}

} // namespace navro::presence
