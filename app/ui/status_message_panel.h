#pragma once

#include "app/ui/icon_set.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace navro::ui {

class PrimaryActionButton;

// The one panel behind error and empty states: an 88 px icon disc, a title, an optional message
// and, only when both a label and a callback are given, the violet action button. Centred, at
// most 420 px wide.
class StatusMessagePanel : public QWidget
{
    Q_OBJECT
public:
    StatusMessagePanel(QString icon, const QString &title, std::optional<QString> message = {},
        std::optional<QString> actionLabel = {}, std::function<void()> onAction = {},
        QWidget *parent = nullptr);

    // The full error view: offline cloud, "Something went wrong", the default message, "Try Again".
    static StatusMessagePanel *errorState(std::function<void()> onRetry,
        std::optional<QString> message = {}, std::optional<QString> title = {},
        QWidget *parent = nullptr);
    // The empty-result view: "Try another filter, or clear the search." and "Reset Filters".
    static StatusMessagePanel *emptyFilter(QString icon, std::function<void()> onReset,
        const QString &title, QWidget *parent = nullptr);

    static const QString defaultErrorTitle;
    static const QString defaultErrorMessage;

    QString title() const;
    QString message() const; // empty when no message line is shown
    PrimaryActionButton *actionButton() const { return m_button; }
    QString icon() const { return m_icon; }

private:
    QString m_icon;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    PrimaryActionButton *m_button = nullptr;
};

} // namespace navro::ui
