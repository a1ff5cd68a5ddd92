#pragma once

#include "app/core/records/user.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace navro::profile {

// Texts of the profile page.
struct ProfileTexts
{
    // "Active now" while online; "Unknown" without a last-seen time; else "Just now", "nm ago",
    // "nh ago", "nd ago" (up to 6 days), then the month and year.
    static QString lastSeenLabel(const User &user, const QDateTime &now);
    // "Jan 2025": the English month abbreviation and the year of the date's own calendar.
    static QString formatMonthYear(const QDateTime &date);
    // "Not set" when absent or empty; "Male", "Female", "Other"; any other text
    // "Prefer not to say".
    static QString genderLabel(const std::optional<QString> &gender);
    // The name a profile shows: display_name when not empty, else the username.
    static QString shownName(const User &user);
};

} // namespace navro::profile
