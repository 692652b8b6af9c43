#include "sounds/pluck.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {
namespace {

constexpr int kHarmonics = 16;
constexpr double kPluckPoint = 0.18;       // fraction of the string length from the bridge
constexpr double kFundamentalDecay = 1.6;  // seconds for the fundamental to fall by 1/e
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.15;

double RaisedCosine(double x) {
  return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

}  // namespace

std::vector<float> PluckedString(double hz) {
  const int frames = static_cast<int>(kNoteSeconds * kSampleRate);
  std::vector<double> wave(frames, 0.0);
  for (int k = 1; k <= kHarmonics && k * hz < kSampleRate / 2.0; ++k) {
    // An ideal string plucked at one point: amplitude sin(k*pi*p)/k^2.
    const double amplitude = std::sin(k * std::numbers::pi * kPluckPoint) / (k * k);
    const double decay = kFundamentalDecay / (1.0 + 0.6 * (k - 1));
    const double omega = 2.0 * std::numbers::pi * k * hz / kSampleRate;
    for (int n = 0; n < frames; ++n) {
      wave[n] += amplitude * std::exp(-n / (decay * kSampleRate)) * std::sin(omega * n);
    }
  }
  const int attack = static_cast<int>(kAttackSeconds * kSampleRate);
  const int release = static_cast<int>(kReleaseSeconds * kSampleRate);
  for (int n = 0; n < attack; ++n) wave[n] *= RaisedCosine(double(n) / attack);
  for (int n = 0; n < release; ++n) wave[frames - 1 - n] *= RaisedCosine(double(n) / release);

  double peak = 0.0;
  for (double x : wave) peak = std::max(peak, std::abs(x));
  std::vector<float> samples(frames);
  std::transform(wave.begin(), wave.end(), samples.begin(),
                 [&](double x) { return static_cast<float>(x * kPeak / peak); });
  return samples;
}

}  // namespace sounds
