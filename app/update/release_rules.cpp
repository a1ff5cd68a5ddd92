/*
 * Holds the rules that decide whether an offered release is newer, whether its link and digest are
 * acceptable, and how its file and size are written. The functions keep no state between calls;
 * the server address comes from the application's settings. releaseRefusalReason() combines the
 * link checks into one message for the user.
 */
#include "app/update/release_rules.h"

#include "app/core/config/app_env.h"

#include <QRegularExpression>
#include <QUrl>

namespace navro {

QList<qint64> parseVersionParts(const QString &versionName)
{
    static const QRegularExpression pattern(QStringLiteral("^v?([0-9]+(?:\\.[0-9]+)*)"));
    const QRegularExpressionMatch match = pattern.match(versionName);
    const QString numbers = match.hasMatch() ? match.captured(1) : QString();
    QList<qint64> parts;
    for (const QString &piece : numbers.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok);
        parts.append(ok ? value : 0);
    }
    while (parts.size() < 3)
        parts.append(0);
    return parts.mid(0, 3);
}

int compareVersionNames(const QString &a, const QString &b)
{
    const QList<qint64> left = parseVersionParts(a);
    const QList<qint64> right = parseVersionParts(b);
    // Compared as numbers, the first difference deciding: 1.10.0 is newer than 1.9.0, which a
    // comparison of the texts would reverse.
    for (int i = 0; i < 3; ++i) {
        if (left.at(i) != right.at(i))
            return left.at(i) < right.at(i) ? -1 : 1;
    }
    return 0;
}

bool isNewerRelease(
    qint64 serverCode, const QString &serverName, qint64 currentCode, const QString &currentName)
{
    // The codes decide and the names only break a tie. A code of 0 or less on either side means no
    // update, whatever the names say.
    if (serverCode <= 0 || currentCode <= 0)
        return false;
    if (serverCode > currentCode)
        return true;
    return serverCode == currentCode && !serverName.isEmpty() && !currentName.isEmpty()
        && compareVersionNames(serverName, currentName) == 1;
}

bool isSha256Hex(const std::optional<QString> &text)
{
    if (!text)
        return false;
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    // Accepts upper case and surrounding spaces but does not change the caller's text, which must
    // be normalised before it is compared with a computed digest.
    return pattern.match(text->trimmed().toLower()).hasMatch();
}

bool isHttpsDownloadUrl(const QString &address)
{
    return address.trimmed().toLower().startsWith(QLatin1String("https://"));
}

std::optional<QString> installerExtension(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    // Only the path counts, so "/App.EXE?id=7" gives "exe". The dot is part of the test: "/appexe"
    // gives none.
    const QString path = url.path().toLower();
    for (const char *type : {"exe", "msi", "msix"}) {
        if (path.endsWith(QLatin1Char('.') + QLatin1String(type)))
            return QString::fromLatin1(type);
    }
    return std::nullopt;
}

// None means that the link is acceptable. The order picks the message: an empty link would also
// fail the https test, but is reported as missing.
std::optional<QString> releaseRefusalReason(const QString &address)
{
    if (address.trimmed().isEmpty())
        return QStringLiteral("This update has no download link.");
    if (!isHttpsDownloadUrl(address))
        return QStringLiteral("Refusing to install over an insecure connection.");
    if (!installerExtension(address))
        return QStringLiteral("This update is not a supported installer format");
    return std::nullopt;
}

QString unverifiableReleaseMessage()
{
    return QStringLiteral("This update cannot be verified and will not be installed.");
}

QString updateBaseUrl()
{
    QString base = AppEnv::require(QStringLiteral("OTA_UPDATE_BASE_URL"));
    // Removes every trailing slash, so that appending "/api/app-update" does not double it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString updateApiBase()
{
    return updateBaseUrl() + QStringLiteral("/api/app-update");
}

QString safeVersionName(const QString &versionName)
{
    QString safe = versionName;
    // Works on single UTF-16 units: "1.2/3 b" becomes "1.2_3_b". No path separator survives, so
    // the name cannot point into another folder.
    for (QChar &c : safe) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')
            || (u >= '0' && u <= '9') || u == '.' || u == '-' || u == '_';
        if (!allowed)
            c = QLatin1Char('_');
    }
    return safe;
}

// Gives "NavroApp_1.2.0.exe", or "NavroApp_1.2.0_5000.exe" with a time of 5000; without a version,
// "update" takes its place.
QString packageFileName(const std::optional<QString> &versionName, const QString &type,
    std::optional<qint64> millisecondsSinceEpoch)
{
    QString name = QStringLiteral("NavroApp_")
        + (versionName ? safeVersionName(*versionName) : QStringLiteral("update"));
    if (millisecondsSinceEpoch)
        name += QLatin1Char('_') + QString::number(*millisecondsSinceEpoch);
    return name + QLatin1Char('.') + type;
}

QString releaseSizeText(qint64 bytes, int decimals)
{
    // One MB is 1024 * 1024 bytes here: 1572864 bytes with one decimal give "1.5 MB".
    return QString::number(double(bytes) / 1048576.0, 'f', decimals) + QStringLiteral(" MB");
}

} // namespace navro
