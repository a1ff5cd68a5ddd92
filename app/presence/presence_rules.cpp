/*
 * Turns what the player or the reader shows into the texts, buttons and image addresses of a
 * Discord activity, and checks such values before they are used. The functions keep no state
 * between calls; the only side effect is a warning in the Discord log when text is cut or buttons
 * are dropped. Page addresses build on each other, from content page to episode page to the button
 * list. Image checks are layered too, the probe check starting from the public https check.
 * Activities are compared through a canonical text of their JSON.
 */
#include "app/presence/presence_rules.h"

#include "app/presence/discord_log.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace navro::presence {

namespace {

// Counts code points, not UTF-16 units, so a character outside the basic plane, such as an emoji
// stored as a surrogate pair, counts once.
int codePoints(const QString &text)
{
    return static_cast<int>(text.toUcs4().size());
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString truncateActivityText(const QString &text, int n)
{
    // The cut is made on code points, so it can't split a surrogate pair as cutting the QString at
    // n units could.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= n)
        return text;
    discordLog(DiscordLogLevel::warning,
        QStringLiteral("truncated activity text from %1 to %2 characters")
            .arg(points.size())
            .arg(n));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), n);
}

QString canonicalActivityText(const QJsonValue &value)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        std::sort(keys.begin(), keys.end());
        QStringList members;
        for (const QString &key : keys)
            members.append(key + u':' + canonicalActivityText(object.value(key)));
        return u'{' + members.join(u',') + u'}';
    }
    if (value.isArray()) {
        QStringList items;
        for (const QJsonValue &item : value.toArray())
            items.append(canonicalActivityText(item));
        return u'[' + items.join(u',') + u']';
    }
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers print without exponent or decimal point, so 5.0 gives "5". The bound keeps
        // the cast to qint64 defined, since that type ends near 9.22e18.
        if (number == std::floor(number) && std::abs(number) < 9.0e18)
            return QString::number(static_cast<qint64>(number));
        return QString::number(number);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

bool sameActivity(const DiscordActivity &a, const DiscordActivity &b)
{
    return canonicalActivityText(a.toJson()) == canonicalActivityText(b.toJson());
}

bool isValidButton(const DiscordButton &button)
{
    if (button.label.trimmed().isEmpty())
        return false;
    if (codePoints(button.url) > maxButtonUrl)
        return false;
    const QUrl url(button.url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QList<DiscordButton> keepValidButtons(const QList<DiscordButton> &buttons)
{
    QList<DiscordButton> kept;
    // With too many buttons the choice is by position: an invalid one among the first two is left
    // out and a valid third does not take its place, so invalid, valid, valid gives one button.
    if (buttons.size() > maxButtons) {
        discordLog(DiscordLogLevel::warning,
            QStringLiteral("activity carries %1 buttons; Discord renders at most 2, keeping the "
                           "first 2")
                .arg(buttons.size()));
        for (int i = 0; i < maxButtons; ++i) {
            if (isValidButton(buttons.at(i)))
                kept.append(buttons.at(i));
        }
        return kept;
    }
    for (const DiscordButton &button : buttons) {
        if (isValidButton(button))
            kept.append(button);
    }
    if (kept.size() < buttons.size())
        discordLog(DiscordLogLevel::warning,
            QStringLiteral("dropped %1 invalid activity button(s); labels must be at most %2 "
                           "characters and URLs must be http or https")
                .arg(buttons.size() - kept.size())
                .arg(maxButtonLabel));
    return kept;
}

bool isPublicHttpsImageUrl(const std::optional<QString> &address)
{
    if (!address)
        return false;
    const QString text = address->trimmed();
    if (text.isEmpty() || text == QLatin1String("null"))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return false;
    if (url.scheme().toLower() != QLatin1String("https"))
        return false;
    const QString host = url.host().toLower();
    // Matches 172.16. to 172.31. only. The dot after the second number keeps 172.160.x.x from
    // matching on its first digits, and being static the pattern is built once.
    static const QRegularExpression private172(QStringLiteral("^172\\.(1[6-9]|2\\d|3[01])\\."));
    if (host.isEmpty() || host == QLatin1String("localhost")
        || host.startsWith(QLatin1String("127.")) || host == QLatin1String("0.0.0.0")
        || host == QLatin1String("::1") || host.startsWith(QLatin1String("10."))
        || host.startsWith(QLatin1String("192.168.")) || private172.match(host).hasMatch())
        return false;
    return true;
}

bool isProbeableImageUrl(const QString &address, const QStringList &imageHosts)
{
    if (!isPublicHttpsImageUrl(address))
        return false;
    // The whole host must match, so a subdomain of an allowed host is refused; letter case is
    // ignored and empty entries are skipped.
    const QString host = QUrl(address.trimmed()).host().toLower();
    for (const QString &allowed : imageHosts) {
        const QString expected = allowed.toLower();
        if (!expected.isEmpty() && host == expected)
            return true;
    }
    return false;
}

QString largeImageFor(const std::optional<QString> &image)
{
    if (isPublicHttpsImageUrl(image))
        return image->trimmed();
    return appLogoImage;
}

QString presenceDetails(const PresenceContent &content)
{
    if (content.subtitle && !content.subtitle->isEmpty())
        return *content.subtitle;
    return content.title;
}

QString presenceStateLine(const PresenceContent &content)
{
    // With a chapter title, presenceDetails shows that title, so this line carries the manga's;
    // without one the details already show it and the line stays general.
    const bool hasSubtitle = content.subtitle && !content.subtitle->isEmpty();
    if (content.type == QLatin1String("manga"))
        return hasSubtitle ? QStringLiteral("Reading ") + content.title
                           : QStringLiteral("Reading on Navro");
    if (!content.episodeId)
        return content.type == QLatin1String("movie") ? QStringLiteral("Watching a movie")
                                                      : QStringLiteral("Watching a series");
    QString name;
    if (content.subtitle)
        name = *content.subtitle;
    else if (content.episode)
        name = QStringLiteral("Episode ") + QString::number(*content.episode);
    else
        name = QStringLiteral("Episode");
    if (!content.season)
        return name;
    // Season 1, episode 5 with the subtitle "Pilot" gives "S01E05 Pilot"; without a subtitle it
    // gives "S01E05 Episode 5". A missing episode number is written as E00.
    return u'S' + twoDigits(*content.season) + u'E' + twoDigits(content.episode.value_or(0)) + u' '
        + name;
}

QString activityKey(const PresenceContent &content)
{
    // The prefixes keep the two kinds apart: content 7 gives "content:7", its episode 9 gives
    // "episode:7:9".
    if (!content.episodeId)
        return QStringLiteral("content:") + QString::number(content.contentId);
    return QStringLiteral("episode:") + QString::number(content.contentId) + u':'
        + QString::number(*content.episodeId);
}

QString contentPageUrl(const QString &webSite, qint64 contentId)
{
    return webSite + QStringLiteral("/anime/") + QString::number(contentId);
}

QString episodePageUrl(const QString &webSite, qint64 contentId, qint64 episodeId)
{
    return contentPageUrl(webSite, contentId) + QStringLiteral("/episode/")
        + QString::number(episodeId);
}

QList<DiscordButton> watchButtons(const QString &webSite, const PresenceContent &content)
{
    const QString contentPage = contentPageUrl(webSite, content.contentId);
    // Content 7 with episode 9 leads to "/anime/7/episode/9" first and "/anime/7" second. Without
    // an episode both addresses are equal and only one button is made, so the list stays within
    // maxButtons.
    const QString first = content.episodeId
        ? episodePageUrl(webSite, content.contentId, *content.episodeId)
        : contentPage;
    QList<DiscordButton> buttons {{QStringLiteral("Watch on Navro"), first}};
    if (contentPage != first)
        buttons.append({QStringLiteral("More info"), contentPage});
    return buttons;
}

std::optional<QString> discordAvatarUrl(
    const QString &avatarOrigin, const DiscordIdentity &identity)
{
    if (!identity.avatar || identity.avatar->isEmpty())
        return std::nullopt;
    const QString hash = *identity.avatar;
    // Discord marks the hash of an animated avatar with "a_"; such an image is asked for as a GIF,
    // others as PNG.
    return avatarOrigin + QStringLiteral("/avatars/") + identity.id + u'/' + hash + u'.'
        + (hash.startsWith(QLatin1String("a_")) ? QStringLiteral("gif") : QStringLiteral("png"))
        + QStringLiteral("?size=256");
}

} // namespace navro::presence
