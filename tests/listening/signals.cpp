/*
 * Builds test signals as sample buffers. A note is a sum of sine partials in doubles, shaped at
 * its start, then scaled to its peak and turned into floats. PluckedNote and DecayTime take
 * partial frequencies, decays and counts from the same helpers, so both speak of the same
 * partials. Other functions clip, mute, delay or mix finished buffers. Random draws are seeded by
 * the caller's values, so a note can be made again.
 */
#include "tests/listening/signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "tuning/tunings.h"

namespace listening_test {
namespace {

constexpr double kHighestPartialHz = 5000.0;
constexpr double kNyquistShare = 0.45;  // partials kept below this share of the rate
constexpr double kAttackSeconds = 0.003;
constexpr double kToneFadeSeconds = 0.005;
constexpr double kDecayExponent = 0.7;       // partial n decays n^0.7 times as fast as the first
constexpr std::size_t kNoiseLevelStep = 32;  // samples between updates of the noise's level

// An amplitude exp(-k t) loses 20 / ln 10, about 8.69 dB, per unit of k t: 8 dB/s becomes about
// 0.92 per second.
double NeperPerSecond(double db_per_s) {
  return db_per_s * std::numbers::ln10 / 20.0;
}

double PartialDecay(const Pluck &pluck, int n) {
  return NeperPerSecond(pluck.fundamental_decay_db_per_s) * std::pow(n, kDecayExponent);
}

// Dividing by sqrt(1 + B) cancels the stretch of partial 1, which so lands on `hz` itself. The
// scatter spares it too; it moves even partials one way and odd ones the other.
double PartialHz(const Pluck &pluck, int n) {
  const double f0 = pluck.hz / std::sqrt(1 + pluck.inharmonicity);
  const double scatter = n == 1 ? 0.0 : (n % 2 == 0 ? 1 : -1) * pluck.scatter_cents;
  return n * f0 * std::sqrt(1 + pluck.inharmonicity * n * n) * std::exp2(scatter / 1200);
}

// Stops at the first partial at or over the limit, so the count is an unbroken run from partial 1
// and spectrum[n - 1] exists for each. A 440 Hz harmonic tone at 48 kHz gets at most 11: the 12th
// would be at 5280 Hz.
int AudiblePartials(const Spectrum &spectrum, int rate, auto partial_hz) {
  int count = 0;
  while (count < int(spectrum.size()) &&
         partial_hz(count + 1) < std::min(kHighestPartialHz, kNyquistShare * rate)) {
    ++count;
  }
  return count;
}

// Adds amplitude * sin(2 pi hz t + phase) * exp(-decay t) to `out`, by a rotating phasor; the
// frequency `glide_cents` higher at the start, settling with kGlideSeconds.
void AddPartial(std::vector<double> &out, double amplitude, double hz, double phase, double decay,
                int rate, double glide_cents = 0.0) {
  // The factor from sample i to the next: its length is one sample's decay, its angle one sample's
  // turn at the frequency the glide has reached.
  const auto step_at = [&](std::size_t i) {
    const double glide = glide_cents * std::exp(-double(i) / rate / kGlideSeconds);
    return std::polar(std::exp(-decay / rate),
                      2 * std::numbers::pi * hz * std::exp2(glide / 1200) / rate);
  };
  std::complex<double> step = step_at(0);
  std::complex<double> phasor = std::polar(amplitude, phase);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] += phasor.imag();
    phasor *= step;
    // Renewed every 64 samples, which spares an exponential per sample. Only the step changes, so
    // the phase stays continuous; i + 1 because the phasor has already moved on.
    if (glide_cents != 0 && i % 64 == 63) step = step_at(i + 1);
    if (i % 4096 == 4095) {  // keep rounding from drifting the phasor's length
      const double expected = amplitude * std::exp(-decay * double(i + 1) / rate);
      phasor *= expected / std::abs(phasor);
    }
  }
}

double RaisedCosine(double t, double length) {
  return t >= length ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

// Runs last, so only the ratios between amplitudes matter before it. A silent signal gets gain 0
// instead of a division by zero.
std::vector<float> Scaled(const std::vector<double> &signal, double peak) {
  double highest = 0;
  for (double x : signal) highest = std::max(highest, std::abs(x));
  std::vector<float> out(signal.size());
  const double gain = highest > 0 ? peak / highest : 0.0;
  for (std::size_t i = 0; i < signal.size(); ++i) out[i] = float(signal[i] * gain);
  return out;
}

// The plucked note's RMS level at `t` seconds, before scaling.
double NoteRms(const Pluck &pluck, int partials, double t) {
  double power = 0;
  for (int n = 1; n <= partials; ++n) {
    const double a = pluck.spectrum[n - 1] * std::exp(-PartialDecay(pluck, n) * t);
    // A sine of amplitude a has mean square a^2 / 2, and partials of different frequencies add in
    // power.
    power += a * a / 2;
  }
  return std::sqrt(power);
}

}  // namespace

Spectrum FallingSpectrum(int partials) {
  Spectrum spectrum(partials);
  for (int n = 1; n <= partials; ++n) spectrum[n - 1] = 1.0 / n;
  return spectrum;
}

Spectrum MicrophoneSpectrum(double fundamental_db, int partials) {
  Spectrum spectrum(partials);
  const double measured_db[] = {0.0, 0.0, -8.0, -14.0, -17.0, -25.0, -22.0, -28.0};
  for (int n = 1; n <= partials; ++n) {
    // The table serves partials 2 to 8; its first entry gives way to `fundamental_db`. Beyond it
    // each partial drops 2 dB more: -30 dB at the 9th, -92 dB at the 40th.
    const double db = n == 1 ? fundamental_db : n <= 8 ? measured_db[n - 1] : -28.0 - 2.0 * (n - 8);
    spectrum[n - 1] = std::pow(10.0, db / 20);
  }
  return spectrum;
}

Spectrum WeakFundamental(int partials) {
  Spectrum spectrum = FallingSpectrum(partials);
  spectrum[0] = 0.2 / 1.0;  // against 1.0 and 0.8
  if (partials > 1) spectrum[1] = 1.0;
  if (partials > 2) spectrum[2] = 0.8;
  for (int n = 4; n <= partials; ++n) spectrum[n - 1] = 2.0 / n;
  return spectrum;
}

std::vector<float> SteadyTone(double hz, const Spectrum &spectrum, double seconds, int rate,
                              double peak) {
  std::vector<double> signal(std::size_t(seconds * rate), 0.0);
  const int partials = AudiblePartials(spectrum, rate, [&](int n) { return n * hz; });
  for (int n = 1; n <= partials; ++n) {
    // Phases growing as n squared keep the partials' crests from all lining up, and are the same
    // on every run.
    AddPartial(signal, spectrum[n - 1], n * hz, 0.7 * n * n, 0.0, rate);
  }
  for (std::size_t i = 0; i < signal.size(); ++i) {
    signal[i] *= RaisedCosine(double(i) / rate, kToneFadeSeconds);
  }
  return Scaled(signal, peak);
}

std::vector<float> PluckedNote(const Pluck &pluck, double seconds, int rate) {
  const std::size_t length = std::size_t(seconds * rate);
  std::vector<double> signal(length, 0.0);
  // One generator gives first a phase per audible partial, then the noise, so adding or reordering
  // draws changes the note a seed gives.
  std::mt19937_64 random(pluck.seed);
  std::uniform_real_distribution<double> phase(0.0, 2 * std::numbers::pi);
  const int partials =
      AudiblePartials(pluck.spectrum, rate, [&](int n) { return PartialHz(pluck, n); });
  for (int n = 1; n <= partials; ++n) {
    AddPartial(signal, pluck.spectrum[n - 1], PartialHz(pluck, n), phase(random),
               PartialDecay(pluck, n), rate, pluck.glide_cents);
  }
  std::normal_distribution<double> gauss(0.0, 1.0);
  const double noise_gain = std::pow(10.0, -pluck.noise_below_note_db / 20);
  double noise_level = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const double t = double(i) / rate;
    // Index 0 passes this test, so the level is set before its first use.
    if (i % kNoiseLevelStep == 0) noise_level = noise_gain * NoteRms(pluck, partials, t);
    signal[i] = RaisedCosine(t, kAttackSeconds) * (signal[i] + noise_level * gauss(random));
  }
  return Scaled(signal, pluck.peak);
}

// Bisection, resting on a level that only falls with time: above the target at `low`, not above it
// at `high`. For a single partial at 8 dB/s and `db` 20, `high` doubles from 1 to 4, and the
// halvings close in on 2.5 s.
double DecayTime(const Pluck &pluck, double db, int rate) {
  const int partials =
      AudiblePartials(pluck.spectrum, rate, [&](int n) { return PartialHz(pluck, n); });
  const double target = NoteRms(pluck, partials, 0.0) * std::pow(10.0, -db / 20);
  double low = 0, high = 1;
  while (NoteRms(pluck, partials, high) > target) high *= 2;
  for (int i = 0; i < 60; ++i) {
    const double middle = (low + high) / 2;
    (NoteRms(pluck, partials, middle) > target ? low : high) = middle;
  }
  return (low + high) / 2;
}

std::vector<float> WhiteNoise(double rms, double seconds, int rate, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  // With a mean of zero, the standard deviation is the RMS level.
  std::normal_distribution<float> gauss(0.0f, float(rms));
  std::vector<float> out(std::size_t(seconds * rate));
  for (float &x : out) x = gauss(random);
  return out;
}

std::vector<float> Clipped(std::vector<float> samples, float limit) {
  for (float &x : samples) x = std::clamp(x, -limit, limit);
  return samples;
}

std::vector<float> MutedAt(std::vector<float> samples, double seconds, int rate) {
  constexpr double kMutingSeconds = 0.03;
  const auto end = std::min(samples.size(), std::size_t(seconds * rate));
  const auto muting = std::min(end, std::size_t(kMutingSeconds * rate));
  // The fade ends at the cut, so it begins 30 ms before `seconds`, or at the first sample of a
  // shorter sound. At 48 kHz the gain runs from 1 down to 1/1440.
  for (std::size_t j = 0; j < muting; ++j) {
    samples[end - muting + j] *= float(double(muting - j) / double(muting));
  }
  samples.resize(end);
  return samples;
}

std::vector<float> AfterSilence(const std::vector<float> &samples, double lead_seconds, int rate) {
  std::vector<float> out(std::size_t(lead_seconds * rate), 0.0f);
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

Pluck OpenStringPluck(int position, double cents) {
  const double nominal =
      tuning::Frequency(tuning::StringAt(position), tuning::kStandardTuning, 440.0);
  return {.hz = nominal * std::exp2(cents / 1200), .inharmonicity = position <= 3 ? 1.5e-4 : 6e-5};
}

std::vector<float> Strummed(const std::array<std::vector<float>, 6> &strings, double lead_seconds,
                            int rate, std::array<std::vector<float>, 6> *alone) {
  std::vector<float> mix;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    std::vector<float> placed =
        AfterSilence(strings[i], lead_seconds + double(i) * kStrumStringSeconds, rate);
    if (mix.size() < placed.size()) mix.resize(placed.size(), 0.0f);
    for (std::size_t j = 0; j < placed.size(); ++j) mix[j] += placed[j];
    // Moved only after the mixing above has read it. It keeps its leading silence, so its indices
    // match those of the mix.
    if (alone) (*alone)[i] = std::move(placed);
  }
  return mix;
}

std::vector<float> StrummedOpenStrings(const std::array<double, 6> &cents, double seconds,
                                       double lead_seconds, int rate) {
  std::array<std::vector<float>, 6> strings;
  for (int i = 0; i < 6; ++i) {
    Pluck pluck = OpenStringPluck(i + 1, cents[std::size_t(i)]);
    // Six peaks of 0.15 add up to 0.9 at most, below full scale.
    pluck.peak = 0.15;
    pluck.seed = std::uint64_t(i + 1);
    strings[std::size_t(i)] = PluckedNote(pluck, seconds, rate);
  }
  return Strummed(strings, lead_seconds, rate);
}

}  // namespace listening_test
