#pragma once

#include "platform/sound/player.h"

namespace sound {

// What the sound call does, on a given player: finds and decodes the named file, or stands the
// default sound in for it, and plays it in `mode`, the named sound `pitch_ratio` times higher than
// it was recorded. True when the named sound played.
bool PlayNamedSound(Player &player, const char *name, PlayMode mode, double pitch_ratio = 1.0);

}  // namespace sound
