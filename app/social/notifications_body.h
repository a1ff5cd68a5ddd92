#pragma once

#include <QString>
#include <optional>

namespace navro {

// What the list area of the notifications page and of the pop-over shows, first match wins:
// a spinner while a load runs and nothing is held (the first load, and a refresh that emptied the
// list); the error view when a load failed and nothing is held (a later failure over a list keeps
// the list); the empty panel when nothing is held; else the list.
enum class NotificationsBody { spinner, error, empty, list };

NotificationsBody notificationsBody(
    bool loading, bool loadedOnce, const std::optional<QString> &error, bool hasItems);

} // namespace navro
