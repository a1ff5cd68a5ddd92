#pragma once

#include "app/platform/app_entry_point.h"

#include <QLibrary>
#include <QString>

namespace navro::host {

// The application library and its entry point: "data/app.so" beside the executable (the build
// tree and the Windows layout), or, for an installed program, the private library folder at its
// place relative to the program's folder (bin/ → lib/navro-zuzad/).
class AppLibrary
{
public:
    // The library's path for a program folder: the first of the places that holds one, else the
    // one beside the executable (named in the error).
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
