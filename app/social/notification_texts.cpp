#include "app/social/notification_texts.h"

#include <QStringList>

namespace navro {

NotificationTarget notificationTarget(const AppNotification &n)
{
    const QString &type = n.type;
    if (type == QLatin1String("comment") || type == QLatin1String("discussion")
        || type == QLatin1String("reply"))
        return n.actionId ? NotificationTarget::discussion : NotificationTarget::none;
    if (type == QLatin1String("challenge") || type == QLatin1String("mention")
        || type == QLatin1String("friend_request"))
        return n.actionId ? NotificationTarget::profile : NotificationTarget::none;
    if (type == QLatin1String("follow"))
        return n.actionId || n.actor ? NotificationTarget::profile : NotificationTarget::none;
    if (type.startsWith(QLatin1String("request")))
        return NotificationTarget::request;
    return NotificationTarget::none;
}

QString notificationMessage(const AppNotification &n)
{
    if (n.body && !n.body->isEmpty())
        return *n.body;
    const QString actor = n.actor ? n.actor->displayName() : QStringLiteral("Someone");
    const QString content = n.icon && !n.icon->isEmpty() ? *n.icon : QStringLiteral("Content");
    const QString quoted = QLatin1Char('"') + content + QLatin1Char('"');
    const QString &type = n.type;
    if (type == QLatin1String("comment"))
        return actor + QStringLiteral(" replied to your comment");
    if (type == QLatin1String("reply"))
        return actor + QStringLiteral(" replied to you");
    if (type == QLatin1String("discussion"))
        return actor + QStringLiteral(" commented on your post");
    if (type == QLatin1String("mention"))
        return actor + QStringLiteral(" mentioned you");
    if (type == QLatin1String("friend_request"))
        return actor + QStringLiteral(" sent you a friend request");
    if (type == QLatin1String("follow"))
        return actor + QStringLiteral(" started following you");
    if (type == QLatin1String("challenge"))
        return actor + QStringLiteral(" challenged you");
    if (type == QLatin1String("request_done") || type == QLatin1String("request_completed"))
        return QStringLiteral("Great news! ") + quoted
            + QStringLiteral(" is now available to watch.");
    if (type == QLatin1String("request_declined"))
        return QStringLiteral("Your request for ") + quoted + QStringLiteral(" was declined.");
    if (type == QLatin1String("request_failed"))
        return QStringLiteral("Processing failed for ") + quoted + QLatin1Char('.');
    if (type == QLatin1String("request_approved"))
        return QStringLiteral("Your request for ") + quoted + QStringLiteral(" has been approved.");
    if (type == QLatin1String("request_processing"))
        return QStringLiteral("We are currently processing ") + quoted + QLatin1Char('.');
    QString text = type;
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

QString formatNotificationTime(const std::optional<QDateTime> &time, const QDateTime &now)
{
    if (!time || !time->isValid())
        return {};
    const qint64 seconds = time->secsTo(now);
    if (seconds < 60)
        return QStringLiteral("Just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    const qint64 days = hours / 24;
    if (days < 7)
        return QString::number(days) + QStringLiteral("d ago");
    static const QStringList months {QStringLiteral("Jan"), QStringLiteral("Feb"),
        QStringLiteral("Mar"), QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
        QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"),
        QStringLiteral("Nov"), QStringLiteral("Dec")};
    // The date as the service wrote it (no change of time zone), as the other dates show.
    const QDate date = time->date();
    return months.at(date.month() - 1) + QLatin1Char(' ') + QString::number(date.day());
}

QString formatNotificationTime(const std::optional<QDateTime> &time)
{
    return formatNotificationTime(time, QDateTime::currentDateTime());
}

} // namespace navro
