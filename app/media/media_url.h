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

// The address prefix of Google's profile-photo host. Short addresses on it are the provider's
// generic silhouette, not a real photo.
inline const QString googlePhotoHostPrefix = QStringLiteral("https://lh3.googleusercontent.com");

// The absolute address of an avatar value, or none for no value, blanks, a placeholder ("null",
// "default.png", "avatar.png", or a path ending in "/default.png" or "/avatar.png") and short
// addresses on Google's photo host (64 characters or fewer). http(s) addresses pass trimmed;
// other values are paths under the server root: "public/upload/…" as is, anything else under
// "/public/upload/avatar/" (one leading "/" removed). Without a server root a path gives none.
std::optional<QString> resolveAvatarUrl(const std::optional<QString> &value);
std::optional<QString> resolveAvatarUrl(
    const std::optional<QString> &value, const QString &serverRoot);

} // namespace navro::ui
