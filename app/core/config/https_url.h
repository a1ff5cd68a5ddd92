#pragma once

#include <QString>

namespace navro {

// True when the text parses as a URI whose scheme is "https".
bool isHttpsUrl(const QString &url);
// Returns when isHttpsUrl(url); otherwise throws std::invalid_argument with
// "OAuth endpoints must use HTTPS: " followed by the URL.
void requireHttps(const QString &url);

} // namespace navro
