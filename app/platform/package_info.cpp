#include "app/platform/package_info.h"

namespace navro::platform {

PackageInfo::PackageInfo(QString appName, const QString &versionText, QString packageName)
    : m_appName(std::move(appName))
    , m_packageName(std::move(packageName))
{
    // The part before "+" is the version name, the part after it the build number.
    const qsizetype plus = versionText.indexOf(QLatin1Char('+'));
    if (plus < 0) {
        m_version = versionText;
    } else {
        m_version = versionText.left(plus);
        m_buildNumber = versionText.mid(plus + 1);
    }
}

} // namespace navro::platform
