#include "platform/sound/device_format.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sound {
namespace {

// Fed in pieces so that no byte count overflows SDL's int.
constexpr std::size_t kPieceSamples = 1 << 20;
constexpr int kPaddingFrames = 1024;

struct StreamDeleter {
  void operator()(SDL_AudioStream *stream) const { SDL_FreeAudioStream(stream); }
};

Clip Resample(const Sound &sound, int device_rate) {
  const std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(AUDIO_F32SYS, 1, sound.rate, AUDIO_F32SYS, 1, device_rate));
  if (!stream) throw SoundError(SDL_GetError());
  Clip clip;
  const auto drain = [&] {
    float piece[4096];
    for (int bytes; (bytes = SDL_AudioStreamGet(stream.get(), piece, sizeof piece)) > 0;) {
      clip.insert(clip.end(), piece, piece + bytes / sizeof(float));
    }
  };
  for (std::size_t at = 0; at < sound.samples.size(); at += kPieceSamples) {
    const std::size_t count = std::min(kPieceSamples, sound.samples.size() - at);
    if (SDL_AudioStreamPut(stream.get(), sound.samples.data() + at, int(count * sizeof(float))) !=
        0) {
      throw SoundError(SDL_GetError());
    }
    drain();
  }
  // The resampler holds back a little of the end: push it out with silence, then cut to length.
  const int ratio = (sound.rate + device_rate - 1) / device_rate;
  const std::vector<float> padding(std::size_t(kPaddingFrames) * std::max(1, ratio), 0.0f);
  SDL_AudioStreamPut(stream.get(), padding.data(), int(padding.size() * sizeof(float)));
  SDL_AudioStreamFlush(stream.get());
  drain();
  const auto length = std::size_t(double(sound.samples.size()) * device_rate / sound.rate + 0.5);
  clip.resize(std::min(clip.size(), length));
  return clip;
}

}  // namespace

Clip ToDeviceFormat(const Sound &sound, int device_rate) {
  Clip clip = sound.rate == device_rate ? sound.samples : Resample(sound, device_rate);
  if (clip.empty()) throw SoundError("nothing left after conversion to the device rate");
  for (float &sample : clip)
    sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
  return clip;
}

}  // namespace sound
