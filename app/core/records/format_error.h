#pragma once

#include <QString>
#include <stdexcept>

namespace navro {

// Input that cannot be read: a JSON value of the wrong kind or shape, a text that does not parse.
// Its text form (what()) is "FormatException: " followed by the message.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const QString &message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace navro
