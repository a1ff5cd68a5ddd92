/*
 * Turns the stored upload values and the creation time of a community post into text for the
 * screen: full addresses and an age. The picture and avatar functions only choose the field and
 * the upload folder; the three-argument postUploadUrl builds the address. The shorter overloads
 * fill in the configured server root or the current UTC time, so the longer ones depend on their
 * arguments alone.
 */
#include "app/community/post_display_rules.h"

#include "app/core/config/app_env.h"

namespace navro::community {

QString postUploadUrl(
    const std::optional<QString> &value, const QString &folder, const QString &serverRoot)
{
    if (!value || value->isEmpty())
        return {};
    if (value->startsWith(QLatin1String("http://")) || value->startsWith(QLatin1String("https://")))
        return *value;
    // With folder "post", both "/public/upload/post/a.png" and plain "a.png" end as serverRoot +
    // "/public/upload/post/a.png". Only one leading "/" is dropped, and serverRoot is joined as
    // given.
    QString rest = *value;
    if (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    if (rest.startsWith(QLatin1String("public/upload/")))
        return serverRoot + QLatin1Char('/') + rest;
    return serverRoot + QStringLiteral("/public/upload/") + folder + QLatin1Char('/') + rest;
}

QString postUploadUrl(const std::optional<QString> &value, const QString &folder)
{
    return postUploadUrl(value, folder, AppEnv::serverRootUrl());
}

QString postImageUrl(const CommunityPost &post, const QString &serverRoot)
{
    return postUploadUrl(post.image, QStringLiteral("post"), serverRoot);
}

QString postImageUrl(const CommunityPost &post)
{
    return postImageUrl(post, AppEnv::serverRootUrl());
}

QString postAvatarUrl(const CommunityPost &post, const QString &serverRoot)
{
    return postUploadUrl(post.avatar, QStringLiteral("avatar"), serverRoot);
}

QString postAvatarUrl(const CommunityPost &post)
{
    return postAvatarUrl(post, AppEnv::serverRootUrl());
}

QString formatPostAge(const QDateTime &created, const QDateTime &now)
{
    // An invalid time also gives 0 seconds here, because secsTo returns 0 for it.
    const qint64 seconds = qMax(qint64(0), created.secsTo(now));
    // Whole days, rounded down: 7 days and 23 hours still count as 7, and the date form starts at
    // 8 full days.
    const qint64 days = seconds / 86400;
    if (days >= 8) {
        const QDate date = created.date();
        return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month())
            + QLatin1Char('/') + QString::number(date.year());
    }
    if (days >= 1)
        return QString::number(days) + QStringLiteral(" days ago");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral(" minutes ago");
    return QString::number(seconds / 3600) + QStringLiteral(" hours ago");
}

QString formatPostAge(const QDateTime &created)
{
    return formatPostAge(created, QDateTime::currentDateTimeUtc());
}

} // namespace navro::community
