#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "listening/fft.h"

namespace listening {

// A peak of a stretch's spectrum: where it stands and how strong it is.
struct Peak {
  double hz = 0.0;
  double power = 0.0;
};

// The spectrum of one stretch of sound under a Hann window, zero-padded to a power of two, and
// the peaks that stand out in it. Allocates nothing once constructed.
class Spectrum {
 public:
  static constexpr std::size_t kMostPeaks = 24;    // the strongest kept
  static constexpr double kWeakestPeakDb = -40.0;  // under the strongest: below, left out

  // `longest` samples at most will be given, at `rate` Hz.
  Spectrum(double rate, std::size_t longest);

  // Windows and transforms the last `longest` of `samples` at most.
  void Take(std::span<const float> samples);

  // The peaks between `lowest_hz` and `highest_hz`, strongest first; each placed between bins by
  // a parabola through its log-powers.
  std::span<const Peak> Peaks(double lowest_hz, double highest_hz);

  [[nodiscard]] double rate() const { return rate_; }
  [[nodiscard]] std::span<const double> windowed() const { return {windowed_.data(), length_}; }
  // From 0 Hz to half the rate: transform_size() / 2 + 1 of them.
  [[nodiscard]] std::span<const std::complex<double>> bins() const { return bins_; }
  [[nodiscard]] std::size_t transform_size() const { return fft_.size(); }
  [[nodiscard]] double BinsPerHz() const { return double(fft_.size()) / rate_; }

 private:
  double rate_;
  RealFft fft_;
  std::vector<double> window_;  // Hann, over window_length_ samples
  std::size_t window_length_ = 0;
  std::vector<double> windowed_;  // the stretch under it
  std::size_t length_ = 0;
  std::vector<std::complex<double>> bins_;  // its FFT
  std::vector<Peak> peaks_;
};

}  // namespace listening
