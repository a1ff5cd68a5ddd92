#pragma once

#include <QString>

namespace navro::profile {

// The public share link of a profile.
struct ProfileLink
{
    // base + "/u/" + the username as one URI component (RFC 2396 unreserved set; every other
    // UTF-8 byte as %XX) + "?id=" + id, with exactly one slash between the base and "u/"
    // whatever the base ends with.
    static QString buildProfileLink(qint64 userId, const QString &username, const QString &base);
    // buildProfileLink on the configured share site.
    static QString buildProfileLink(qint64 userId, const QString &username);
    // The share site: the setting SHARE_SITE_URL when given, else https on the service's domain
    // (the host of BASE_URL without a leading "api.").
    static QString shareSite();
};

} // namespace navro::profile
