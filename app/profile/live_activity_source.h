#pragma once

#include "app/ui/change_notifier.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace navro::profile {

// What the signed-in user is doing now, as the application reports it (the status reporter's
// activity object: type, id, name and the episode or chapter keys), and the holder that notifies
// when it changes. The composition root sets it; unset, the own profile shows no live activity.
struct LiveActivitySource
{
    QPointer<ui::ChangeNotifier> notifier;
    std::function<std::optional<QJsonObject>()> current;

    std::optional<QJsonObject> activity() const
    {
        return notifier && current ? current() : std::nullopt;
    }
};

// The process's source.
LiveActivitySource &liveActivitySource();

} // namespace navro::profile
