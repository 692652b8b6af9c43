/*
 * Runs samples through a fresh detector or session, block by block, and gathers what comes out for
 * the tests to judge. Listen keeps each reading the detector calls back with, while Watch looks at
 * the session's latest snapshot once per block, as a display would. The string check builds on
 * Watch: it puts silence before the note, then compares the strings shown with the pluck and decay
 * times measured on the string alone. Times count from the first sample fed, silence included.
 */
#include "tests/listening/listen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "listening/pitch_detector.h"
#include "listening/session.h"
#include "tests/listening/recorded.h"
#include "tests/listening/signals.h"
#include "tuning/tunings.h"

namespace listening_test {

std::vector<listening::Reading> Listen(const std::vector<float> &samples, int rate,
                                       std::size_t block) {
  listening::PitchDetector detector(rate);
  // As the listening session does.
  detector.Expect(tuning::Frequencies(tuning::kStandardTuning, tuning::kStandardConcertA));
  std::vector<listening::Reading> readings;
  const std::span<const float> all(samples);
  // The last block may be shorter than the others. `block` must not be 0, or `at` would never
  // advance.
  for (std::size_t at = 0; at < all.size(); at += block) {
    detector.Feed(all.subspan(at, std::min(block, all.size() - at)),
                  [&](const listening::Reading &reading) { readings.push_back(reading); });
  }
  return readings;
}

std::vector<Shown> Watch(const std::vector<float> &samples, int rate, std::size_t block) {
  listening::Session session;
  // Comes before any samples, as this call is what tells the session their rate.
  session.InputChanged(listening::Input::Listening, rate);
  std::vector<Shown> shown;
  const std::span<const float> all(samples);
  for (std::size_t at = 0; at < all.size(); at += block) {
    const std::size_t count = std::min(block, all.size() - at);
    session.Heard(all.subspan(at, count));
    const listening::Snapshot snapshot = session.Latest();
    // Stamped with the end of the block, since the snapshot is taken once the whole block is
    // heard: the first 1200 samples at 48 kHz give 0.025 s.
    Shown now{.seconds = double(at + count) / rate};
    // A note can stay in the snapshot after it has died, with `sounding` false; it then counts as
    // no string, and position stays 0.
    if (snapshot.note && snapshot.note->sounding) {
      now.position = snapshot.note->offset.string.position;
      now.cents = snapshot.note->offset.cents;
    }
    shown.push_back(now);
  }
  return shown;
}

namespace {

constexpr double kLeadSeconds = 0.25;
constexpr double kEndDb = 40.0;
constexpr double kFirstReadingWithin = 0.10;  // seconds after the pluck

}  // namespace

void ExpectEveryReadingNamesTheString(const std::vector<float> &plucked,
                                      const std::vector<float> &heard, int position, int rate) {
  // Both times are measured on samples without the lead silence, so its length is added to match
  // the times Watch gives.
  const double pluck = kLeadSeconds + PluckTime(plucked, rate);
  const double until = kLeadSeconds + DecayedBy(plucked, rate, kEndDb);
  int before = 0, wrong = 0, right = 0;
  double first = -1, wrong_at = -1;
  for (const Shown &shown : Watch(AfterSilence(heard, kLeadSeconds, rate), rate, rate / 100)) {
    const double t = shown.seconds - pluck;
    if (shown.position == 0) continue;
    if (t < 0) {
      ++before;
      continue;
    }
    // Taken from whichever string is shown first, right or wrong; a wrong one is counted
    // separately below.
    if (first < 0) first = t;
    if (shown.seconds > until) continue;
    if (shown.position == position) {
      ++right;
    } else if (wrong++ == 0) {
      // The count was 0 before this one, so only the first wrong string's time is kept.
      wrong_at = t;
    }
  }
  EXPECT_EQ(before, 0) << "a string shown before the pluck";
  // Stops here when `first` is still -1, which would otherwise pass the lateness check below.
  ASSERT_GE(first, 0) << "no string shown at all";
  EXPECT_LE(first, kFirstReadingWithin) << "the first reading came late";
  EXPECT_EQ(wrong, 0) << "another string shown, the first " << wrong_at << " s after the pluck";
  // At one look every 10 ms, this asks for at least 11 looks, about 0.11 s of the right string.
  EXPECT_GT(right, 10) << "the string was shown too little before the note's end";
  testing::Test::RecordProperty("first_reading_s", std::to_string(first));
}

double Seconds(const listening::Reading &reading, int rate) {
  return double(reading.end_frame) / rate;
}

}  // namespace listening_test
