#pragma once

#include <QString>
#include <optional>
#include <stdexcept>

namespace navro::presence {

// A failure reported by the RPC protocol: a message and Discord's error code, when it sent one.
class DiscordRpcException : public std::runtime_error
{
public:
    explicit DiscordRpcException(const QString &message, std::optional<int> code = std::nullopt);

    QString message() const { return m_message; }
    std::optional<int> code() const { return m_code; }
    // "DiscordRpcException: " + message [+ " (code " + code + ")"].
    QString toString() const;

private:
    QString m_message;
    std::optional<int> m_code;
};

} // namespace navro::presence
