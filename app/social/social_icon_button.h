#pragma once

#include "app/ui/icon_set.h"
#include "app/ui/spring_hover.h"
#include "app/ui/style.h"

namespace navro {

// The header icon button (the kit's toolbar button) with one of the social glyphs: the label as
// tooltip over a box of white at 4 % with a 4 % border, hover 1.03 and press 0.97.
class SocialIconButton : public ui::SpringHover
{
    Q_OBJECT
public:
    SocialIconButton(QString icon, const QString &label, std::function<void()> onPressed,
        QWidget *parent = nullptr, QColor iconColour = ui::style::iconGrey, int size = 36,
        int radius = ui::style::radiusCard, int iconSize = 18);
};

} // namespace navro
