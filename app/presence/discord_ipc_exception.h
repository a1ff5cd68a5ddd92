#pragma once

#include "app/presence/windows_pipe_exception.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace navro::presence {

// A failure of the IPC transport: a message and, when opening failed, the last pipe error met.
class DiscordIpcException : public std::runtime_error
{
public:
    explicit DiscordIpcException(
        const QString &message, std::optional<WindowsPipeException> cause = std::nullopt);

    QString message() const { return m_message; }
    const std::optional<WindowsPipeException> &cause() const { return m_cause; }
    // "DiscordIpcException: " + message [+ " (" + cause + ")"].
    QString toString() const;

private:
    QString m_message;
    std::optional<WindowsPipeException> m_cause;
};

} // namespace navro::presence
