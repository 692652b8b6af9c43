#include "listening/pitch_detector.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "listening/fundamental_choice.h"

namespace listening {
namespace {

constexpr double kAnalysisRate = 4000.0;      // at least; the input rate over a whole factor
constexpr double kHighestPartialHz = 1500.0;  // the band kept, and the partials fitted in it
// A range reaching higher keeps a wider band, for the upper partials of its highest note (two are
// not enough to tell it from the octave below), and is analysed at a rate as many times higher.
constexpr double kPartialsOfHighest = 3.5;
constexpr double kQuietestNote = 1e-8;  // mean square of the stretch (-80 dBFS): below, silence
constexpr double kPeriodStretchSeconds = 0.2;  // the latest part of the stretch YIN reads
constexpr double kMostAperiodic = 0.45;        // YIN's difference at the period: above, noise
constexpr double kRoughAgreement = 0.03;  // the fit within 3 % of the rough pitch, or no reading
constexpr double kSameCents = 30.0;       // readings this close choose the same note

int DecimationFactor(int rate, double partial_band) {
  PitchDetector::CheckRate(rate);
  return std::max(1, int(rate / (kAnalysisRate * partial_band / kHighestPartialHz)));
}

// No wider than the input's own rate leaves room for.
double PartialBand(int rate, const PitchDetector::Range &range) {
  const double wanted = std::max(kHighestPartialHz, kPartialsOfHighest * range.highest_hz);
  return std::min(wanted, rate * kHighestPartialHz / kAnalysisRate);
}

}  // namespace

void PitchDetector::CheckRate(int rate) {
  if (rate < kLowestRate || rate > kHighestRate) {
    throw std::invalid_argument("sample rate " + std::to_string(rate) + " Hz is outside " +
                                std::to_string(kLowestRate) + " to " +
                                std::to_string(kHighestRate) + " Hz");
  }
}

PitchDetector::PitchDetector(int rate, Range range)
    : range_(range),
      partial_band_(PartialBand(rate, range)),
      stream_(rate, DecimationFactor(rate, partial_band_), partial_band_, kReadingSeconds,
              kLongestStretchSeconds),
      analysis_rate_(stream_.rate()),
      shortest_(SampleCount(analysis_rate_, range.shortest_stretch_seconds)),
      periods_(analysis_rate_, range.lowest_hz, range.highest_hz,
               std::min(stream_.longest(), SampleCount(analysis_rate_, kPeriodStretchSeconds))),
      spectrum_(analysis_rate_, stream_.longest()),
      partials_(stream_.longest(), partial_band_) {}

std::size_t PitchDetector::Take(std::span<const float> samples) {
  const std::size_t taken = stream_.Take(samples);
  if (!stream_.HopEnded()) return taken;
  if (onsets_.Feed(stream_.HopEnergy())) {
    stream_.Onset();
    held_.reset();
    candidate_.reset();
    agreeing_ = 0;
    lost_ = 0;
  }
  reading_due_ = true;
  return taken;
}

Reading PitchDetector::Read() {
  Reading reading{.end_frame = stream_.frames()};
  const std::span<const float> stretch = stream_.SinceOnset();
  const std::size_t length = stretch.size();
  if (length < shortest_) return reading;
  if (MeanSquare(stretch) < kQuietestNote) return reading;

  // Noise is told from a note by its period: the period itself is left to the partials.
  const auto period = periods_.Find(
      stretch.last(std::min(length, SampleCount(analysis_rate_, kPeriodStretchSeconds))));
  if (!period || period->aperiodicity > kMostAperiodic) return reading;

  spectrum_.Take(stretch);
  // A peak stands where the window's main lobe does, give or take a quarter of it.
  const double resolution = 0.25 * analysis_rate_ / double(length);
  const std::span<const Peak> peaks = spectrum_.Peaks(range_.lowest_hz, partial_band_);
  std::optional<double> rough;
  if (held_) {
    const double reach = std::exp2(kHeldCents / 1200);
    rough = ChooseFundamental(peaks, *held_ / reach, *held_ * reach, resolution);
    lost_ = rough ? 0 : lost_ + 1;
  }
  if (!rough) {
    const auto chosen =
        ChooseFundamental(peaks, range_.lowest_hz, range_.highest_hz, resolution, expected_);
    if (!Chosen(chosen)) return reading;
    rough = chosen;
  }
  const auto hz = partials_.Fundamental(spectrum_, *rough);
  if (!hz || std::abs(*hz / *rough - 1) > kRoughAgreement) return reading;
  if (*hz < range_.lowest_hz || *hz > range_.highest_hz) return reading;

  reading.pitched = true;
  reading.hz = *hz;
  reading.note = notes_;
  return reading;
}

bool PitchDetector::Chosen(std::optional<double> hz) {
  if (!hz) {
    candidate_.reset();
    agreeing_ = 0;
    return false;
  }
  if (candidate_ && std::abs(1200 * std::log2(*hz / *candidate_)) <= kSameCents) {
    ++agreeing_;
  } else {
    agreeing_ = 1;
  }
  candidate_ = hz;
  if (agreeing_ < kSureReadings || (held_ && lost_ < kLetGoReadings)) return false;
  held_ = hz;
  ++notes_;
  return true;
}

}  // namespace listening
