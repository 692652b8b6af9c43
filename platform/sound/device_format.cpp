#include "platform/sound/device_format.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sound {
namespace {

// Its passband reaches 80 % of the device's band, far above a guitar's partials that matter,
// and what it folds back stays 100 dB down: as clean as the slower converters, and fast enough
// to run when a note is asked for.
constexpr int kConverter = SRC_SINC_FASTEST;

void Sanitise(std::vector<float> &samples) {
  for (float &sample : samples)
    sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
}

Clip Resample(const std::vector<float> &samples, double ratio) {
  if (!src_is_valid_ratio(ratio))
    throw SoundError("fr\u00e9quence d'\u00e9chantillonnage non prise en charge");
  Clip clip(std::size_t(std::ceil(double(samples.size()) * ratio)) + 1);
  SRC_DATA data{};
  data.data_in = samples.data();
  data.input_frames = long(samples.size());
  data.data_out = clip.data();
  data.output_frames = long(clip.size());
  data.src_ratio = ratio;
  data.end_of_input = 1;
  if (const int error = src_simple(&data, kConverter, 1))
    throw SoundError(std::string("conversion impossible (") + src_strerror(error) + ")");
  clip.resize(std::size_t(data.output_frames_gen));
  return clip;
}

}  // namespace

Clip ToDeviceFormat(const Sound &sound, int device_rate, double pitch_ratio) {
  // Played that many times higher, the samples stand for a sound taken at that many times its rate.
  const double ratio = device_rate / (sound.rate * pitch_ratio);
  Clip clip = sound.samples;
  Sanitise(clip);  // a stray NaN would smear over the converter's whole window
  if (ratio != 1.0) {
    clip = Resample(clip, ratio);
    Sanitise(clip);  // the converter may overshoot a full-scale edge
  }
  if (clip.empty()) throw SoundError("aucun son apr\u00e8s conversion");
  return clip;
}

}  // namespace sound
