// The detector's parts on their own: the string model's fit, the decimator, the onset rule.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "listening/decimator.h"
#include "listening/onset.h"
#include "listening/partial_fit.h"

namespace {

using listening::Partial;

// Partial n lies at n * f0 * sqrt(1 + B * n * n), with amplitude 1 / n. For 110 Hz and B = 1e-4,
// the second is at 220.044 Hz instead of 220.
std::vector<Partial> StiffString(double f0, double inharmonicity, int count) {
  std::vector<Partial> partials;
  for (int n = 1; n <= count; ++n) {
    partials.push_back({n, n * f0 * std::sqrt(1 + inharmonicity * n * n), 1.0 / n});
  }
  return partials;
}

TEST(StringModel, FitsAStiffStringExactlyAndGivesItsFundamentalPartial) {
  const auto partials = StiffString(82.0, 1e-4, 8);
  const listening::StringModel model = listening::FitString(partials, 2e-3);
  EXPECT_NEAR(model.PartialHz(1), partials[0].hz, 1e-9);
  EXPECT_NEAR(model.PartialHz(8), partials[7].hz, 1e-8);
}

TEST(StringModel, GivesTheFundamentalPartialFromTheUpperOnesWhenItIsMissing) {
  const auto partials = StiffString(110.0, 1e-4, 6);
  // The first partial is dropped, but the others keep their numbers, 2 to 6, from which the fit
  // can place the fundamental.
  const listening::StringModel model =
      listening::FitString(std::vector<Partial>(partials.begin() + 1, partials.end()), 2e-3);
  EXPECT_NEAR(model.PartialHz(1), partials[0].hz, 1e-9);
}

TEST(StringModel, KeepsInharmonicityWithinItsBounds) {
  // A negative inharmonicity must be held at 0, and one of 1e-2 at the limit passed in, 2e-3. In
  // the model it is the ratio b / a.
  const auto harmonic = listening::FitString(StiffString(100.0, -1e-4, 6), 2e-3);
  EXPECT_EQ(harmonic.b, 0.0);
  const auto stiff = listening::FitString(StiffString(100.0, 1e-2, 6), 2e-3);
  EXPECT_NEAR(stiff.b / stiff.a, 2e-3, 1e-12);
}

double SineLevelThrough(int rate, int factor, double hz) {
  listening::Decimator decimator(rate, factor, 1500.0);
  double peak = 0;
  const int length = rate;  // one second
  for (int i = 0; i < length; ++i) {
    float out;
    // Push stands first so that it runs for every sample. The peak is taken from the second half
    // only, after the filter has settled.
    if (decimator.Push(float(std::sin(2 * std::numbers::pi * hz * i / rate)), out) &&
        i > length / 2) {
      peak = std::max(peak, double(std::abs(out)));
    }
  }
  return peak;
}

TEST(Decimator, KeepsTheBandAndStopsWhatWouldFoldIntoIt) {
  EXPECT_NEAR(SineLevelThrough(48000, 12, 100.0), 1.0, 1e-3);
  EXPECT_NEAR(SineLevelThrough(48000, 12, 1400.0), 1.0, 1e-3);
  // 4000 Hz minus 1500 Hz and up folds back below 1500 Hz at 4 kHz: 80 dB down.
  EXPECT_LT(SineLevelThrough(48000, 12, 2600.0), 1e-4);
  // At 4 kHz, 7000 Hz would fold to 1000 Hz, inside the band.
  EXPECT_LT(SineLevelThrough(48000, 12, 7000.0), 1e-4);
  EXPECT_LT(SineLevelThrough(8000, 2, 2600.0), 1e-4);
}

TEST(OnsetDetector, FindsAJumpInLevelButNotADecayNorSteadyNoise) {
  // One detector takes the whole sequence, so each expectation depends on the levels fed before
  // it.
  listening::OnsetDetector onsets;
  EXPECT_FALSE(onsets.Feed(0.0));
  EXPECT_TRUE(onsets.Feed(1e-2));  // from silence
  for (double energy = 1e-2; energy > 1e-6; energy *= 0.9) EXPECT_FALSE(onsets.Feed(energy));
  EXPECT_TRUE(onsets.Feed(1e-3));  // plucked again, well above the decayed note
  for (int i = 0; i < 100; ++i) EXPECT_FALSE(onsets.Feed(1e-3 * (1 + 0.5 * (i % 2))));
}

}  // namespace
