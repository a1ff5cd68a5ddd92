#pragma once

#include "app/ui/tween.h"

#include <QObject>

namespace navro::test {

// True when no tween of the kit inside root is moving: the animations of what is shown have
// arrived (for a screenshot of the settled look). Wait for it with QTRY_VERIFY.
inline bool tweensAtRest(const QObject *root)
{
    const auto tweens = root->findChildren<ui::Tween *>();
    for (const ui::Tween *tween : tweens) {
        if (tween->isRunning())
            return false;
    }
    return true;
}

} // namespace navro::test
