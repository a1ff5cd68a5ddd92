#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <optional>

namespace navro {

// One published release of the Windows application, as the update server describes it.
struct AppRelease
{
    qint64 id = 0; // the server's id, sent back in status reports
    QString versionName; // dotted numbers, as people read it
    qint64 versionCode = 0; // build number: the greater code is the newer release
    qint64 fileSize = 0; // package size in bytes
    QString changelog; // one item a line
    bool isCritical = false; // must be installed
    QString downloadUrl; // address of the installer package
    QString fileHash; // SHA-256 of the package, hexadecimal

    // Reads a release from a decoded JSON object. The three whole numbers take a JSON whole
    // number as it is and parse any other value's text form (a real number, "17.0" or a missing
    // key give 0); `realMembers` names the members that were written as real numbers in the JSON
    // text (the JSON decoder keeps 17.0 as the whole number 17, see realNumberMembers). The texts
    // are "" when absent or null; any other kind raises FormatError, as does a value that is not
    // an object. is_critical holds for true, 1 and "1". download_url loses every backtick and
    // surrounding blanks.
    static AppRelease fromJson(const QJsonValue &json, const QSet<QString> &realMembers = {});
    // The eight keys in order; fromJson(toJson(r)) == r.
    QJsonObject toJson() const;
    QByteArray toJsonText() const;

    bool operator==(const AppRelease &) const = default;
};

// What the start-up check found: a newer release on offer (and whether it must be installed),
// or nothing.
struct UpdateCheckResult
{
    bool available = false;
    bool force = false;
    std::optional<AppRelease> release;

    static UpdateCheckResult none() { return {}; }
    bool operator==(const UpdateCheckResult &) const = default;
};

// The members of the object under `objectKey` of a JSON text's top-level object (the whole
// top-level object when `objectKey` is empty) whose values are written as real numbers (with a
// fraction or an exponent). Empty for a text that is not such JSON.
QSet<QString> realNumberMembers(const QByteArray &json, const QString &objectKey = {});

} // namespace navro
