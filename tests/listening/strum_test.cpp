// The strum detector on all six strings ringing at once: generated strums (the spectra of the
// single-note tests: weak or missing fundamentals, partials off the series, noise) and strums
// mixed from the recorded single notes, two to four strings detuned by 3 to 20 cents.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "listening/string_offset.h"
#include "listening/strum_detector.h"
#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"
#include "tests/support/pitch.h"
#include "tuning/tunings.h"

namespace {

using listening::StrumDetector;
using listening::StrumReading;
using listening_test::Guitar;

constexpr int kRate = 48000;
constexpr double kLeadSeconds = 0.1;   // shorter than a strum's spread: its first onset counts
constexpr double kRecordedRms = 0.05;  // each recorded string's loudest, in the mix
constexpr double kStrumSeconds = 2.5;

enum class Voice { Falling, WeakFundamental, Scattered, Steel, Nylon };

struct Row {
  const char *name;
  std::array<double, tuning::kStringCount> cents;
  Voice voice;
};

// ctest lists each row by its name, not by its bytes.
void PrintTo(const Row &row, std::ostream *out) {
  *out << row.name;
}

bool Recorded(Voice voice) {
  return voice == Voice::Steel || voice == Voice::Nylon;
}

// Each string as it sounds alone, at its place in the strum, and its fundamental partial's
// frequency when it is known (the generated strings').
struct Strum {
  std::array<std::vector<float>, tuning::kStringCount> strings;
  std::array<double, tuning::kStringCount> hz{};
  std::vector<float> mix;
};

Strum MakeStrum(const Row &row) {
  Strum strum;
  std::array<std::vector<float>, tuning::kStringCount> strings;
  for (int i = 0; i < tuning::kStringCount; ++i) {
    const double cents = row.cents[std::size_t(i)];
    if (Recorded(row.voice)) {
      const Guitar guitar = row.voice == Voice::Steel ? Guitar::Steel : Guitar::Nylon;
      std::vector<float> &alone = strings[std::size_t(i)] =
          listening_test::RecordedString(guitar, i + 1, cents, kRate);
      alone.resize(std::min(alone.size(), std::size_t(kStrumSeconds * kRate)));
      const double rms = listening_test::LoudestRms(alone, kRate);
      for (float &x : alone) x = float(x * kRecordedRms / rms);
      continue;
    }
    listening_test::Pluck pluck = listening_test::OpenStringPluck(i + 1, cents);
    pluck.peak = 0.12;
    pluck.noise_below_note_db = 30.0;
    pluck.seed = std::uint64_t(i + 11);
    if (row.voice == Voice::WeakFundamental && i < 3) {
      pluck.spectrum = listening_test::WeakFundamental(40);
    }
    if (row.voice == Voice::Scattered) pluck.scatter_cents = 0.5;
    strings[std::size_t(i)] = listening_test::PluckedNote(pluck, kStrumSeconds, kRate);
    strum.hz[std::size_t(i)] = pluck.hz;
  }
  strum.mix = listening_test::Strummed(strings, kLeadSeconds, kRate, &strum.strings);
  return strum;
}

std::vector<StrumReading> Readings(const std::vector<float> &samples) {
  StrumDetector detector(kRate);
  std::vector<StrumReading> readings;
  for (std::size_t at = 0; at < samples.size(); at += 480) {
    const std::size_t count = std::min<std::size_t>(480, samples.size() - at);
    detector.Feed(std::span(samples).subspan(at, count),
                  [&](const StrumReading &r) { readings.push_back(r); });
  }
  return readings;
}

// The fundamental partial of the string alone over the stretch a reading ending at `end` read.
double OwnFundamental(const std::vector<float> &alone, std::size_t end, double nominal) {
  const std::size_t start = std::size_t(kLeadSeconds * kRate);
  const std::size_t longest = std::size_t(StrumDetector::kLongestSeconds * kRate);
  const std::size_t begin = std::max(start, end - std::min(end, longest));
  const std::vector<float> stretch(alone.begin() + std::ptrdiff_t(begin),
                                   alone.begin() + std::ptrdiff_t(std::min(end, alone.size())));
  return test_support::EstimateFrequency(stretch, kRate, nominal * 0.96, nominal * 1.04);
}

// While every string rings: the recordings are 0.9 s long and more.
double Until(const Strum &strum) {
  double until = 1.5;
  for (const auto &alone : strum.strings)
    until = std::min(until, double(alone.size()) / kRate - kLeadSeconds - 0.1);
  return until;
}

constexpr double kAllShownWithin = 0.3;  // seconds after the strum
constexpr double kSettledFrom = 0.6;     // seconds after the strum: accuracy from then on
// The four low strings, whose partials stand clear of the others' in part: within a cent of
// their fundamental partial on generated strums, within 2 on the recorded mixes, whose A
// string's fundamental wanders off its upper partials' series. The B and the high E, whose
// partials all meet the low E's, are held to a cent only where every partial keeps to its series.
int StringsHeld(Voice voice) {
  return voice == Voice::Falling ? tuning::kStringCount : 4;
}
constexpr double kGeneratedTolerance = 1.0;
constexpr double kRecordedTolerance = 2.0;

class StrumTable : public testing::TestWithParam<Row> {};

// All six strings are shown soon after the strum; from then on, each string held (StringsHeld)
// within its tolerance of its fundamental partial, with the right verdict wherever it is 3 cents
// or more off, or within a cent of its note.
TEST_P(StrumTable, ReadsTheStringsRingingTogether) {
  const Row &row = GetParam();
  const Strum strum = MakeStrum(row);
  const auto nominal = tuning::Frequencies(tuning::kStandardTuning, tuning::kStandardConcertA);
  const double tolerance = Recorded(row.voice) ? kRecordedTolerance : kGeneratedTolerance;
  std::optional<double> all_shown_at;
  int checked = 0;
  for (const StrumReading &reading : Readings(strum.mix)) {
    const double t = double(reading.end_frame) / kRate - kLeadSeconds;
    const bool all_shown = reading.strum && std::all_of(reading.hz.begin(), reading.hz.end(),
                                                        [](const auto &hz) { return hz; });
    if (all_shown && !all_shown_at) all_shown_at = t;
    if (t < kSettledFrom || t > Until(strum)) continue;
    ASSERT_TRUE(reading.strum) << "no longer a strum at " << t << " s";
    for (std::size_t i = 0; i < std::size_t(StringsHeld(row.voice)); ++i) {
      ASSERT_TRUE(reading.hz[i]) << "string " << i + 1 << " not heard at " << t << " s";
      const double truth =
          strum.hz[i] > 0
              ? strum.hz[i]
              : OwnFundamental(strum.strings[i], std::size_t(reading.end_frame), nominal[i]);
      EXPECT_NEAR(test_support::Cents(*reading.hz[i], truth), 0.0, tolerance)
          << "string " << i + 1 << " at " << t << " s";
      const double off = test_support::Cents(truth, nominal[i]);
      if (std::abs(off) >= 3 || std::abs(off) <= 1) {
        EXPECT_EQ(listening::VerdictFor(test_support::Cents(*reading.hz[i], nominal[i])),
                  listening::VerdictFor(off))
            << "string " << i + 1 << " at " << t << " s, " << off << " cents off";
      }
      ++checked;
    }
  }
  ASSERT_TRUE(all_shown_at) << "the six strings were never shown together";
  EXPECT_LE(*all_shown_at, kAllShownWithin);
  EXPECT_GT(checked, 0);
}

std::vector<Row> Table() {
  std::vector<Row> rows;
  const std::vector<std::pair<const char *, std::array<double, 6>>> tunings = {
      {"InTune", {0, 0, 0, 0, 0, 0}},
      {"FifthAndThirdLow", {0, -8, 0, -5, 0, 0}},
      {"LowEFlatHighETrue", {-15, 0, 0, 0, 0, 0}},
      {"ALowHighEHigh", {0, -12, 0, 0, 0, 4}},
      {"FourOff", {3, -20, 0, 7, -4, 0}},
      {"HighOnesOff", {0, 0, 5, 0, 10, -6}},
      {"LowEHighHighEFlat", {12, 0, 0, -3, 0, -9}},
  };
  static std::vector<std::string> names;
  names.reserve(100);
  const char *voices[] = {"Falling", "WeakFundamental", "Scattered", "Steel", "Nylon"};
  for (int v = 0; v < 5; ++v) {
    for (const auto &[name, cents] : tunings) {
      names.push_back(std::string(voices[v]) + "_" + name);
      rows.push_back({names.back().c_str(), cents, Voice(v)});
    }
  }
  return rows;
}

// Each recorded string plucked alone, the others ringing 30 dB under it as open strings do.
TEST(StrumDetector, TellsASingleStringFromAStrum) {
  for (const Guitar guitar : {Guitar::Steel, Guitar::Nylon}) {
    for (int position = 1; position <= tuning::kStringCount; ++position) {
      std::vector<float> heard = listening_test::RecordedString(guitar, position, 0.0, kRate);
      const double rms = listening_test::LoudestRms(heard, kRate);
      for (int other = 1; other <= tuning::kStringCount; ++other) {
        if (other == position) continue;
        const auto ringing = listening_test::RecordedString(guitar, other, 0.0, kRate);
        heard = listening_test::Mixed(
            heard, ringing,
            std::pow(10.0, -30.0 / 20) * rms / listening_test::LoudestRms(ringing, kRate));
      }
      int strums = 0;
      for (const StrumReading &reading :
           Readings(listening_test::AfterSilence(heard, kLeadSeconds, kRate))) {
        strums += reading.strum;
      }
      EXPECT_EQ(strums, 0) << listening_test::GuitarName(guitar) << " string " << position;
    }
  }
}

// The strings muted with the palm while they ring, soon or late: the readings over the strum's
// end, whose stretch is part sound and part silence, must not misread it, as the window keeps
// the last.
TEST(StrumDetector, ReadsNoStringWrongOverAStrumThatIsMuted) {
  const std::array<double, 6> cents = {0, -8, 0, 5, 0, 0};
  const auto nominal = tuning::Frequencies(tuning::kStandardTuning, tuning::kStandardConcertA);
  for (const double muted_at : {0.8, 1.5, 2.4, 6.0}) {
    std::vector<float> heard = listening_test::MutedAt(
        listening_test::StrummedOpenStrings(cents, muted_at + 1, kLeadSeconds, kRate),
        kLeadSeconds + muted_at, kRate);
    heard = listening_test::Mixed(heard, listening_test::WhiteNoise(1e-4, muted_at + 2, kRate), 1);
    int strums = 0;
    for (const StrumReading &reading : Readings(heard)) {
      strums += reading.strum;
      const double t = double(reading.end_frame) / kRate - kLeadSeconds;
      if (t < kSettledFrom) continue;
      for (std::size_t i = 0; i < tuning::kStringCount; ++i) {
        if (!reading.hz[i]) continue;
        EXPECT_NEAR(test_support::Cents(*reading.hz[i], nominal[i]), cents[i], kGeneratedTolerance)
            << "string " << i + 1 << " at " << t << " s, muted at " << muted_at << " s";
      }
    }
    EXPECT_GT(strums, 0) << "muted at " << muted_at << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(Strums, StrumTable, testing::ValuesIn(Table()),
                         [](const testing::TestParamInfo<Row> &info) { return info.param.name; });

}  // namespace
