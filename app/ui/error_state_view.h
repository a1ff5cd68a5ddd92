#pragma once

#include "app/ui/status_message_panel.h"

namespace navro::ui {

// The full error view with a retry button ("Something went wrong", the default message and
// "Try Again" unless a title or message is given).
class ErrorStateView : public StatusMessagePanel
{
    Q_OBJECT
public:
    explicit ErrorStateView(std::function<void()> onRetry, std::optional<QString> message = {},
        std::optional<QString> title = {}, QWidget *parent = nullptr)
        : StatusMessagePanel(QStringLiteral("cloud_off"), title.value_or(defaultErrorTitle),
            message.value_or(defaultErrorMessage), QStringLiteral("Try Again"), std::move(onRetry),
            parent)
    { }
};

} // namespace navro::ui
