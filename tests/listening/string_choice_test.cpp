// The string named, on generated notes as recorded guitars sound: the fundamental from the
// strongest partial down to 30 dB under the 2nd, or cut; partials that glide and stand off the
// series; noise, clipping, the other open strings ringing. From the first reading to the note's
// end, every reading names the string plucked, and the first comes at once.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/listening/listen.h"
#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"
#include "tuning/string_table.h"

namespace {

constexpr int kRate = 48000;
constexpr double kNoteSeconds = 4.0;

enum class Fundamental { Strongest, Under10, Under20, Under30, Cut };
enum class Room { Quiet, Noisy, Clipped, OpenStringsRinging };

struct Row {
  int position;
  Fundamental fundamental;
  Room room;
  bool gliding;  // partials glide and stand off the series
};

std::string Name(const Row &row) {
  const char *fundamentals[] = {"Strongest", "Under10dB", "Under20dB", "Under30dB", "Cut"};
  const char *rooms[] = {"Quiet", "Noisy", "Clipped", "OpenStringsRinging"};
  return std::string(tuning::StringAt(row.position).letter_label) + "_Fundamental" +
         fundamentals[int(row.fundamental)] + "_" + rooms[int(row.room)] +
         (row.gliding ? "_Gliding" : "");
}

// ctest lists each row by its name, not by its bytes.
void PrintTo(const Row &row, std::ostream *out) {
  *out << Name(row);
}

std::vector<Row> Table() {
  std::vector<Row> rows;
  for (int position = 1; position <= tuning::kStringCount; ++position) {
    for (const Fundamental fundamental :
         {Fundamental::Strongest, Fundamental::Under10, Fundamental::Under20, Fundamental::Under30,
          Fundamental::Cut}) {
      for (const Room room : {Room::Quiet, Room::Noisy, Room::Clipped, Room::OpenStringsRinging}) {
        rows.push_back({position, fundamental, room, false});
      }
      rows.push_back({position, fundamental, Room::Noisy, true});
    }
  }
  return rows;
}

// Detuned by a few cents either way, differently on each row.
double Detuning(const Row &row) {
  return double((row.position * 7 + int(row.fundamental) * 5 + int(row.room) * 3) % 31) - 15.0;
}

listening_test::Pluck PluckOf(int position, double cents, const Row &row, std::uint64_t seed) {
  const double fundamental_db[] = {6.0, -10.0, -20.0, -30.0, -30.0};
  return {.hz = tuning::Frequency(tuning::StringAt(position)) * std::exp2(cents / 1200),
          .spectrum = listening_test::MicrophoneSpectrum(fundamental_db[int(row.fundamental)], 40),
          .noise_below_note_db = row.room == Room::Noisy ? 20.0 : 60.0,
          .glide_cents = row.gliding ? 6.0 : 0.0,
          .scatter_cents = row.gliding ? 3.0 : 0.0,
          .seed = seed};
}

std::vector<float> Plucked(const Row &row) {
  return listening_test::PluckedNote(PluckOf(row.position, Detuning(row), row, 1), kNoteSeconds,
                                     kRate);
}

// The plucked string as the room and the microphone give it.
std::vector<float> AsHeard(const Row &row, std::vector<float> note) {
  if (row.room == Room::OpenStringsRinging) {
    for (int other = 1; other <= tuning::kStringCount; ++other) {
      if (other == row.position) continue;
      note = listening_test::Mixed(
          note,
          listening_test::PluckedNote(PluckOf(other, 0.0, row, 10 + other), kNoteSeconds, kRate),
          std::pow(10.0, -30.0 / 20));
    }
  }
  if (row.fundamental == Fundamental::Cut) note = listening_test::HighPassed(note, 120.0, kRate);
  if (row.room == Room::Clipped) {
    for (float &sample : note) sample = std::clamp(4 * sample, -0.5f, 0.5f);  // 12 dB into clipping
  }
  return note;
}

class StringChoice : public testing::TestWithParam<Row> {};

TEST_P(StringChoice, EveryReadingNamesTheStringPlucked) {
  const Row &row = GetParam();
  const std::vector<float> plucked = Plucked(row);
  listening_test::ExpectEveryReadingNamesTheString(plucked, AsHeard(row, plucked), row.position,
                                                   kRate);
}

INSTANTIATE_TEST_SUITE_P(Table, StringChoice, testing::ValuesIn(Table()),
                         [](const testing::TestParamInfo<Row> &info) { return Name(info.param); });

}  // namespace
