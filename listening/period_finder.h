#pragma once

#include <optional>
#include <span>
#include <vector>

namespace listening {

// The period of a stretch of sound, roughly: YIN's cumulative mean normalised difference
// (de Cheveigné and Kawahara, 2002). The shortest lag whose difference dips below a threshold
// wins over longer ones, so that a strong 2nd or 3rd partial never makes it read an octave low.
struct PeriodEstimate {
  double hz = 0.0;
  double aperiodicity = 1.0;  // the normalised difference at the period: 0 for a periodic sound
};

class PeriodFinder {
 public:
  PeriodFinder(double rate, double lowest_hz, double highest_hz);

  // Nothing when the stretch is shorter than two of the longest periods.
  [[nodiscard]] std::optional<PeriodEstimate> Find(std::span<const float> samples);

 private:
  double rate_;
  int shortest_lag_;
  int longest_lag_;
  std::vector<double> difference_;  // by lag, 0 to longest_lag_ + 1
};

}  // namespace listening
