#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace navro {

// The updater's rules, without state: which release is newer, which may be installed, and where
// the update server is.

// The first three numbers of a version name: "^v?([0-9]+(\.[0-9]+)*)" at its start (a lower-case
// v only), each piece a whole number, padded with zeros or cut to three. "1.4.2-beta+7" gives
// 1, 4, 2; "build-9" and "" give 0, 0, 0.
QList<qint64> parseVersionParts(const QString &versionName);
// -1, 0 or 1 by the three numbers of each name, compared in order.
int compareVersionNames(const QString &a, const QString &b);
// True when both codes are above 0 and either the server's code is greater, or the codes are
// equal, both names are given and the server's name compares greater.
bool isNewerRelease(
    qint64 serverCode, const QString &serverName, qint64 currentCode, const QString &currentName);

// Exactly 64 hexadecimal digits once trimmed (either case).
bool isSha256Hex(const std::optional<QString> &text);
// Starts with "https://" once trimmed, in any case.
bool isHttpsDownloadUrl(const QString &address);
// "exe", "msi" or "msix" when the address's path (lower-cased; no query or fragment) ends with
// that type after a point; none otherwise, and for an address that is not a URI.
std::optional<QString> installerExtension(const QString &address);
// Why a package address may not be installed ("This update has no download link.", "Refusing
// to install over an insecure connection.", "This update is not a supported installer format"),
// or none when it may.
std::optional<QString> releaseRefusalReason(const QString &address);
// The message of a release whose digest is missing or malformed.
QString unverifiableReleaseMessage();

// OTA_UPDATE_BASE_URL without trailing "/" (a ConfigurationError when it is not configured).
QString updateBaseUrl();
// updateBaseUrl() + "/api/app-update".
QString updateApiBase();

// Every character but ASCII letters, digits, ".", "-" and "_" replaced by "_".
QString safeVersionName(const QString &versionName);
// "NavroApp_" + the safe version ("update" without one) + "." + type; with a time, the name of
// the second choice when a stale file cannot be removed: "..._<milliseconds>.<type>".
QString packageFileName(const std::optional<QString> &versionName, const QString &type,
    std::optional<qint64> millisecondsSinceEpoch = std::nullopt);

// A package size in mebibytes followed by " MB", with `decimals` decimals (15,728,640 bytes:
// "15.0 MB" with one, "15 MB" with none).
QString releaseSizeText(qint64 bytes, int decimals);

} // namespace navro
