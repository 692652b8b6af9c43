#pragma once

#include "platform/sound/player.h"

namespace sound {

// What the sound call does, on a given player: finds and decodes the named file, or stands the
// default sound in for it, and plays it in `mode`. True when the named sound played.
bool PlayNamedSound(Player &player, const char *name, PlayMode mode);

}  // namespace sound
