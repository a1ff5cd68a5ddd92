#pragma once

#include <QString>

namespace navro::platform {

// What the running package says about itself: the product name, the version name and build
// number (from a version text such as "1.11.0+5003") and the internal package name.
class PackageInfo
{
public:
    PackageInfo(QString appName, const QString &versionText, QString packageName);

    QString appName() const { return m_appName; }
    QString version() const { return m_version; }
    QString buildNumber() const { return m_buildNumber; }
    QString packageName() const { return m_packageName; }

private:
    QString m_appName;
    QString m_version;
    QString m_buildNumber;
    QString m_packageName;
};

} // namespace navro::platform
