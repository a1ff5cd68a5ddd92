#pragma once

#include <QString>
#include <stdexcept>

namespace navro::presence {

// A failure to open one pipe instance: its name, the system's error code and a message.
class WindowsPipeException : public std::runtime_error
{
public:
    // The code of an instance whose every pipe is in use.
    static constexpr int pipeBusy = 231;

    WindowsPipeException(const QString &pipeName, int code, const QString &message);

    QString pipeName() const { return m_pipeName; }
    int code() const { return m_code; }
    QString message() const { return m_message; }
    // "WindowsPipeException(" + name + ", error " + code + ": " + message + ")".
    QString toString() const;

private:
    QString m_pipeName;
    int m_code;
    QString m_message;
};

} // namespace navro::presence
