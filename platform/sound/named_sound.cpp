#include "platform/sound/named_sound.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>

#include "platform/sound/clip_cache.h"
#include "platform/sound/decoder.h"
#include "platform/sound/default_sound.h"
#include "platform/sound/device_format.h"
#include "platform/sound/lookup.h"

namespace sound {
namespace {

// Says once a run, for each name, why the default sound stands in for it: a user who put a
// recording of their own under a note's name can find out why they hear the bell.
void ReportStandIn(const std::string &name, const std::string &why) {
  static std::set<std::string> reported;
  if (!reported.insert(name).second) return;
  std::fprintf(stderr, "tivarel : %s : %s ; le son par d\u00e9faut le remplace\n", name.c_str(),
               why.c_str());
}

std::shared_ptr<const Clip> LoadClip(const std::string &name, int rate, double pitch_ratio) {
  static ClipCache cache;
  const auto path = FindSoundFile(name);
  if (!path) {
    ReportStandIn(name, "introuvable");
    return nullptr;
  }
  try {
    return cache.Get(*path, pitch_ratio,
                     [&] { return ToDeviceFormat(DecodeSoundFile(*path), rate, pitch_ratio); });
  } catch (const std::exception &error) {
    std::error_code no_folder;  // the working folder may have gone
    const std::filesystem::path absolute = std::filesystem::absolute(*path, no_folder);
    ReportStandIn(name + " (" + (no_folder ? *path : absolute.lexically_normal()).string() + ")",
                  error.what());
    return nullptr;
  }
}

std::shared_ptr<const Clip> DefaultClip() {
  static const auto clip =
      std::make_shared<const Clip>(ToDeviceFormat(DefaultSound(), Player::kRate));
  return clip;
}

}  // namespace

// The sound is made ready before the device is asked for: a device that opens starts with it.
bool PlayNamedSound(Player &player, const char *name, PlayMode mode, double pitch_ratio) {
  std::shared_ptr<const Clip> clip =
      name != nullptr ? LoadClip(name, Player::kRate, pitch_ratio) : nullptr;
  const bool found = clip != nullptr;
  if (!found) clip = DefaultClip();
  const bool played = player.Play(std::move(clip), mode);
  return found && played;
}

}  // namespace sound
