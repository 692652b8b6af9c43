// The detector and the session on recorded guitar notes (tests/listening/recorded): the six open
// strings of a steel-strung and a nylon-strung guitar, at several offsets made by resampling,
// quiet and as a room and a microphone make them. Every reading names the string plucked, from
// the first to the note's end; where the fundamental is no more than 30 dB under the strongest
// partial, the reading is within a cent of the fundamental partial's own frequency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "listening/pitch_detector.h"
#include "tests/listening/listen.h"
#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"
#include "tests/support/pitch.h"
#include "tuning/string_table.h"

namespace {

using listening_test::Guitar;

constexpr int kRate = 48000;
constexpr double kEndDb = 40.0;      // the note's end: this far under its loudest
constexpr double kSteadyFrom = 0.3;  // seconds after the pluck: accuracy from then on
constexpr double kCheckEverySeconds = 0.1;
constexpr double kFundamentalTolerance = 1.0;  // cents
constexpr double kOwnFundamentalDb = -30.0;

enum class Room { Quiet, FundamentalCut, Noisy, Clipped, OpenStringsRinging };

struct Row {
  Guitar guitar;
  int position;
  double cents;
  Room room;
};

std::string Name(const Row &row) {
  const char *rooms[] = {"Quiet", "FundamentalCut", "Noisy", "Clipped", "OpenStringsRinging"};
  char cents[32];
  std::snprintf(cents, sizeof cents, "%s%.0f", row.cents < 0 ? "minus" : "plus",
                std::abs(row.cents));
  return listening_test::GuitarName(row.guitar) + "_" +
         tuning::StringAt(row.position).letter_label + "_" + cents + "_" + rooms[int(row.room)];
}

// ctest lists each row by its name, not by its bytes.
void PrintTo(const Row &row, std::ostream *out) {
  *out << Name(row);
}

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (const Guitar guitar : {Guitar::Steel, Guitar::Nylon}) {
    for (int position = 1; position <= tuning::kStringCount; ++position) {
      for (const double cents : {-30.0, -12.0, -3.0, 0.0, 5.0, 20.0}) {
        rows.push_back({guitar, position, cents, Room::Quiet});
      }
      for (const Room room :
           {Room::FundamentalCut, Room::Noisy, Room::Clipped, Room::OpenStringsRinging}) {
        rows.push_back({guitar, position, -8.0, room});
      }
    }
  }
  return rows;
}

std::vector<float> Plucked(const Row &row) {
  return listening_test::RecordedString(row.guitar, row.position, row.cents, kRate);
}

// The plucked string as the room and the microphone give it.
std::vector<float> AsHeard(const Row &row, std::vector<float> note) {
  const double rms = listening_test::LoudestRms(note, kRate);
  switch (row.room) {
    case Room::Quiet:
      break;
    case Room::FundamentalCut:
      note = listening_test::HighPassed(note, 120.0, kRate);
      break;
    case Room::Noisy:
      note = listening_test::Mixed(
          note, listening_test::WhiteNoise(rms, double(note.size()) / kRate, kRate), 0.1);
      break;
    case Room::Clipped: {
      float peak = 0;
      for (const float sample : note) peak = std::max(peak, std::abs(sample));
      for (float &sample : note) sample = std::clamp(sample, -peak / 4, peak / 4);
      break;
    }
    case Room::OpenStringsRinging:
      for (int other = 1; other <= tuning::kStringCount; ++other) {
        if (other == row.position) continue;
        const std::vector<float> ringing =
            listening_test::RecordedString(row.guitar, other, 0.0, kRate);
        note = listening_test::Mixed(
            note, ringing,
            std::pow(10.0, -30.0 / 20) * rms / listening_test::LoudestRms(ringing, kRate));
      }
      break;
  }
  return note;
}

class RecordedNote : public testing::TestWithParam<Row> {};

TEST_P(RecordedNote, EveryReadingNamesTheStringPlucked) {
  const Row &row = GetParam();
  const std::vector<float> plucked = Plucked(row);
  listening_test::ExpectEveryReadingNamesTheString(plucked, AsHeard(row, plucked), row.position,
                                                   kRate);
}

// Each reading against the fundamental partial's own frequency over the same stretch, measured
// here on the whole signal, wherever that partial is no more than 30 dB under the strongest.
TEST_P(RecordedNote, ReadsTheFundamentalPartialWithinACent) {
  const Row &row = GetParam();
  if (row.room != Room::Quiet) GTEST_SKIP() << "accuracy is measured on the quiet notes";
  const std::vector<float> note = Plucked(row);
  const double until = listening_test::DecayedBy(note, kRate, kEndDb);
  const double pluck = listening_test::PluckTime(note, kRate);
  const double nominal =
      tuning::Frequency(tuning::StringAt(row.position)) * std::exp2(row.cents / 1200);
  const auto stretch_samples =
      std::size_t(listening::PitchDetector::kLongestStretchSeconds * kRate);

  int checked = 0, off = 0;
  double worst = 0, worst_at = 0, next = pluck + kSteadyFrom;
  for (const listening::Reading &reading : listening_test::Listen(note, kRate)) {
    const double t = listening_test::Seconds(reading, kRate);
    if (!reading.pitched || t < next || t > until) continue;
    next = t + kCheckEverySeconds;
    const auto end = std::size_t(reading.end_frame);
    const std::size_t begin =
        std::max(end - std::min(end, stretch_samples), std::size_t(pluck * kRate));
    const std::vector<float> stretch(note.begin() + std::ptrdiff_t(begin),
                                     note.begin() + std::ptrdiff_t(end));
    const double own =
        test_support::EstimateFrequency(stretch, kRate, nominal * 0.96, nominal * 1.04);
    double strongest = 0;
    for (int n = 2; n <= 8; ++n) {
      for (const double stray : {0.998, 1.0, 1.002}) {  // a stiff string's partials stand sharp
        strongest =
            std::max(strongest, test_support::SpectrumMagnitude(stretch, kRate, n * own * stray));
      }
    }
    const double level = test_support::SpectrumMagnitude(stretch, kRate, own);
    if (20 * std::log10(level / strongest) < kOwnFundamentalDb) continue;
    ++checked;
    const double error = std::abs(test_support::Cents(reading.hz, own));
    if (error > kFundamentalTolerance) ++off;
    if (error > worst) worst = error, worst_at = t;
  }
  RecordProperty("worst_cents", std::to_string(worst));
  if (checked == 0)
    GTEST_SKIP() << "the fundamental is more than 30 dB under the strongest partial";
  EXPECT_EQ(off, 0) << off << " readings of " << checked << " more than " << kFundamentalTolerance
                    << " cent off; the worst " << worst << " cents at " << worst_at << " s";
}

INSTANTIATE_TEST_SUITE_P(Recorded, RecordedNote, testing::ValuesIn(Table()),
                         [](const testing::TestParamInfo<Row> &info) { return Name(info.param); });

}  // namespace
