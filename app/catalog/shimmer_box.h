#pragma once

#include "app/ui/shimmer_effect.h"
#include "app/ui/style.h"

namespace navro {

// A loading placeholder of a given size and corner radius, shimmering in the kit's shimmer colours.
class ShimmerBox : public ui::ShimmerEffect
{
    Q_OBJECT
public:
    ShimmerBox(int width, int height, double radius, QWidget *parent = nullptr)
        : ui::ShimmerEffect(parent, ui::style::shimmerBase, ui::style::shimmerHighlight, radius)
    {
        setFixedSize(width, height);
    }
};

} // namespace navro
