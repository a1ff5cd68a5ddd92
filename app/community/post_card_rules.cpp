/*
 * Decides what a post card shows: the age text, the author's colour, the verified badge and
 * whether the viewer owns the post. The functions keep no state, and the two age formats take the
 * current time as an argument, so the same input gives the same text.
 */
#include "app/community/post_card_rules.h"

#include "app/community/community_style.h"
#include "app/core/records/user.h"

namespace navro::community {

namespace {

constexpr qint64 minute = 60;
constexpr qint64 hour = 3600;
constexpr qint64 day = 86400;

} // namespace

QString formatCardAge(const QDateTime &created, const QDateTime &now)
{
    const qint64 d = created.secsTo(now);
    if (d < 0)
        return QStringLiteral("now");
    // Whole days count: 7 days and 23 hours still give "7d", and the date starts at 8 full days.
    if (d / day > 7) {
        const QDate date = created.date();
        return QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day())
            + QLatin1Char('/') + QString::number(date.year());
    }
    if (d / day >= 1)
        return QString::number(d / day) + QLatin1Char('d');
    if (d / hour >= 1)
        return QString::number(d / hour) + QLatin1Char('h');
    if (d / minute >= 1)
        return QString::number(d / minute) + QLatin1Char('m');
    return QStringLiteral("now");
}

QString formatHomeCardAge(const QDateTime &created, const QDateTime &now)
{
    const qint64 d = created.secsTo(now);
    // A time in the future needs no test of its own: the difference is negative, so it fails the
    // day and hour tests and ends at "Just now".
    if (d / day >= 8) {
        const QDate date = created.date();
        return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month());
    }
    if (d / day >= 1)
        return QString::number(d / day) + QStringLiteral("d ago");
    if (d / hour >= 1)
        return QString::number(d / hour) + QStringLiteral("h ago");
    if (d / minute < 1)
        return QStringLiteral("Just now");
    return QString::number(d / minute) + QStringLiteral("m ago");
}

QColor authorColor(const CommunityPost &post)
{
    // Authors without a colour of their own, or with one that does not read, get the accent.
    if (!post.color)
        return style::accent;
    QString text = *post.color;
    // Puts a full alpha byte in front: "#102030" becomes "0xFF102030". An eight-digit "#80102030"
    // grows to ten digits, fails the range test below and gets the accent.
    if (text.startsWith(QLatin1Char('#')))
        text.replace(0, 1, QStringLiteral("0xFF"));
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    // Without the upper bound the cast to 32 bits would silently drop the high digits.
    if (!ok || value < 0 || value > 0xFFFFFFFFll)
        return style::accent;
    return QColor::fromRgba(QRgb(quint32(value)));
}

bool showsVerifiedBadge(const CommunityPost &post, const std::optional<User> &viewer)
{
    if (post.accountType == QLatin1String("admin"))
        return true;
    // Covers a post whose own copy does not name its author an admin while the session does.
    if (viewer && viewer->id == post.userId && viewer->accountType == QLatin1String("admin"))
        return true;
    return post.isVerified;
}

bool isOwnPost(const CommunityPost &post, const std::optional<User> &viewer)
{
    return viewer && viewer->id == post.userId;
}

} // namespace navro::community
