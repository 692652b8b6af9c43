/*
 * Supplies a fallback sound: tries the theme's bell in each data folder in order, takes the first
 * that decodes, and synthesises a faded sine when none does.
 */
#include "platform/sound/default_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>

#include "platform/sound/decoder.h"

namespace sound {
namespace {

constexpr const char *kThemeBell = "sounds/freedesktop/stereo/bell.oga";
constexpr const char *kDefaultDataDirs = "/usr/local/share:/usr/share";

constexpr int kBeepRate = 44100;
constexpr double kBeepHz = 880.0;
constexpr double kBeepSeconds = 0.15;
constexpr double kBeepFadeSeconds = 0.01;
constexpr double kBeepLevel = 0.3;

Sound Beep() {
  const int frames = int(kBeepSeconds * kBeepRate);
  const int fade = int(kBeepFadeSeconds * kBeepRate);
  Sound beep{.samples = std::vector<float>(frames), .rate = kBeepRate};
  for (int n = 0; n < frames; ++n) {
    // Ramps over 441 frames at each end of the 6615, from 0 at frame 0 and back to 0 at frame
    // 6614, since an abrupt edge would click.
    const double envelope = std::min({1.0, double(n) / fade, double(frames - 1 - n) / fade});
    beep.samples[n] =
        float(kBeepLevel * envelope * std::sin(2 * std::numbers::pi * kBeepHz * n / kBeepRate));
  }
  return beep;
}

}  // namespace

Sound DefaultSound() {
  const char *dirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream folders(dirs != nullptr && *dirs != '\0' ? dirs : kDefaultDataDirs);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry would turn the bell's path into one relative to the working directory.
    if (folder.empty()) continue;
    try {
      return DecodeSoundFile(std::filesystem::path(folder) / kThemeBell);
    } catch (const SoundError &) {
      // not installed there: try the next folder
    }
  }
  return Beep();
}

}  // namespace sound
