#pragma once

#include "app/ui/change_notifier.h"

#include <QString>
#include <optional>

namespace navro {

enum class UpdateState { idle, checking, available, downloading, installing, completed, error };

// "UpdateState." followed by the value's name.
QString toString(UpdateState state);

// The updater's state holder, as the shell reads it: the newest version known, the state of the
// update, its changelog, whether it is critical and its size. The update area fills in the check,
// download and installation.
class UpdateService : public ui::ChangeNotifier
{
    Q_OBJECT
public:
    using ui::ChangeNotifier::ChangeNotifier;

    struct Release
    {
        QString versionName;
        std::optional<QString> changelog;
        bool critical = false;
        std::optional<QString> sizeText;
    };

    UpdateState state() const { return m_state; }
    const std::optional<QString> &latestVersionName() const { return m_latestVersionName; }
    const std::optional<QString> &changelog() const { return m_changelog; }
    bool isCritical() const { return m_critical; }
    const std::optional<QString> &sizeText() const { return m_sizeText; }
    double downloadProgress() const { return m_downloadProgress; }
    bool isWindowsPlatform() const { return m_windowsPlatform; }

    // Records a newer release and moves to `available`; notifies.
    void setAvailable(const Release &release);
    // Changes the state only; notifies when it changes.
    void setState(UpdateState state);
    void setDownloadProgress(double progress);

private:
    UpdateState m_state = UpdateState::idle;
    std::optional<QString> m_latestVersionName;
    std::optional<QString> m_changelog;
    bool m_critical = false;
    std::optional<QString> m_sizeText;
    double m_downloadProgress = 0.0;
    bool m_windowsPlatform = true;
};

} // namespace navro
