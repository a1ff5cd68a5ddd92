#pragma once

#include <QString>
#include <optional>

namespace navro::ui {

// A stored upload value to an image URL: none for an empty path, "null" or "undefined"; a path
// starting with "http" unchanged; otherwise, for kind "people" or "avatar" (trimmed, any case),
// server root + "/public/upload/people/" (or "/avatar/") + the last path segment; any other kind
// (posts included) passes the path unchanged.
std::optional<QString> resolveMediaUrl(
    const QString &path, const QString &kind, const QString &serverRoot);
// The same with the configured server root.
std::optional<QString> resolveMediaUrl(const QString &path, const QString &kind);

} // namespace navro::ui
