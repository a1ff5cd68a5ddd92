#include "app/update/update_service.h"

namespace navro {

QString toString(UpdateState state)
{
    switch (state) {
    case UpdateState::idle:
        return QStringLiteral("UpdateState.idle");
    case UpdateState::checking:
        return QStringLiteral("UpdateState.checking");
    case UpdateState::available:
        return QStringLiteral("UpdateState.available");
    case UpdateState::downloading:
        return QStringLiteral("UpdateState.downloading");
    case UpdateState::installing:
        return QStringLiteral("UpdateState.installing");
    case UpdateState::completed:
        return QStringLiteral("UpdateState.completed");
    case UpdateState::error:
        return QStringLiteral("UpdateState.error");
    }
    return {};
}

void UpdateService::setAvailable(const Release &release)
{
    if (isDisposed())
        return;
    m_latestVersionName = release.versionName;
    m_changelog = release.changelog;
    m_critical = release.critical;
    m_sizeText = release.sizeText;
    m_state = UpdateState::available;
    notifyListeners();
}

void UpdateService::setState(UpdateState state)
{
    if (isDisposed() || state == m_state)
        return;
    m_state = state;
    notifyListeners();
}

void UpdateService::setDownloadProgress(double progress)
{
    if (isDisposed())
        return;
    m_downloadProgress = progress;
    notifyListeners();
}

} // namespace navro
