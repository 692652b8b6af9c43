#include "platform/sound/sound_call.h"

#include "platform/sound/named_sound.h"

bool sndPlaySoundA(const char *name, unsigned flags) {
  static sound::Player player;
  return sound::PlayNamedSound(player, name,
                               flags & SND_ASYNC ? sound::PlayMode::Async : sound::PlayMode::Sync);
}
