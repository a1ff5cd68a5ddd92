#pragma once

#include "app/ui/shimmer_effect.h"

namespace navro {

// A loading placeholder of a given size and corner radius, shimmering between the dark base and
// a slightly lighter highlight.
class ShimmerBox : public ui::ShimmerEffect
{
    Q_OBJECT
public:
    ShimmerBox(int width, int height, double radius, QWidget *parent = nullptr)
        : ui::ShimmerEffect(parent, QColor(0x14, 0x14, 0x18), QColor(0x22, 0x22, 0x2A), radius)
    {
        setFixedSize(width, height);
    }
};

} // namespace navro
