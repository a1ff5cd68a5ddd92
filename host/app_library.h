#pragma once

#include "app/platform/app_entry_point.h"

#include <QLibrary>
#include <QString>

namespace navro::host {

// The application library beside the executable ("data/app.so") and its entry point.
class AppLibrary
{
public:
    // The library's path for a program folder.
    static QString pathFor(const QString &programDir);

    // Loads the library and resolves its entry point; false with errorString() on failure.
    bool load(const QString &path);
    platform::AppEntryPoint entryPoint() const { return m_entryPoint; }
    // The library's video engine check; nullptr when it has none.
    platform::VideoEngineCheckEntryPoint videoEngineCheck() const { return m_videoEngineCheck; }
    QString errorString() const { return m_error; }

private:
    QLibrary m_library;
    platform::AppEntryPoint m_entryPoint = nullptr;
    platform::VideoEngineCheckEntryPoint m_videoEngineCheck = nullptr;
    QString m_error;
};

} // namespace navro::host
