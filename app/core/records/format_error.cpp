/*
 * Builds the prefixed exception text once and keeps the bare message beside it.
 */
#include "app/core/records/format_error.h"

namespace navro {

FormatError::FormatError(const QString &message)
    : std::runtime_error(QString(QStringLiteral("FormatException: ") + message).toStdString())
    , m_message(message)
{ }

} // namespace navro
