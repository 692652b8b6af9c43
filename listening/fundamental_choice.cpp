#include "listening/fundamental_choice.h"

#include <algorithm>
#include <cmath>

namespace listening {
namespace {

constexpr int kHighestNumber = 8;       // a peak is taken as this partial at most
constexpr int kStrongestTried = 8;      // the peaks a fundamental is tried from
constexpr double kStiffness = 0.02;     // a partial's place may stray by this share of it
constexpr double kMostExplained = 0.6;  // of the power, by the best: below, no note
// Of the power: a fundamental explaining less than the best by more, and lower, is a subharmonic
// that the note's odd partials rule out; by less, it only explains noise.
constexpr double kExplainedMargin = 0.05;

// The share of the peaks' power that stands near a multiple of `hz`.
double Explained(std::span<const Peak> peaks, double hz, double resolution_hz, double total) {
  double explained = 0;
  for (const Peak &peak : peaks) {
    const double number = std::max(1.0, std::round(peak.hz / hz));
    const double tolerance = std::max(resolution_hz, kStiffness * number * hz);
    if (std::abs(peak.hz - number * hz) <= tolerance) explained += peak.power;
  }
  return explained / total;
}

bool NearExpected(double hz, std::span<const double> expected) {
  return std::any_of(expected.begin(), expected.end(), [hz](double note) {
    return std::abs(1200 * std::log2(hz / note)) <= kNearExpectedCents;
  });
}

}  // namespace

std::optional<double> ChooseFundamental(std::span<const Peak> peaks, double lowest_hz,
                                        double highest_hz, double resolution_hz,
                                        std::span<const double> expected) {
  double total = 0;
  for (const Peak &peak : peaks) total += peak.power;
  if (!(total > 0)) return std::nullopt;

  struct Candidate {
    double hz, explained;
  };
  Candidate candidates[kStrongestTried * kHighestNumber];
  int count = 0;
  double best = 0;
  const auto tried = std::min<std::size_t>(peaks.size(), kStrongestTried);
  for (std::size_t i = 0; i < tried; ++i) {
    for (int number = 1; number <= kHighestNumber; ++number) {
      const double hz = peaks[i].hz / number;
      if (hz < lowest_hz || hz > highest_hz) continue;
      const double explained = Explained(peaks, hz, resolution_hz, total);
      candidates[count++] = {hz, explained};
      best = std::max(best, explained);
    }
  }
  if (best < kMostExplained) return std::nullopt;
  std::optional<double> chosen;
  bool chosen_near = false;
  for (int i = 0; i < count; ++i) {
    const Candidate &candidate = candidates[i];
    if (candidate.explained < best - kExplainedMargin) continue;
    const bool near = NearExpected(candidate.hz, expected);
    if (!chosen || (near && !chosen_near) || (near == chosen_near && candidate.hz > *chosen)) {
      chosen = candidate.hz;
      chosen_near = near;
    }
  }
  return chosen;
}

}  // namespace listening
