#pragma once

#include <QString>
#include <exception>
#include <string>

namespace navro {

// A fatal error in the build's configuration (a missing or unknown AppEnv key). what() is the
// full text.
class ConfigurationError : public std::exception
{
public:
    explicit ConfigurationError(const QString &text)
        : m_text(text.toStdString())
    { }

    const char *what() const noexcept override { return m_text.c_str(); }
    QString text() const { return QString::fromStdString(m_text); }

private:
    std::string m_text;
};

} // namespace navro
