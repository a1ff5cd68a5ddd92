#pragma once

#include "app/ui/status_message_panel.h"

namespace navro::ui {

// The empty-result view with a "Reset Filters" button.
class EmptyFilterView : public StatusMessagePanel
{
    Q_OBJECT
public:
    EmptyFilterView(QString icon, std::function<void()> onReset, const QString &title,
        QWidget *parent = nullptr)
        : StatusMessagePanel(icon, title,
            QStringLiteral("Try another filter, or clear the search."),
            QStringLiteral("Reset Filters"), std::move(onReset), parent)
    { }
};

} // namespace navro::ui
