#include "listening/period_finder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace listening {
namespace {

constexpr double kDipThreshold = 0.2;   // YIN's absolute threshold
constexpr double kTransformCost = 8.0;  // two transforms, in sums per size log2(size)

}  // namespace

PeriodFinder::PeriodFinder(double rate, double lowest_hz, double highest_hz, std::size_t longest)
    : rate_(rate),
      shortest_lag_(std::max(2, int(std::floor(rate / highest_hz)))),
      longest_lag_(int(std::ceil(rate / lowest_hz))),
      difference_(std::size_t(longest_lag_) + 2),
      fft_(std::bit_ceil(std::max<std::size_t>(longest, 2))),
      // The cheaper way, roughly: a sum per lag and sample, or two transforms.
      by_fft_(double(longest) * longest_lag_ >
              kTransformCost * double(fft_.size()) * std::log2(double(fft_.size()))) {
  if (by_fft_) {
    spectrum_.resize(fft_.size());
    squares_.resize(longest + 1);
  }
  if (lowest_hz <= 0 || highest_hz <= lowest_hz || shortest_lag_ >= longest_lag_) {
    throw std::invalid_argument("the period search needs a range of several lags");
  }
}

std::optional<PeriodEstimate> PeriodFinder::Find(std::span<const float> samples) {
  const int last_lag = longest_lag_ + 1;
  if (samples.size() < std::size_t(2 * last_lag)) return std::nullopt;
  const std::size_t compared = samples.size() - std::size_t(last_lag);

  if (by_fft_) {
    DifferencesByFft(samples, compared);
  } else {
    Differences(samples, compared);
  }
  // Cumulative mean normalised, in place.
  difference_[0] = 1.0;
  double running = 0.0;
  for (int lag = 1; lag <= last_lag; ++lag) {
    const double sum = difference_[std::size_t(lag)];
    running += sum;
    difference_[std::size_t(lag)] = running > 0 ? sum * lag / running : 1.0;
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

// d(lag) = sum over j < compared of (x[j] - x[j + lag])^2, four sums side by side, so that no
// addition waits for the one before.
void PeriodFinder::Differences(std::span<const float> samples, std::size_t compared) {
  for (int lag = 1; lag <= longest_lag_ + 1; ++lag) {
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
    difference_[std::size_t(lag)] = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  }
}

// The same as the energy of the first `compared` samples, plus that of as many from `lag`, less
// twice their correlation; the correlation at all lags at once: the first `compared` samples a
// and all of them x transformed together as a + i x, the product of the one's conjugate and the
// other's transform taken back.
void PeriodFinder::DifferencesByFft(std::span<const float> samples, std::size_t compared) {
  const std::size_t size = fft_.size();
  for (std::size_t j = 0; j < size; ++j) {
    const double x = j < samples.size() ? double(samples[j]) : 0.0;
    spectrum_[j] = {j < compared ? x : 0.0, x};
  }
  fft_.Transform(spectrum_);
  for (std::size_t k = 0; k <= size / 2; ++k) {
    const std::complex<double> z = spectrum_[k], mirrored = std::conj(spectrum_[(size - k) % size]);
    const std::complex<double> a = (z + mirrored) * 0.5;
    const std::complex<double> x = (z - mirrored) * std::complex<double>(0, -0.5);  // over 2i
    // Conjugated, so that the forward transform takes it back; the correlation is real, so the
    // upper half mirrors the lower.
    spectrum_[k] = std::conj(std::conj(a) * x);
  }
  for (std::size_t k = 1; k < size / 2; ++k) spectrum_[size - k] = std::conj(spectrum_[k]);
  fft_.Transform(spectrum_);
  squares_[0] = 0.0;
  for (std::size_t j = 0; j < samples.size(); ++j) {
    squares_[j + 1] = squares_[j] + double(samples[j]) * samples[j];
  }
  const double first = squares_[compared];
  for (int lag = 1; lag <= longest_lag_ + 1; ++lag) {
    const double correlation = std::real(spectrum_[std::size_t(lag)]) / double(size);
    const double shifted = squares_[compared + std::size_t(lag)] - squares_[std::size_t(lag)];
    difference_[std::size_t(lag)] = std::max(0.0, first + shifted - 2 * correlation);
  }
}

}  // namespace listening
