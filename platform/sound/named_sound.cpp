#include "platform/sound/named_sound.h"

#include <exception>

#include "platform/sound/decoder.h"
#include "platform/sound/default_sound.h"
#include "platform/sound/device_format.h"
#include "platform/sound/lookup.h"

namespace sound {
namespace {

std::shared_ptr<const Clip> LoadClip(const char *name, int rate) {
  if (name == nullptr) return nullptr;
  const auto path = FindSoundFile(name);
  if (!path) return nullptr;
  try {
    return std::make_shared<const Clip>(ToDeviceFormat(DecodeSoundFile(*path), rate));
  } catch (const std::exception &) {
    return nullptr;  // unplayable: nothing is reported, the default sound stands in
  }
}

std::shared_ptr<const Clip> DefaultClip(int rate) {
  static std::shared_ptr<const Clip> clip;
  static int clip_rate = 0;
  if (!clip || clip_rate != rate) {
    clip = std::make_shared<const Clip>(ToDeviceFormat(DefaultSound(), rate));
    clip_rate = rate;
  }
  return clip;
}

}  // namespace

bool PlayNamedSound(Player &player, const char *name, PlayMode mode) {
  if (!player.Open()) return false;
  std::shared_ptr<const Clip> clip = LoadClip(name, player.rate());
  const bool found = clip != nullptr;
  if (!found) clip = DefaultClip(player.rate());
  if (mode == PlayMode::Async) {
    player.PlayAsync(std::move(clip));
  } else {
    player.PlaySync(std::move(clip));
  }
  return found;
}

}  // namespace sound
