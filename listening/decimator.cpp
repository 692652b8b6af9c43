#include "listening/decimator.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace listening {
namespace {

constexpr double kStopbandDb = 80.0;  // what may fold back into the band kept, at most

// The zeroth-order modified Bessel function of the first kind, by its series.
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  for (int k = 1; term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// A Kaiser-windowed sinc low-pass whose transition runs from `pass_hz` to `stop_hz`.
std::vector<float> LowPass(int rate, double pass_hz, double stop_hz) {
  const double transition = 2 * std::numbers::pi * (stop_hz - pass_hz) / rate;
  const int length = int(std::ceil((kStopbandDb - 8) / (2.285 * transition))) | 1;  // odd
  const double beta = 0.1102 * (kStopbandDb - 8.7);
  const double cutoff = (pass_hz + stop_hz) / 2 / rate;  // in cycles per sample
  const double middle = (length - 1) / 2.0;
  std::vector<double> taps(length);
  double sum = 0;
  for (int i = 0; i < length; ++i) {
    const double t = i - middle;
    const double sinc =
        t == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
    const double r = t / middle;
    taps[i] = sinc * BesselI0(beta * std::sqrt(1 - r * r)) / BesselI0(beta);
    sum += taps[i];
  }
  std::vector<float> out(length);
  for (int i = 0; i < length; ++i) out[i] = float(taps[i] / sum);  // unit gain at 0 Hz
  return out;
}

}  // namespace

Decimator::Decimator(int input_rate, int factor, double pass_hz) : factor_(factor) {
  const double output_rate = double(input_rate) / factor;
  if (factor < 1 || pass_hz <= 0 || pass_hz >= output_rate / 2) {
    throw std::invalid_argument("decimation leaves no room above the band kept");
  }
  taps_ =
      factor == 1 ? std::vector<float>{1.0f} : LowPass(input_rate, pass_hz, output_rate - pass_hz);
  history_.assign(2 * taps_.size(), 0.0f);
}

bool Decimator::Push(float sample, float &out) {
  const std::size_t length = taps_.size();
  history_[position_] = history_[position_ + length] = sample;
  position_ = position_ + 1 == length ? 0 : position_ + 1;
  if (countdown_ > 0) {
    --countdown_;
    return false;
  }
  countdown_ = factor_ - 1;
  // Oldest to newest from position_; the taps are symmetric, so their order does not matter.
  const float *x = history_.data() + position_;
  // Four sums side by side, so that no addition waits for the one before.
  float sums[4] = {};
  const std::size_t whole = length - length % 4;
  for (std::size_t i = 0; i < whole; i += 4) {
    for (std::size_t k = 0; k < 4; ++k) sums[k] += taps_[i + k] * x[i + k];
  }
  for (std::size_t i = whole; i < length; ++i) sums[0] += taps_[i] * x[i];
  out = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  return true;
}

}  // namespace listening
