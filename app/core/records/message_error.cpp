/*
 * Builds and reads back failure texts: the prefixed message is kept as UTF-8 in the base class,
 * and errorText decodes what() as UTF-8.
 */
#include "app/core/records/message_error.h"

namespace navro {

MessageError::MessageError(const QString &message)
    : std::runtime_error(QString(QStringLiteral("Exception: ") + message).toStdString())
    , m_message(message)
{ }

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null pointer is undefined, so null falls through to the unknown text.
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) { }
    return QStringLiteral("Unknown error");
}

} // namespace navro
