#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "listening/fft.h"

namespace listening {

// The period of a stretch of sound, roughly: YIN's cumulative mean normalised difference
// (de Cheveigné and Kawahara, 2002). The shortest lag whose difference dips below a threshold
// wins over longer ones, so that a strong 2nd or 3rd partial never makes it read an octave low.
struct PeriodEstimate {
  double hz = 0.0;
  double aperiodicity = 1.0;  // the normalised difference at the period: 0 for a periodic sound
};

//
// For a long range of lags (reading any note, down to a bass's low B) the differences at every
// lag come from one correlation, through the FFT, at little more than a short range's cost.
class PeriodFinder {
 public:
  // Stretches of `longest` samples at most will be given.
  PeriodFinder(double rate, double lowest_hz, double highest_hz, std::size_t longest);

  // Nothing when the stretch is shorter than two of the longest periods.
  [[nodiscard]] std::optional<PeriodEstimate> Find(std::span<const float> samples);

 private:
  double rate_;
  int shortest_lag_;
  int longest_lag_;
  void Differences(std::span<const float> samples, std::size_t compared);
  void DifferencesByFft(std::span<const float> samples, std::size_t compared);

  std::vector<double> difference_;  // by lag, 0 to longest_lag_ + 1
  Fft fft_;
  bool by_fft_;
  std::vector<std::complex<double>> spectrum_;
  std::vector<double> squares_;  // the running sum of the samples' squares
};

}  // namespace listening
