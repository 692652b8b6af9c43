// The detector on the table of generated notes: the six strings, each detuned from -30 to +30
// cents, as a steady harmonic tone and as a plucked string (inharmonic, decaying, in noise), at
// 44.1 and 48 kHz; the low E and the A also with a fundamental weaker than its 2nd and 3rd
// partials.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "listening/string_offset.h"
#include "tests/listening/listen.h"
#include "tests/listening/signals.h"
#include "tuning/string_table.h"

namespace {

using listening::Cents;
using listening::Reading;

constexpr double kLeadSeconds = 0.25;  // of silence before each note
constexpr double kSteadySeconds = 1.5;
constexpr double kSteadyFrom = 0.5;            // seconds after the start, and from then on:
constexpr double kSteadyTolerance = 0.1;       // cents from the true fundamental
constexpr double kSteadyStep = 0.2;            // cents between successive readings, at most
constexpr double kPluckFrom = 0.3;             // seconds after the pluck, and until it has decayed
constexpr double kPluckDecayDb = 40.0;         // by this much:
constexpr double kPluckTolerance = 0.5;        // cents from the fundamental partial
constexpr double kFirstReadingWithin = 0.150;  // seconds after the start
constexpr double kSameNote = 50.0;             // cents: a reading further off names another note

enum class Sound { Steady, Plucked, SteadyWeakFundamental, PluckedWeakFundamental };

struct Row {
  int position;
  double cents;  // the note's detuning from the string's pitch at A = 440 Hz
  int rate;
  Sound sound;
};

bool IsPlucked(Sound sound) {
  return sound == Sound::Plucked || sound == Sound::PluckedWeakFundamental;
}

bool HasWeakFundamental(Sound sound) {
  return sound == Sound::SteadyWeakFundamental || sound == Sound::PluckedWeakFundamental;
}

std::string Name(const testing::TestParamInfo<Row> &info) {
  const Row &row = info.param;
  const char *sounds[] = {"Steady", "Plucked", "SteadyWeakFundamental", "PluckedWeakFundamental"};
  char cents[32];
  std::snprintf(cents, sizeof cents, "%s%g", row.cents < 0 ? "minus" : "plus", std::abs(row.cents));
  std::string name = std::string(sounds[int(row.sound)]) + "_" +
                     tuning::StringAt(row.position).letter_label + "_" + cents + "_" +
                     std::to_string(row.rate);
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (const Sound sound : {Sound::Steady, Sound::Plucked, Sound::SteadyWeakFundamental,
                            Sound::PluckedWeakFundamental}) {
    for (const int rate : {44100, 48000}) {
      for (int position = 1; position <= tuning::kStringCount; ++position) {
        if (HasWeakFundamental(sound) && position > 2) continue;  // the low E and the A
        for (const double cents : {-30.0, -10.0, -2.5, 0.0, 1.0, 10.0, 30.0}) {
          rows.push_back({position, cents, rate, sound});
        }
      }
    }
  }
  return rows;
}

class NoteRow : public testing::TestWithParam<Row> {};

TEST_P(NoteRow, IsReadAtOnceThenToTheTolerance) {
  const Row &row = GetParam();
  const double hz = tuning::Frequency(tuning::StringAt(row.position)) * std::exp2(row.cents / 1200);
  const int partials = 40;
  const listening_test::Spectrum spectrum = HasWeakFundamental(row.sound)
                                                ? listening_test::WeakFundamental(partials)
                                                : listening_test::FallingSpectrum(partials);
  std::vector<float> note;
  double from = kSteadyFrom, until = kSteadySeconds, tolerance = kSteadyTolerance;
  if (IsPlucked(row.sound)) {
    const listening_test::Pluck pluck{
        .hz = hz, .spectrum = spectrum, .seed = std::uint64_t(row.position * 1000 + row.rate)};
    from = kPluckFrom;
    until = listening_test::DecayTime(pluck, kPluckDecayDb, row.rate);
    tolerance = kPluckTolerance;
    note = listening_test::PluckedNote(pluck, until + 0.1, row.rate);
  } else {
    note =
        listening_test::SteadyTone(hz, {spectrum.begin(), spectrum.begin() + 4}, until, row.rate);
  }
  const std::vector<Reading> readings =
      listening_test::Listen(listening_test::AfterSilence(note, kLeadSeconds, row.rate), row.rate);

  double first = -1, worst = 0, worst_at = 0, largest_step = 0;
  int before_note = 0, other_note = 0, unpitched = 0, checked = 0;
  const Reading *previous = nullptr;
  for (const Reading &reading : readings) {
    const double t = listening_test::Seconds(reading, row.rate) - kLeadSeconds;
    if (t < 0) {
      before_note += reading.pitched;
      continue;
    }
    if (reading.pitched && first < 0) first = t;
    if (reading.pitched && std::abs(Cents(reading.hz, hz)) > kSameNote) ++other_note;
    if (t < from || t > until) continue;
    ++checked;
    if (!reading.pitched) {
      ++unpitched;
      previous = nullptr;
      continue;
    }
    const double error = std::abs(Cents(reading.hz, hz));
    if (error > worst) worst = error, worst_at = t;
    if (previous) largest_step = std::max(largest_step, std::abs(Cents(reading.hz, previous->hz)));
    previous = &reading;
  }

  EXPECT_EQ(before_note, 0) << "pitched readings in the silence before the note";
  ASSERT_GE(first, 0) << "no pitched reading at all";
  EXPECT_LE(first, kFirstReadingWithin) << "the first pitched reading came late";
  EXPECT_EQ(other_note, 0) << "readings more than " << kSameNote << " cents off: another note";
  EXPECT_GT(checked, 10) << "too few readings between " << from << " and " << until << " s";
  EXPECT_EQ(unpitched, 0) << "readings with no pitch between " << from << " and " << until << " s";
  EXPECT_LE(worst, tolerance) << "worst error at " << worst_at << " s after the start";
  if (!IsPlucked(row.sound)) {
    EXPECT_LT(largest_step, kSteadyStep) << "successive readings of a steady note moved";
  }
  RecordProperty("worst_cents", std::to_string(worst));
  RecordProperty("first_reading_s", std::to_string(first));
}

void PrintTo(const Row &row, std::ostream *out) {
  *out << Name(testing::TestParamInfo<Row>(row, 0));
}

INSTANTIATE_TEST_SUITE_P(Table, NoteRow, testing::ValuesIn(Table()), Name);

}  // namespace
