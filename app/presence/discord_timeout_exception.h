#pragma once

#include <QString>
#include <stdexcept>

namespace navro::presence {

// A time limit of the RPC conversation passed (the handshake or a command).
class DiscordTimeoutException : public std::runtime_error
{
public:
    explicit DiscordTimeoutException(const QString &message)
        : std::runtime_error(QString(QStringLiteral("TimeoutException: ") + message).toStdString())
        , m_message(message)
    { }

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace navro::presence
