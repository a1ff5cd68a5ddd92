/*
 * Turns raw error text into one of five fixed sentences for the user by searching it for telltale
 * substrings.
 */
#include "app/profile/profile_save_error.h"

namespace navro::profile {

QString mapProfileSaveError(const QString &error)
{
    const QString text = error.toLower();
    const auto has = [&text](const char *part) { return text.contains(QLatin1String(part)); };
    // The order settles texts with several hits: "401: connection closed" gives the session
    // message, because the network test comes later.
    if (has("unauthorized") || has("401"))
        return QStringLiteral("Your session expired. Sign in again and retry.");
    if (has("taken") || has("exists"))
        return QStringLiteral("That username is already taken.");
    if (has("socket") || has("connection") || has("network"))
        return QStringLiteral("Network error. Check your connection and try again.");
    if (has("too large") || has("413"))
        return QStringLiteral("That image is too large. Try one under 2 MB.");
    return QStringLiteral("Something went wrong. Please try again.");
}

} // namespace navro::profile
