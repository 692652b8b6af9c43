/*
 * Measures pitch by evaluating a windowed spectrum at trial frequencies, one full pass over the
 * samples for each, and closing in on the peak.
 */
#include "tests/support/pitch.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace test_support {

double SpectrumMagnitude(const std::vector<float> &samples, int rate, double hz) {
  const std::size_t n = samples.size();
  std::complex<double> sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    // Falls to zero at both ends; the divisor needs at least two samples.
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n - 1));
    sum += window * samples[i] * std::polar(1.0, -2 * std::numbers::pi * hz * double(i) / rate);
  }
  return std::abs(sum);
}

double EstimateFrequency(const std::vector<float> &samples, int rate, double low_hz,
                         double high_hz) {
  // Coarse scan at a tenth of the main lobe, then a golden-section search around the best step.
  const double seconds = double(samples.size()) / rate;
  // The Hann main lobe is 4 / seconds wide: one second of sound is scanned every 0.4 Hz.
  const double step = 0.4 / seconds;
  double best = low_hz;
  double best_magnitude = -1.0;
  for (double hz = low_hz; hz <= high_hz; hz += step) {
    const double magnitude = SpectrumMagnitude(samples, rate, hz);
    if (magnitude > best_magnitude) {
      best_magnitude = magnitude;
      best = hz;
    }
  }
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double a = best - step;
  double b = best + step;
  while (b - a > 1e-6) {
    const double c = b - ratio * (b - a);
    const double d = a + ratio * (b - a);
    // The half with the larger magnitude survives, and each round leaves about 0.618 of the
    // bracket.
    if (SpectrumMagnitude(samples, rate, c) > SpectrumMagnitude(samples, rate, d)) {
      b = d;
    } else {
      a = c;
    }
  }
  return (a + b) / 2;
}

// 880 against 440 gives 1200, an octave; a lower measured pitch gives a negative number.
double Cents(double measured_hz, double reference_hz) {
  return 1200.0 * std::log2(measured_hz / reference_hz);
}

}  // namespace test_support
