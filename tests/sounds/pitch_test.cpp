/*
 * Builds notes of known frequency and checks that EstimateFrequency recovers each within 0.01
 * cent, searching 3% either side.
 */
#include "tests/support/pitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// A decaying, harmonic-rich note at a frequency the estimator is not told.
std::vector<float> DecayingNote(double hz, double seconds, int rate) {
  std::vector<float> samples(std::size_t(seconds * rate));
  for (std::size_t n = 0; n < samples.size(); ++n) {
    double x = 0.0;
    for (int k = 1; k <= 8; ++k) {
      // Partial k starts at 1/k of full strength, at a phase of k radians, and decays with a time
      // constant of 1.5/k seconds: 1.5 s for the first, about 0.19 s for the eighth.
      x += std::exp(-double(n) / (rate * 1.5 / k)) / k *
           std::sin(2 * std::numbers::pi * k * hz * n / rate + k);
    }
    samples[n] = float(0.3 * x);
  }
  return samples;
}

TEST(PitchEstimator, IsAccurateToBetterThanAHundredthOfACent) {
  for (const double hz : {82.4069 + 0.0013, 146.8324 - 0.0021, 329.6276 + 0.0007}) {
    SCOPED_TRACE(hz);
    const double estimate =
        test_support::EstimateFrequency(DecayingNote(hz, 2.5, 44100), 44100, hz * 0.97, hz * 1.03);
    EXPECT_NEAR(test_support::Cents(estimate, hz), 0.0, 0.01);
  }
}

}  // namespace
