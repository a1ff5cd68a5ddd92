#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace navro {

// A plain failure that carries one message. Its text form (what()) is "Exception: " followed by
// the message; screens strip that prefix before they show it.
class MessageError : public std::runtime_error
{
public:
    explicit MessageError(const QString &message);

    QString message() const { return m_message; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};

// The text form of any failure: what() as text.
QString errorText(const std::exception &error);
// The text form of the exception held by the pointer, or "Unknown error" for a non-standard one.
QString errorText(const std::exception_ptr &error);

} // namespace navro
