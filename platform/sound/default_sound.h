#pragma once

#include "platform/sound/sound.h"

namespace sound {

// What plays in place of a sound that cannot: the desktop sound theme's bell where the
// freedesktop theme is installed, else a short beep of our own.
Sound DefaultSound();

}  // namespace sound
