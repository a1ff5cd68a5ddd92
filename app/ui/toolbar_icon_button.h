#pragma once

#include "app/ui/icon_set.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style.h"

namespace navro::ui {

// The square icon button of page headers and rows (also known as the header icon button): the
// label as tooltip over a box (a faint white fill and border), the icon centred, hover 1.03 and
// press 0.97 on the application spring. Page headers use 36 / 8 / 18, the profile header
// 34 / 6 / 17 (size, radius, icon size).
class ToolbarIconButton : public SpringHover
{
    Q_OBJECT
public:
    ToolbarIconButton(QString icon, const QString &label, std::function<void()> onPressed,
        QWidget *parent = nullptr, QColor iconColour = style::white(179), int size = 36,
        int radius = style::radiusCard, int iconSize = 18);
};

} // namespace navro::ui
