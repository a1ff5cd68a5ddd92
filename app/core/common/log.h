#pragma once

#include <QString>

namespace navro {

// The one diagnostic function of the application. Every line carries the prefix of its source
// (for example "[CacheRecovery] "). Lines go through Qt's message handler; start-up replaces
// that handler with one that drops every line, so release builds print nothing.
void log(const char *prefix, const QString &line);

// Installs a Qt message handler that drops every line (debug, info, warning, critical). Fatal
// messages still end the process, as Qt requires.
void silenceDiagnostics();

} // namespace navro
