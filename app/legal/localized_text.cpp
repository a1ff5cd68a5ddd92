/*
 * Builds the diagnostic form from the English text alone.
 */
#include "app/legal/localized_text.h"

namespace navro::legal {

QString LocalizedText::toString() const
{
    return QStringLiteral("LocalizedText(") + en + QLatin1Char(')');
}

} // namespace navro::legal
