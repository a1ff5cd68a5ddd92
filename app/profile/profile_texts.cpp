/*
 * Turns user record fields into the short English texts shown on a profile. The functions keep no
 * state, and the current time is passed in, so the same input gives the same text.
 */
#include "app/profile/profile_texts.h"

#include <QStringList>

namespace navro::profile {

namespace {

QString monthAbbreviation(int month)
{
    static const QStringList names {QStringLiteral("Jan"), QStringLiteral("Feb"),
        QStringLiteral("Mar"), QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
        QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"),
        QStringLiteral("Nov"), QStringLiteral("Dec")};
    // An invalid date has month 0, which asks for index -1; value() answers that with an empty
    // string instead of failing.
    return names.value(month - 1);
}

} // namespace

QString ProfileTexts::lastSeenLabel(const User &user, const QDateTime &now)
{
    if (user.isOnline.value_or(false))
        return QStringLiteral("Active now");
    if (!user.lastSeen)
        return QStringLiteral("Unknown");
    // A last-seen time ahead of `now`, as with clocks that differ, counts as zero seconds and
    // reads "Just now".
    const qint64 seconds = std::max<qint64>(0, user.lastSeen->secsTo(now));
    if (seconds < 60)
        return QStringLiteral("Just now");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("m ago");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("h ago");
    // Divisions round down: 3599 seconds read "59m ago", 7199 read "1h ago", and 6 days 23 hours
    // still read "6d ago".
    const qint64 days = seconds / 86400;
    if (days > 6)
        return formatMonthYear(*user.lastSeen);
    return QString::number(days) + QStringLiteral("d ago");
}

QString ProfileTexts::formatMonthYear(const QDateTime &date)
{
    return monthAbbreviation(date.date().month()) + QLatin1Char(' ')
        + QString::number(date.date().year());
}

QString ProfileTexts::genderLabel(const std::optional<QString> &gender)
{
    if (!gender || gender->isEmpty())
        return QStringLiteral("Not set");
    const QString lower = gender->toLower();
    if (lower == QLatin1String("male"))
        return QStringLiteral("Male");
    if (lower == QLatin1String("female"))
        return QStringLiteral("Female");
    if (lower == QLatin1String("other"))
        return QStringLiteral("Other");
    // Unrecognised values land here too, so a new value needs its own branch above to be shown as
    // itself.
    return QStringLiteral("Prefer not to say");
}

QString ProfileTexts::shownName(const User &user)
{
    const QString name = user.displayName.value_or(QString());
    return name.isEmpty() ? user.username : name;
}

} // namespace navro::profile
