#include "listening/period_finder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace listening {
namespace {

constexpr double kDipThreshold = 0.2;  // YIN's absolute threshold

}  // namespace

PeriodFinder::PeriodFinder(double rate, double lowest_hz, double highest_hz)
    : rate_(rate),
      shortest_lag_(std::max(2, int(std::floor(rate / highest_hz)))),
      longest_lag_(int(std::ceil(rate / lowest_hz))),
      difference_(std::size_t(longest_lag_) + 2) {
  if (lowest_hz <= 0 || highest_hz <= lowest_hz || shortest_lag_ >= longest_lag_) {
    throw std::invalid_argument("the period search needs a range of several lags");
  }
}

std::optional<PeriodEstimate> PeriodFinder::Find(std::span<const float> samples) {
  const int last_lag = longest_lag_ + 1;
  if (samples.size() < std::size_t(2 * last_lag)) return std::nullopt;
  const std::size_t compared = samples.size() - std::size_t(last_lag);

  // Cumulative mean normalised difference, in place.
  difference_[0] = 1.0;
  double running = 0.0;
  for (int lag = 1; lag <= last_lag; ++lag) {
    // Four sums side by side, so that no addition waits for the one before.
    double sums[4] = {};
    const float *a = samples.data();
    const float *b = samples.data() + lag;
    const std::size_t whole = compared - compared % 4;
    for (std::size_t j = 0; j < whole; j += 4) {
      for (std::size_t k = 0; k < 4; ++k) {
        const double d = double(a[j + k]) - double(b[j + k]);
        sums[k] += d * d;
      }
    }
    for (std::size_t j = whole; j < compared; ++j) {
      const double d = double(a[j]) - double(b[j]);
      sums[0] += d * d;
    }
    const double sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    running += sum;
    difference_[lag] = running > 0 ? sum * lag / running : 1.0;
  }

  int best = -1;
  for (int lag = shortest_lag_; lag <= longest_lag_; ++lag) {
    if (difference_[lag] < kDipThreshold) {
      while (lag + 1 <= longest_lag_ && difference_[lag + 1] < difference_[lag]) ++lag;
      best = lag;
      break;
    }
  }
  if (best < 0) {
    best = shortest_lag_;
    for (int lag = shortest_lag_; lag <= longest_lag_; ++lag) {
      if (difference_[lag] < difference_[best]) best = lag;
    }
  }

  // A parabola through the dip and its neighbours places it between lags.
  const double left = difference_[best - 1], centre = difference_[best],
               right = difference_[best + 1];
  const double curvature = left - 2 * centre + right;
  const double shift =
      curvature > 0 ? std::clamp(0.5 * (left - right) / curvature, -0.5, 0.5) : 0.0;
  return PeriodEstimate{rate_ / (best + shift), std::max(0.0, centre)};
}

}  // namespace listening
