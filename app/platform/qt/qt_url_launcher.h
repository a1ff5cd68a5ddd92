#pragma once

#include "app/platform/url_launcher.h"

namespace navro::platform {

// Opens allowed URLs with the desktop's handler (QDesktopServices).
class QtUrlLauncher : public UrlLauncher
{
public:
    QCoro::Task<bool> launch(QUrl url) override;
};

} // namespace navro::platform
