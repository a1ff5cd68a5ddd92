/*
 * Carries a pipe failure as separate values for code that decides on them and as one formatted
 * text for what().
 */
#include "app/presence/windows_pipe_exception.h"

namespace navro::presence {

WindowsPipeException::WindowsPipeException(
    const QString &pipeName, int code, const QString &message)
    : std::runtime_error(QStringLiteral("WindowsPipeException(%1, error %2: %3)")
                             .arg(pipeName, QString::number(code), message)
                             .toStdString())
    , m_pipeName(pipeName)
    , m_code(code)
    , m_message(message)
{ }

QString WindowsPipeException::toString() const
{
    // Converts back from the UTF-8 text the constructor stored.
    return QString::fromStdString(what());
}

} // namespace navro::presence
