#include "sounds/pluck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {
namespace {

// The timbre: a string plucked near the bridge, whose 2nd to 5th partials stand close to the
// fundamental, so that beats against the player's string show on them.
constexpr double kPluckPoint = 0.14;  // fraction of the string's length from the bridge
constexpr double kSpectralSlope = 1.2;
constexpr double kHighestPartialHz = 5000.0;
constexpr double kFundamentalDecayDbPerSecond = 1.5;
constexpr double kDecayGrowthPerPartial = 0.35;  // partial k decays 1 + 0.35 (k - 1) times faster
constexpr double kAttackSeconds = 0.004;
constexpr double kDampingSeconds = 0.3;  // the hand on the string at the end

// Loudness as a laptop's speaker renders it: a 2nd-order high-pass at 250 Hz, over the first
// two seconds. Set so that the loudest peak, the low E's, stays under -1 dBFS.
constexpr double kSmallSpeakerHz = 250.0;
constexpr double kLoudnessSeconds = 2.0;
constexpr double kSmallSpeakerRms = 0.075;  // -22.5 dBFS
constexpr double kMaxPeak = 0.86;           // -1.3 dBFS

struct Partial {
  double hz;
  double amplitude;
  double decay;  // per second, of the amplitude's natural logarithm
};

std::vector<Partial> Partials(double hz) {
  std::vector<Partial> partials;
  for (int k = 1; k * hz < kHighestPartialHz; ++k) {
    // An ideal string plucked at one point, its upper partials softened by the finger.
    const double amplitude =
        std::sin(k * std::numbers::pi * kPluckPoint) / std::pow(k, kSpectralSlope);
    const double decay_db = kFundamentalDecayDbPerSecond * (1.0 + kDecayGrowthPerPartial * (k - 1));
    partials.push_back({k * hz, amplitude, decay_db * std::numbers::ln10 / 20.0});
  }
  return partials;
}

// Mean power of the partials through the small speaker over the first kLoudnessSeconds.
double SmallSpeakerPower(const std::vector<Partial> &partials) {
  double power = 0.0;
  for (const Partial &partial : partials) {
    const double r4 = std::pow(partial.hz / kSmallSpeakerHz, 4);
    const double passed = r4 / (1.0 + r4);
    const double two_rt = 2.0 * partial.decay * kLoudnessSeconds;
    const double envelope = (1.0 - std::exp(-two_rt)) / two_rt;
    power += partial.amplitude * partial.amplitude / 2.0 * envelope * passed;
  }
  return power;
}

double RaisedCosine(double x) {
  return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

}  // namespace

std::vector<float> PluckedString(double hz) {
  const int frames = static_cast<int>(kNoteSeconds * kSampleRate);
  const std::vector<Partial> partials = Partials(hz);
  std::vector<double> wave(frames, 0.0);
  for (const Partial &partial : partials) {
    const double omega = 2.0 * std::numbers::pi * partial.hz / kSampleRate;
    const double fall = std::exp(-partial.decay / kSampleRate);
    double envelope = partial.amplitude;
    for (int n = 0; n < frames; ++n, envelope *= fall) wave[n] += envelope * std::sin(omega * n);
  }
  const int attack = static_cast<int>(kAttackSeconds * kSampleRate);
  const int damping = static_cast<int>(kDampingSeconds * kSampleRate);
  for (int n = 0; n < attack; ++n) wave[n] *= RaisedCosine(double(n) / attack);
  for (int n = 0; n < damping; ++n) wave[frames - 1 - n] *= RaisedCosine(double(n) / damping);

  double gain = kSmallSpeakerRms / std::sqrt(SmallSpeakerPower(partials));
  double peak = 0.0;
  for (double x : wave) peak = std::max(peak, std::abs(x));
  gain = std::min(gain, kMaxPeak / peak);
  std::vector<float> samples(frames);
  std::transform(wave.begin(), wave.end(), samples.begin(),
                 [&](double x) { return static_cast<float>(x * gain); });
  return samples;
}

}  // namespace sounds
