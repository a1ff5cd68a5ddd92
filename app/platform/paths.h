#pragma once

#include <QString>
#include <optional>

namespace navro::platform {

// The user's and the application's folders. A lookup the platform cannot answer gives nullopt.
class Paths
{
public:
    virtual ~Paths() = default;

    // The system's temporary folder (shared with other programs).
    virtual std::optional<QString> temporaryDir() const = 0;
    // The application's own support (data) folder.
    virtual std::optional<QString> applicationSupportDir() const = 0;
    virtual std::optional<QString> documentsDir() const = 0;
    virtual std::optional<QString> downloadsDir() const = 0;
    virtual std::optional<QString> videosDir() const = 0;

    // Folders only this application uses: its own temporary (cache) folder and its own
    // documents folder. Files with fixed names belong here, never in the shared folders.
    virtual std::optional<QString> applicationTemporaryDir() const = 0;
    virtual std::optional<QString> applicationDocumentsDir() const = 0;
};

} // namespace navro::platform
