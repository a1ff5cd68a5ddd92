#pragma once

#include "app/ui/tween.h"

namespace navro {

// The kit's tween under the catalog's name.
class Tween : public ui::Tween
{
    Q_OBJECT
public:
    using ui::Tween::Tween;
};

using ui::easeInOut;
using ui::easeOutCubic;

} // namespace navro
