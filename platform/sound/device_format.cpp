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

// SDL's stream calls return a negative number on failure and leave the reason in SDL_GetError.
int Checked(int result) {
  if (result < 0) throw SoundError(SDL_GetError());
  return result;
}

Clip Resample(const Sound &sound, int device_rate) {
  const std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
      SDL_NewAudioStream(AUDIO_F32SYS, 1, sound.rate, AUDIO_F32SYS, 1, device_rate));
  if (!stream) throw SoundError(SDL_GetError());
  Clip clip;
  const auto put = [&](const float *samples, std::size_t count) {
    Checked(SDL_AudioStreamPut(stream.get(), samples, int(count * sizeof(float))));
  };
  const auto drain = [&] {
    float piece[4096];
    while (const int bytes = Checked(SDL_AudioStreamGet(stream.get(), piece, sizeof piece))) {
      clip.insert(clip.end(), piece, piece + bytes / sizeof(float));
    }
  };
  for (std::size_t at = 0; at < sound.samples.size(); at += kPieceSamples) {
    put(sound.samples.data() + at, std::min(kPieceSamples, sound.samples.size() - at));
    drain();
  }
  // The resampler holds back a little of the end: push it out with silence, then cut to length.
  const int ratio = (sound.rate + device_rate - 1) / device_rate;
  const std::vector<float> padding(std::size_t(kPaddingFrames) * std::max(1, ratio), 0.0f);
  put(padding.data(), padding.size());
  Checked(SDL_AudioStreamFlush(stream.get()));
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
