// The detector on what a microphone gives besides a clean note: silence, noise, clipping, any
// level, broken samples, blocks of any size, any rate the sound server picks.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "listening/pitch_detector.h"
#include "listening/string_offset.h"
#include "tests/listening/listen.h"
#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"

namespace {

using listening::Cents;
using listening::PitchDetector;
using listening::Reading;

constexpr int kRate = 48000;
constexpr double kLowE = 82.4069;
constexpr double kA = 110.0;
constexpr double kHighE = 329.6276;
constexpr double kOverdrive = 2.0;  // peak over full scale: 6 dB

// `pitched` adds 1 or 0, so this is the number of readings that claim a note.
int Pitched(const std::vector<Reading> &readings) {
  int count = 0;
  for (const Reading &reading : readings) count += reading.pitched;
  return count;
}

// The largest error in cents of the readings between `from` and `until` seconds, or infinity
// when one of them has no pitch.
double WorstError(const std::vector<Reading> &readings, int rate, double hz, double from,
                  double until) {
  // Stays 0 when no reading falls between `from` and `until`; both ends are included.
  double worst = 0;
  for (const Reading &reading : readings) {
    const double t = listening_test::Seconds(reading, rate);
    if (t < from || t > until) continue;
    // Infinity exceeds every limit the tests set, so one unpitched reading in the stretch fails
    // the test.
    if (!reading.pitched) return std::numeric_limits<double>::infinity();
    worst = std::max(worst, std::abs(Cents(reading.hz, hz)));
  }
  return worst;
}

// A tone of constant pitch and level, for the tests that hold the detector to a tenth of a cent;
// the plucked strings are allowed half a cent.
std::vector<float> Steady(double hz, double seconds = 1.5, int rate = kRate, double peak = 0.5) {
  return listening_test::SteadyTone(hz, listening_test::FallingSpectrum(4), seconds, rate, peak);
}

TEST(Detector, DigitalSilenceIsNoNote) {
  EXPECT_EQ(Pitched(listening_test::Listen(std::vector<float>(3 * kRate, 0.0f), kRate)), 0);
}

class NoiseLevel : public testing::TestWithParam<double> {};

// The parameter is the level given to WhiteNoise, as an amplitude and not in decibels. Five
// seconds give the detector many chances to take chance periodicity for a note.
TEST_P(NoiseLevel, WhiteNoiseAloneIsNoNote) {
  const auto noise = listening_test::WhiteNoise(GetParam(), 5.0, kRate);
  EXPECT_EQ(Pitched(listening_test::Listen(noise, kRate)), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, NoiseLevel, testing::Values(1e-6, 1e-3, 0.1, 1.0),
                         [](const testing::TestParamInfo<double> &info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // minus sign is spelled out: 1e-3 becomes Minus60dB and 1.0 becomes
                           // 0dB. The negation below suits levels up to 1.0 only.
                           const long decibels = std::lround(20 * std::log10(info.param));
                           return (decibels < 0 ? "Minus" : "") + std::to_string(-decibels) + "dB";
                         });

// A note cut short, then only noise as loud as the note's end: the note held is not read on in
// the noise once its stretch (0.4 s) has passed.
TEST(Detector, ANoteCutShortIsNotReadOnInTheNoiseAfterIt) {
  // Relative to the note's peak of 0.5: -40 dB makes the noise level 0.005, and -20 dB makes it
  // 0.05.
  for (const double noise_db : {-40.0, -20.0}) {
    SCOPED_TRACE(noise_db);
    const std::vector<float> note = Steady(110.0, 1.0, kRate, 0.5);
    // Mixed pads the one-second note to the noise's three seconds, so the noise lies under the
    // note as well and then goes on alone for two seconds.
    std::vector<float> heard = listening_test::Mixed(
        note, listening_test::WhiteNoise(0.5 * std::pow(10.0, noise_db / 20), 3.0, kRate), 1.0);
    // Counts pitched readings later than 1.45 s: the note's 1.0 s, the 0.4 s stretch that may
    // still contain some of it, and 0.05 s of margin.
    int late = 0;
    for (const Reading &reading : listening_test::Listen(heard, kRate)) {
      late += reading.pitched &&
              listening_test::Seconds(reading, kRate) >
                  1.0 + listening::PitchDetector::kLongestStretchSeconds + 0.05;
    }
    EXPECT_EQ(late, 0);
  }
}

// Silence is enough here, since readings are delivered whether or not a note is found. One second
// at no more than 20 ms apart makes about 50 of them, and the size check also keeps the loop from
// passing on an empty list.
TEST(Detector, ReadsEveryTenToTwentyMillisecondsAtEveryRate) {
  for (const int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 192000}) {
    SCOPED_TRACE(rate);
    const auto readings = listening_test::Listen(std::vector<float>(rate, 0.0f), rate, 1000);
    ASSERT_GE(readings.size(), 50u);
    for (std::size_t i = 1; i < readings.size(); ++i) {
      const double interval = listening_test::Seconds(readings[i], rate) -
                              listening_test::Seconds(readings[i - 1], rate);
      ASSERT_GE(interval, 0.010);
      ASSERT_LE(interval, 0.020);
    }
  }
}

// Both limits are themselves accepted, so each is tried together with its neighbour one hertz
// outside.
TEST(Detector, RejectsRatesOutsideEightToOneHundredAndNinetyTwoKilohertz) {
  EXPECT_THROW(PitchDetector(7999), std::invalid_argument);
  EXPECT_THROW(PitchDetector(192001), std::invalid_argument);
  EXPECT_THROW(PitchDetector(0), std::invalid_argument);
  EXPECT_NO_THROW(PitchDetector(8000));
  EXPECT_NO_THROW(PitchDetector(192000));
}

// The parameter is the sample rate in hertz.
class Rate : public testing::TestWithParam<int> {};

// The plucked low E and high E, in noise, within half a cent once 0.3 s has passed.
TEST_P(Rate, ReadsAPluckedStringAtAnyRateTheServerPicks) {
  const int rate = GetParam();
  // A factor of 1.003 is about 5.2 cents, sharp for the low E and flat for the high one. An answer
  // snapped to the string's nominal frequency would therefore miss the half-cent limit.
  for (const double hz : {kLowE * 1.003, kHighE / 1.003}) {
    SCOPED_TRACE(hz);
    const listening_test::Pluck pluck{.hz = hz};
    // The note is made just as long as the stretch checked, so the readings are held to the limit
    // right to its end.
    const double until = listening_test::DecayTime(pluck, 40, rate);
    const auto readings =
        listening_test::Listen(listening_test::PluckedNote(pluck, until, rate), rate);
    EXPECT_LE(WorstError(readings, rate, hz, 0.3, until), 0.5);
  }
}

// 48000 is absent because the other tests run at it.
INSTANTIATE_TEST_SUITE_P(Rates, Rate,
                         testing::Values(8000, 11025, 16000, 22050, 32000, 88200, 96000, 192000),
                         [](const testing::TestParamInfo<int> &info) {
                           return std::to_string(info.param) + "Hz";
                         });

TEST(Detector, ReadsAHardClippedSteadyNoteToATenthOfACent) {
  for (const double hz : {kLowE, kA, kHighE}) {
    SCOPED_TRACE(hz);
    // A peak of 8.0 is four times kOverdrive, so this tone is clipped far harder than the plucked
    // strings in the next test.
    const auto clipped = listening_test::Clipped(Steady(hz, 1.5, kRate, 8.0));
    EXPECT_LE(WorstError(listening_test::Listen(clipped, kRate), kRate, hz, 0.5, 1.5), 0.1);
  }
}

// Clipping mixes the inharmonic partials into new ones, some a cent from the fundamental.
TEST(Detector, ReadsAHardClippedPluckedStringToHalfACent) {
  for (const double hz : {kLowE, kA, kHighE}) {
    SCOPED_TRACE(hz);
    const listening_test::Pluck pluck{.hz = hz, .peak = kOverdrive};
    const double until = listening_test::DecayTime(pluck, 40, kRate);
    const auto clipped = listening_test::Clipped(listening_test::PluckedNote(pluck, until, kRate));
    EXPECT_LE(WorstError(listening_test::Listen(clipped, kRate), kRate, hz, 0.3, until), 0.5);
  }
}

TEST(Detector, ReadsAQuietNoteAsWellAsALoudOne) {
  // These peaks span 120 dB, and the error limit is the same for each: a fixed level threshold or
  // a loss of precision at either end would show.
  for (const double peak : {1e-3, 1.0, 1e3}) {
    SCOPED_TRACE(peak);
    const auto note = Steady(kA, 1.5, kRate, peak);
    EXPECT_LE(WorstError(listening_test::Listen(note, kRate), kRate, kA, 0.5, 1.5), 0.1);
  }
}

// Samples beyond what a float's square can hold are clipped, and read as any clipped note.
TEST(Detector, ReadsANoteFarBeyondFullScale) {
  // The square of 1e30 is 1e60, while a float ends near 3.4e38.
  const auto note = Steady(kA, 1.5, kRate, 1e30);
  EXPECT_LE(WorstError(listening_test::Listen(note, kRate), kRate, kA, 0.5, 1.5), 0.1);
}

TEST(Detector, TakesNanAndInfinityAsSilenceAndReadsTheNoteAgainAfterThem) {
  auto samples = Steady(kA, 3.0);
  // Replaces the samples from 1.0 s to 1.2 s, cycling through NaN and both infinities so that each
  // kind meets the others within any short run.
  for (std::size_t i = kRate; i < std::size_t(kRate * 1.2); ++i) {
    samples[i] = i % 3 == 0   ? std::numeric_limits<float>::quiet_NaN()
                 : i % 3 == 1 ? std::numeric_limits<float>::infinity()
                              : -std::numeric_limits<float>::infinity();
  }
  const auto readings = listening_test::Listen(samples, kRate);
  // Accuracy is asked for again only from 2.5 s, 1.3 s after the last broken sample. Before that a
  // reading may lack a pitch, but a pitched one must still have a finite frequency.
  EXPECT_LE(WorstError(readings, kRate, kA, 2.5, 3.0), 0.1);
  for (const Reading &reading : readings) {
    EXPECT_TRUE(!reading.pitched || std::isfinite(reading.hz));
  }
  // With no good sample at all, the detector must report nothing.
  const std::vector<float> broken(kRate, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Pitched(listening_test::Listen(broken, kRate)), 0);
}

// The reference is the whole note fed as one block. Frequencies are compared exactly, not within a
// tolerance, so results may not depend on where the blocks happen to be cut. The sizes are
// asserted first because the loop indexes both lists.
TEST(Detector, GivesTheSameReadingsWhateverTheBlockSize) {
  const auto note = listening_test::PluckedNote({.hz = kA}, 1.0, kRate);
  const auto expected = listening_test::Listen(note, kRate, note.size());
  for (const std::size_t block : {1u, 7u, 480u, 4096u}) {
    SCOPED_TRACE(block);
    const auto readings = listening_test::Listen(note, kRate, block);
    ASSERT_EQ(readings.size(), expected.size());
    for (std::size_t i = 0; i < readings.size(); ++i) {
      EXPECT_EQ(readings[i].end_frame, expected[i].end_frame);
      EXPECT_EQ(readings[i].pitched, expected[i].pitched);
      EXPECT_EQ(readings[i].hz, expected[i].hz);
    }
  }
}

// The next string plucked while the one before still rings is read at once.
TEST(Detector, ReadsANewPluckWithinAHundredAndFiftyMilliseconds) {
  const auto first = listening_test::PluckedNote({.hz = kLowE}, 1.0, kRate);
  const auto second = listening_test::PluckedNote({.hz = kA, .seed = 2}, 1.5, kRate);
  std::vector<float> both = first;
  // The A enters halfway through the low E, at 0.5 s, and the low E rings on under it until 1.0 s.
  // The mix lasts 1.75 s, so the bounds check in the loop drops the A's last quarter second.
  both.resize(first.size() + second.size() / 2, 0.0f);
  for (std::size_t i = 0; i < second.size(); ++i) {
    if (first.size() / 2 + i < both.size()) both[first.size() / 2 + i] += second[i];
  }
  const double pluck = 0.5;
  const auto readings = listening_test::Listen(both, kRate);
  EXPECT_LE(WorstError(readings, kRate, kLowE, 0.3, pluck), 0.5);
  // Stays -1 if the A is never read, which would pass the upper limit below; hence the separate
  // check that it is not negative.
  double switched = -1;
  for (const Reading &reading : readings) {
    const double t = listening_test::Seconds(reading, kRate);
    // The two strings are about 500 cents apart, so a reading within 50 cents of the A cannot be
    // the low E still ringing.
    if (t > pluck && reading.pitched && std::abs(Cents(reading.hz, kA)) < 50) {
      switched = t - pluck;
      break;
    }
  }
  EXPECT_GE(switched, 0) << "the A was never read";
  EXPECT_LE(switched, 0.150);
}

}  // namespace

// Reading any note, at every rate: the highest note of the range keeps its partials below what
// the rate leaves room for, and the lowest is read too.
TEST(Detector, ReadsTheWholeRangeOfAnyNoteAtEveryRate) {
  const listening::PitchDetector::Range range = listening::PitchDetector::kAnyNote;
  for (const int rate : {8000, 11025, 22050, 44100, 48000, 96000, 192000}) {
    // 3 percent is about half a semitone, which keeps both notes just inside the ends of the
    // range.
    for (const double hz : {range.lowest_hz * 1.03, range.highest_hz * 0.97}) {
      SCOPED_TRACE(std::to_string(rate) + " Hz, a note at " + std::to_string(hz) + " Hz");
      listening::PitchDetector detector(rate, range);
      const std::vector<float> note = listening_test::AfterSilence(
          listening_test::PluckedNote({.hz = hz}, 1.0, rate), 0.2, rate);
      int pitched = 0;
      // Every pitched reading must be within a cent, the first ones after the pluck included;
      // unpitched ones are passed over here and the count below bounds them.
      detector.Feed(note, [&](const listening::Reading &reading) {
        if (!reading.pitched) return;
        ++pitched;
        EXPECT_NEAR(1200 * std::log2(reading.hz / hz), 0.0, 1.0);
      });
      // At the spacing of 10 to 20 ms tested above, a one-second note gives some 50 to 100
      // readings, so more than 40 means it was read for most of its length.
      EXPECT_GT(pitched, 40);
    }
  }
}
