#pragma once

#include "app/ui/spring_hover.h"

#include <QString>

namespace navro::ui {

// The violet action button of status panels: 40 px high, the label on the accent with the card
// radius, growing to 1.02 on hover and shrinking to 0.97 on a press (no highlight).
class PrimaryActionButton : public SpringHover
{
    Q_OBJECT
public:
    PrimaryActionButton(
        const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    QString label() const { return m_label; }

private:
    QString m_label;
};

} // namespace navro::ui
