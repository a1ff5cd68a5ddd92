/*
 * Builds the short texts of the experience cards: action labels, shortened point counts, badge
 * progress and signed awards. The two count formats share one routine and differ only in how they
 * treat millions.
 */
#include "app/profile/xp_texts.h"

#include <QHash>

namespace navro::profile {

namespace {

QString scaled(qint64 value, double divisor, bool alwaysDecimal, const char *suffix)
{
    const double quotient = double(value) / divisor;
    // With a divisor of 1,000, 1,500 gives "1.5K" and 12,400 gives "12K". For 12,300,000 the flag
    // decides between "12.3M" and "12M".
    const int decimals = (alwaysDecimal || quotient < 10.0) ? 1 : 0;
    return QString::number(quotient, 'f', decimals) + QLatin1String(suffix);
}

QString compact(qint64 value, bool millionsAlwaysDecimal)
{
    if (value >= 1000000)
        return scaled(value, 1000000.0, millionsAlwaysDecimal, "M");
    // Negative values also end here and are written in full, however large.
    if (value < 1000)
        return QString::number(value);
    return scaled(value, 1000.0, false, "K");
}

} // namespace

QString XpTexts::xpActionLabel(const QString &action)
{
    static const QHash<QString, QString> labels {
        {QStringLiteral("view_content"), QStringLiteral("Watched something")},
        {QStringLiteral("create_post"), QStringLiteral("Created a post")},
        {QStringLiteral("create_comment"), QStringLiteral("Commented")},
        {QStringLiteral("reply_comment"), QStringLiteral("Replied to a comment")},
        {QStringLiteral("receive_like"), QStringLiteral("Received a like")},
        {QStringLiteral("lose_like"), QStringLiteral("Lost a like")},
        {QStringLiteral("play_game"), QStringLiteral("Played a game")},
        {QStringLiteral("site_engagement"), QStringLiteral("Site engagement")},
    };
    const auto it = labels.constFind(action);
    if (it != labels.constEnd())
        return *it;
    // A code the service adds later still reads as words: "share_clip" becomes "share clip".
    QString label = action;
    return label.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString XpTexts::formatPeriodXp(qint64 xp)
{
    return compact(xp, false);
}

QString XpTexts::formatBadgeRemaining(qint64 remaining)
{
    return compact(remaining, true);
}

QString XpTexts::badgeProgressLabel(const XpBadge &badge)
{
    // A target of 50 with 20 reached gives "30 to go". An earned badge ignores the difference.
    const qint64 left = badge.target - badge.current;
    if (!badge.earned && left > 0)
        return formatBadgeRemaining(left) + QStringLiteral(" to go");
    return QStringLiteral("Earned");
}

QString XpTexts::signedXp(qint64 xp)
{
    // Only the plus is added by hand, since a negative number brings its own minus.
    return (xp >= 0 ? QStringLiteral("+") : QString()) + QString::number(xp)
        + QStringLiteral(" XP");
}

} // namespace navro::profile
