// The detector's parts on their own: the string model's fit, the real transform, the decimator,
// the onset rule.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "listening/decimator.h"
#include "listening/fft.h"
#include "listening/onset.h"
#include "listening/partial_fit.h"
#include "listening/period_finder.h"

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

// Against the sum that defines it, for every size from the smallest, with as many values as the
// size, fewer (the rest zeros), and one.
TEST(RealFft, IsTheDiscreteTransformOfTheValuesZeroPadded) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (const std::size_t size : {4u, 8u, 64u, 2048u}) {
    for (const std::size_t count : {size, size * 3 / 4 + 1, std::size_t(1)}) {
      SCOPED_TRACE(testing::Message() << size << " points, " << count << " values");
      std::vector<double> values(count);
      for (double &v : values) v = value(random);
      listening::RealFft fft(size);
      std::vector<std::complex<double>> bins(size / 2 + 1);
      fft.Transform(values, bins);
      for (std::size_t k = 0; k <= size / 2; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t j = 0; j < count; ++j) {
          sum += values[j] *
                 std::polar(1.0, -2 * std::numbers::pi * double(j * k % size) / double(size));
        }
        ASSERT_LT(std::abs(bins[k] - sum), 1e-9 * double(size)) << "bin " << k;
      }
    }
  }
  EXPECT_THROW(listening::RealFft(2), std::invalid_argument);
  EXPECT_THROW(listening::RealFft(12), std::invalid_argument);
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

namespace {

// The period finder summing each lag (a guitar string's lags at 4 kHz) and through the FFT (any
// note's, at 13 kHz): the same period and aperiodicity, and noise told from a note.
TEST(PeriodFinder, FindsThePeriodWhicheverWayItSums) {
  struct Way {
    double rate, lowest_hz, highest_hz;
  };
  for (const Way way : {Way{4000.0, 60.0, 400.0}, Way{13091.0, 30.0, 1400.0}}) {
    const std::size_t length = std::size_t(0.2 * way.rate);
    listening::PeriodFinder finder(way.rate, way.lowest_hz, way.highest_hz, length);
    std::vector<float> tone(length), noise(length);
    std::mt19937 random(3);
    std::normal_distribution<float> gauss(0.0f, 0.1f);
    for (std::size_t j = 0; j < length; ++j) {
      const double t = double(j) / way.rate;
      tone[j] = float(std::sin(2 * std::numbers::pi * 110.0 * t) +
                      0.5 * std::sin(2 * std::numbers::pi * 220.0 * t + 1.0));
      noise[j] = gauss(random);
    }
    const auto period = finder.Find(tone);
    ASSERT_TRUE(period) << way.rate;
    EXPECT_NEAR(period->hz, 110.0, 0.5) << way.rate;
    EXPECT_LT(period->aperiodicity, 0.05) << way.rate;
    const auto heard = finder.Find(noise);
    ASSERT_TRUE(heard) << way.rate;
    EXPECT_GT(heard->aperiodicity, 0.45) << way.rate;
  }
}

}  // namespace
