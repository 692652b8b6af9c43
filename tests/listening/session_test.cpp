// The listening session fed in process, as the capture feeds it: what the window is given.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "listening/session.h"
#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"
#include "tuning/string_table.h"
#include "tuning/tunings.h"

namespace {

using listening::Input;
using listening::Session;

constexpr int kRate = 48000;
constexpr std::size_t kBlock = kRate / 40;  // the capture's 25 ms

// Feeds `samples` block by block; `after_each` sees the snapshot after each block.
template <typename AfterEach>
void Feed(Session &session, const std::vector<float> &samples, AfterEach after_each) {
  const std::span<const float> all(samples);
  for (std::size_t at = 0; at < all.size(); at += kBlock) {
    session.Heard(all.subspan(at, std::min(kBlock, all.size() - at)));
    after_each(session.Latest());
  }
}

double Decibels(double amplitude) {
  return 20 * std::log10(amplitude);
}

// A guitar heard from across the room: its peaks at -50 dBFS, the room's noise 20 dB under;
// plucked after two seconds of silence, its attack, heard before its first reading, is not said
// to be too weak either.
TEST(Session, ReadsANoteWhosePeaksAreAtMinusFiftyDecibels) {
  Session session;
  session.InputChanged(Input::Listening, kRate);
  const double peak = std::pow(10.0, -50.0 / 20);
  const listening_test::Pluck pluck{.hz = 110.0 * std::exp2(-7.0 / 1200), .peak = peak};
  int shown = 0, weak = 0;
  Feed(session,
       listening_test::AfterSilence(listening_test::PluckedNote(pluck, 2.0, kRate), 2.0, kRate),
       [&](const listening::Snapshot &snapshot) {
         if (snapshot.note && snapshot.note->sounding) {
           ++shown;
           EXPECT_EQ(snapshot.note->offset.string.position, 2);
           EXPECT_NEAR(snapshot.note->offset.cents, -7.0, 1.0);
         }
         weak += snapshot.too_weak;
       });
  EXPECT_GT(shown, 20);
  EXPECT_EQ(weak, 0) << "a note read was said to be too weak";
}

// Something heard that is no note (a murmur, a fan): said to be too weak to read, with its level.
TEST(Session, SaysTheSignalIsTooWeakWhenSomethingUnreadableIsHeard) {
  Session session;
  session.InputChanged(Input::Listening, kRate);
  listening::Snapshot last;
  Feed(session, listening_test::WhiteNoise(std::pow(10.0, -50.0 / 20), 1.5, kRate),
       [&](const listening::Snapshot &snapshot) { last = snapshot; });
  EXPECT_TRUE(last.too_weak);
  EXPECT_FALSE(last.note);
  EXPECT_NEAR(last.level_db, -50.0 + Decibels(3.5),
              3.0);  // white noise peaks some 11 dB over its RMS
}

// Once a note has died, the last reading is kept as past, with how long ago; the trace holds the
// last ten seconds of readings, one a step.
TEST(Session, KeepsTheLastReadingOnceTheNoteHasDiedAndTracesTheLastTenSeconds) {
  Session session;
  session.InputChanged(Input::Listening, kRate);
  const listening_test::Pluck pluck{.hz = 146.8324};
  Feed(session, listening_test::PluckedNote(pluck, 12.0, kRate),
       [](const listening::Snapshot &) {});
  Feed(session, std::vector<float>(3 * kRate, 0.0f), [](const listening::Snapshot &) {});
  const listening::Snapshot snapshot = session.Latest();
  ASSERT_TRUE(snapshot.note);
  EXPECT_FALSE(snapshot.note->sounding);
  EXPECT_EQ(snapshot.note->offset.string.position, 3);
  EXPECT_GT(snapshot.note->seconds_ago, 2.5);
  ASSERT_FALSE(snapshot.trace.empty());
  EXPECT_LE(snapshot.trace.front().seconds_ago, Session::kTraceSeconds);
  EXPECT_GE(snapshot.trace.back().seconds_ago, snapshot.note->seconds_ago);
  EXPECT_LE(snapshot.trace.size(),
            std::size_t(Session::kTraceSeconds / Session::kTraceStepSeconds) + 1);
}

// A guitar in drop D: its low D is the 6th string in tune, not a low E two semitones flat; and
// the same string in standard tuning again, once the tuning is changed back.
TEST(Session, ReadsTheStringsOfTheTuningInForce) {
  const tuning::Tuning &drop_d = tuning::kTunings[1];
  Session session;
  session.SetTuning(drop_d);
  session.InputChanged(Input::Listening, kRate);
  const double low_d = 440.0 * std::exp2(-31 / 12.0);
  int shown = 0;
  Feed(session,
       listening_test::AfterSilence(listening_test::PluckedNote({.hz = low_d}, 1.5, kRate), 0.3,
                                    kRate),
       [&](const listening::Snapshot &snapshot) {
         if (!snapshot.note || !snapshot.note->sounding) return;
         ++shown;
         EXPECT_EQ(snapshot.note->offset.string.position, 1);
         EXPECT_NEAR(snapshot.note->offset.target_hz, low_d, 1e-9);
         EXPECT_NEAR(snapshot.note->offset.cents, 0.0, 1.0);
       });
  EXPECT_GT(shown, 20);

  session.SetTuning(tuning::kStandardTuning);
  EXPECT_FALSE(session.Latest().note) << "a reading against the former tuning was kept";
  const double low_e = 440.0 * std::exp2(-29 / 12.0) * std::exp2(-5.0 / 1200);
  listening::Snapshot last;
  Feed(session, listening_test::PluckedNote({.hz = low_e}, 1.0, kRate),
       [&](const listening::Snapshot &snapshot) { last = snapshot; });
  ASSERT_TRUE(last.note);
  EXPECT_EQ(last.note->offset.string.position, 1);
  EXPECT_NEAR(last.note->offset.cents, -5.0, 1.0);
}

// Strummed with the A 8 cents low and the G 5 high, then muted with the palm: the window keeps
// the strum's verdicts, and shows it from the strum on while the strings ring.
TEST(Session, KeepsAStrumsVerdictsOnceItsStringsAreMuted) {
  using listening::Verdict;
  constexpr double kLead = 0.3, kMutedAt = 1.5;
  const std::array<Verdict, 6> verdicts = {Verdict::InTune,  Verdict::TooLow, Verdict::InTune,
                                           Verdict::TooHigh, Verdict::InTune, Verdict::InTune};
  Session session;
  session.InputChanged(Input::Listening, kRate);
  const std::vector<float> strum = listening_test::MutedAt(
      listening_test::StrummedOpenStrings({0, -8, 0, 5, 0, 0}, kMutedAt + 1, kLead, kRate),
      kLead + kMutedAt, kRate);
  std::vector<float> heard = listening_test::Mixed(
      strum, listening_test::WhiteNoise(1e-4, kLead + kMutedAt + 2, kRate), 1.0);
  double seconds = 0;
  int checked = 0;
  Feed(session, heard, [&](const listening::Snapshot &snapshot) {
    seconds += double(kBlock) / kRate;
    if (seconds < kLead + 0.6) return;
    ASSERT_TRUE(snapshot.strum) << "no strum shown at " << seconds << " s";
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      ASSERT_TRUE(snapshot.strum->strings[i]) << "string " << i + 1 << " at " << seconds << " s";
      EXPECT_EQ(snapshot.strum->strings[i]->verdict, verdicts[i])
          << "string " << i + 1 << " at " << seconds << " s";
    }
    checked += seconds > kLead + kMutedAt;
  });
  EXPECT_GT(checked, 40);  // the two seconds after the mute
}

}  // namespace

// Reading any note: a bass's low notes to a guitar's high frets, named by the nearest note of the
// scale and the cents from it, whatever the strings.
struct AnyNote {
  const char *name;
  int semitones_from_a4;
  double cents;
};

void PrintTo(const AnyNote &note, std::ostream *out) {
  *out << note.name;
}

class SessionReadingAnyNote : public testing::TestWithParam<AnyNote> {};

TEST_P(SessionReadingAnyNote, NamesTheNearestNoteAndItsCents) {
  const AnyNote &row = GetParam();
  Session session(442.0);
  session.SetTargets(listening::Targets::AnyNote);
  session.InputChanged(Input::Listening, kRate);
  const double hz = 442.0 * std::exp2(row.semitones_from_a4 / 12.0 + row.cents / 1200);
  int shown = 0;
  Feed(
      session,
      listening_test::AfterSilence(listening_test::PluckedNote({.hz = hz}, 1.5, kRate), 0.3, kRate),
      [&](const listening::Snapshot &snapshot) {
        if (!snapshot.note || !snapshot.note->sounding) return;
        ++shown;
        EXPECT_EQ(snapshot.note->offset.semitones_from_a4, row.semitones_from_a4);
        EXPECT_EQ(snapshot.note->offset.string.position, 0) << "a note read as a string";
        EXPECT_NEAR(snapshot.note->offset.cents, row.cents, 1.0);
      });
  EXPECT_GT(shown, 20);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AcrossTheRange, SessionReadingAnyNote,
    testing::Values(AnyNote{"BassLowB", -46, 8.0},     AnyNote{"BassLowE", -41, -12.0},
                    AnyNote{"BassA", -36, 0.0},        AnyNote{"LowEString", -29, 30.0},
                    AnyNote{"FrettedF", -28, -40.0},   AnyNote{"HarmonicOfA", -12, 3.0},
                    AnyNote{"UkuleleC", -9, -6.0},     AnyNote{"MiddleA", 0, 15.0},
                    AnyNote{"TwelfthFretE", 7, -2.5},  AnyNote{"HighFretA", 12, 5.0},
                    AnyNote{"HighestFretE", 19, -20.0}, AnyNote{"TopOfRange", 20, -20.0}),
    [](const auto &info) { return std::string(info.param.name); });
// clang-format on
