#pragma once

#include "app/platform/paths.h"

namespace navro::platform {

// Paths from QStandardPaths. The application's own folders are created on first lookup.
class QtPaths : public Paths
{
public:
    std::optional<QString> temporaryDir() const override;
    std::optional<QString> applicationSupportDir() const override;
    std::optional<QString> documentsDir() const override;
    std::optional<QString> downloadsDir() const override;
    std::optional<QString> videosDir() const override;
    std::optional<QString> applicationTemporaryDir() const override;
    std::optional<QString> applicationDocumentsDir() const override;
};

} // namespace navro::platform
