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

std::shared_ptr<const Clip> DefaultClip() {
  static const auto clip =
      std::make_shared<const Clip>(ToDeviceFormat(DefaultSound(), Player::kRate));
  return clip;
}

}  // namespace

// The sound is made ready before the device is asked for: a device that opens starts with it.
bool PlayNamedSound(Player &player, const char *name, PlayMode mode) {
  std::shared_ptr<const Clip> clip = LoadClip(name, Player::kRate);
  const bool found = clip != nullptr;
  if (!found) clip = DefaultClip();
  const bool played = mode == PlayMode::Async ? player.PlayAsync(std::move(clip))
                                              : player.PlaySync(std::move(clip));
  return found && played;
}

}  // namespace sound
