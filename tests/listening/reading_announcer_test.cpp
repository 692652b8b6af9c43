/*
 * Plays short stories of snapshots to a reading announcer and compares what it says at each step,
 * including when it must keep quiet. The time is an argument of each call, so gaps of seconds are
 * tested without waiting. The announcer remembers what it said and when, so the steps of a story
 * depend on their order, and each test starts with a new announcer. Single notes are run from a
 * table of stories; naming and whole strums have tests of their own.
 */
#include "listening/reading_announcer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listening/reading_text.h"
#include "tuning/string_table.h"

namespace {

using listening::Input;
using listening::Snapshot;

// What the window sees at one moment, and what the announcer must say of it ("" for nothing).
struct Moment {
  // Handed to the announcer as the current time, and named in the failure message; SnapshotOf
  // doesn't read it.
  double seconds;
  Input input;
  // A changed number marks a new pluck, even at the same pitch: story three goes from 1 to 2 at 8
  // cents low and expects the full sentence again.
  int note;   // 0: nothing heard yet
  double hz;  // of the note
  bool sounding;
  // A literal is split after \xE9 when the next letter is a hex digit, as in "J'\xE9" "coute":
  // joined, the c would be read as part of the escape.
  std::string said;  // Windows-1252
};

struct Story {
  const char *name;
  std::vector<Moment> moments;
};

void PrintTo(const Story &story, std::ostream *out) {
  *out << story.name;
}

// The offset is worked out from hz, so a moment can't contradict itself. With note 0 the snapshot
// has no note at all, and hz and sounding are ignored.
Snapshot SnapshotOf(const Moment &moment) {
  Snapshot snapshot;
  snapshot.input = moment.input;
  if (moment.note != 0) {
    snapshot.note = listening::HeardNote{.offset = listening::NearestString(moment.hz),
                                         .hz = moment.hz,
                                         .sounding = moment.sounding,
                                         .number = moment.note};
  }
  return snapshot;
}

// Negative cents go above: Below(110, 19.8) is about 108.75 Hz, and Below(110, -1.5) is 1.5 cents
// sharp.
double Below(double hz, double cents) {
  return hz * std::exp2(-cents / 1200);
}

constexpr Input kOn = Input::Listening;
const double kA = 110.0;

class Announcer : public testing::TestWithParam<Story> {};

// Given to the announcer as its way of naming a string; the words for which string it is come from
// here too, not from the announcer.
std::string LetterNames(const listening::StringOffset &offset) {
  return listening::SpokenStringName(offset, offset.string.letter_label);
}

TEST_P(Announcer, SaysWhatChangedAndWhenAVoiceCanSayIt) {
  listening::ReadingAnnouncer announcer;
  for (const Moment &moment : GetParam().moments) {
    const std::optional<std::string> said =
        announcer.Next(SnapshotOf(moment), LetterNames, moment.seconds);
    // Silence comes back as an empty optional, and is compared as "".
    EXPECT_EQ(said.value_or(""), moment.said) << "at " << moment.seconds << " s";
  }
}

// In the first story, 12 cents is held at 2.45 s and said at 2.5 s, 1.5 s after the last words.
// Later readings are compared with what was said, not with the reading before: 11.5 and 12.4 are
// within a cent of 12, while 10.9 is 1.1 away and is said. A change of string waits less: refused
// 0.1 s after the last words, said after 0.5 s. In the last story, the held note 1 is not repeated
// when the microphone returns, but note 2 is said.
INSTANTIATE_TEST_SUITE_P(
    Stories, Announcer,
    testing::Values(
        Story{"AFirstReadingAtOnceThenTheCentsEveryOneAndAHalfSecondsOnceMoved",
              {{0.0, kOn, 0, 0, false,
                "J'\xE9"
                "coute"},
               {0.05, kOn, 0, 0, false, ""},
               {1.0, kOn, 1, Below(kA, 19.8), true, "A1, cinqui\xE8me corde, 19,8 cents trop bas"},
               {1.05, kOn, 1, Below(kA, 15.0), true, ""},
               {2.45, kOn, 1, Below(kA, 12.0), true, ""},
               {2.5, kOn, 1, Below(kA, 12.0), true, "12 cents trop bas"},
               // Less than a cent from what was said: the reading holds.
               {4.0, kOn, 1, Below(kA, 11.5), true, ""},
               {6.0, kOn, 1, Below(kA, 12.4), true, ""},
               {6.05, kOn, 1, Below(kA, 10.9), true, "10,9 cents trop bas"},
               // Died, it holds, whatever time passes.
               {7.0, kOn, 1, Below(kA, 10.9), false, ""},
               {20.0, kOn, 1, Below(kA, 10.9), false, ""}}},
        Story{
            "JusteAtOnceAndAVerdictWaveringAtTheEdgeSaidOnce",
            {{0.0, kOn, 0, 0, false,
              "J'\xE9"
              "coute"},
             {0.6, kOn, 1, Below(kA, 5.0), true, "A1, cinqui\xE8me corde, 5 cents trop bas"},
             {1.6, kOn, 1, Below(kA, 1.9), true, "A1, cinqui\xE8me corde, juste"},
             {1.7, kOn, 1, Below(kA, 2.1), true, ""},
             {1.8, kOn, 1, Below(kA, 1.9), true, ""},
             {2.0, kOn, 1, Below(kA, 1.0), true, ""},
             // In tune, the cents moving within the zone are not news.
             {4.0, kOn, 1, Below(kA, -1.5), true, ""},
             {5.0, kOn, 1, Below(kA, -2.5), true, "A1, cinqui\xE8me corde, 2,5 cents trop haut"}}},
        Story{"ANewPluckOrAnotherStringSaidInFullEvenAtTheSameOffset",
              {{0.0, kOn, 0, 0, false,
                "J'\xE9"
                "coute"},
               {1.0, kOn, 1, Below(kA, 8.0), true, "A1, cinqui\xE8me corde, 8 cents trop bas"},
               {3.0, kOn, 2, Below(kA, 8.0), true, "A1, cinqui\xE8me corde, 8 cents trop bas"},
               {3.1, kOn, 3, Below(82.4069, -3.0), true, ""},  // held back: too soon
               {3.5, kOn, 3, Below(82.4069, -3.0), true, "E1, sixi\xE8me corde, 3 cents trop haut"},
               {4.0, kOn, 4, Below(329.6276, 0.0), true, "E3, premi\xE8re corde, juste"}}},
        Story{"TheMicrophoneGoneAndBackTheHeldReadingNotSaidAgain",
              {{0.0, Input::Unknown, 0, 0, false, ""},
               {0.05, Input::None, 0, 0, false,
                "Aucun micro trouv\xE9, choisissez une entr\xE9"
                "e dans les r\xE9glages du son du bureau"},
               {3.0, Input::None, 0, 0, false, ""},
               {4.0, kOn, 0, 0, false,
                "J'\xE9"
                "coute"},
               {5.0, kOn, 1, Below(kA, 8.0), true, "A1, cinqui\xE8me corde, 8 cents trop bas"},
               {6.0, Input::Lost, 1, Below(kA, 8.0), false,
                "Le micro a disparu, j'\xE9"
                "coute d\xE8s qu'il revient"},
               {7.0, Input::Lost, 1, Below(kA, 8.0), false, ""},
               {8.0, kOn, 1, Below(kA, 8.0), false,
                "J'\xE9"
                "coute"},
               {9.0, kOn, 1, Below(kA, 8.0), false, ""},
               {10.0, kOn, 2, Below(kA, 8.0), true, "A1, cinqui\xE8me corde, 8 cents trop bas"}}}),
    [](const testing::TestParamInfo<Story> &info) { return std::string(info.param.name); });

TEST(Announcer, NamesTheNoteAsItIsTold) {
  listening::ReadingAnnouncer announcer;
  const auto solfege = [](const listening::StringOffset &offset) {
    return listening::SpokenStringName(offset, offset.string.solfege_label);
  };
  // Uses up the opening sentence that says it is listening, so that the next call is about the
  // note alone.
  ASSERT_TRUE(announcer.Next(SnapshotOf({0.0, kOn, 0, 0, false, ""}), solfege, 0.0));
  EXPECT_EQ(announcer.Next(SnapshotOf({1.0, kOn, 1, Below(kA, 8.0), true, ""}), solfege, 1.0),
            "la1, cinqui\xE8me corde, 8 cents trop bas");
  // With a name that mentions no string, the sentence has none either: the announcer adds only the
  // offset to what it is given.
  const auto any_note = [](const listening::StringOffset &) { return std::string("A2"); };
  EXPECT_EQ(announcer.Next(SnapshotOf({2.0, kOn, 2, Below(kA, 8.0), true, ""}), any_note, 2.0),
            "A2, 8 cents trop bas");
}

}  // namespace

namespace {

// Strum `number` of the six strings in tune but the A, `a_cents` from its note.
Snapshot StrumSnapshot(double a_cents, std::int64_t number = 1) {
  Snapshot snapshot;
  snapshot.input = kOn;
  // A sounding single note is present as well, so the strum test also shows that the strum is what
  // gets announced when a snapshot has both.
  snapshot.note = listening::HeardNote{
      .offset = listening::NearestString(82.41), .hz = 82.41, .sounding = true, .number = 1};
  listening::StrumView strum;
  // The sign is turned round for Below: a_cents of -8 becomes Below(kA, 8), a string 8 cents flat.
  const double hz[] = {82.41, Below(kA, -a_cents), 146.83, 196.0, 246.94, 329.63};
  for (int i = 0; i < 6; ++i) {
    // Positions count from 1 at the low E, the array from 0. Each pitch is measured against its
    // own string, not the nearest one.
    strum.strings[std::size_t(i)] = listening::OffsetFrom(tuning::StringAt(i + 1), hz[i]);
  }
  strum.number = number;
  snapshot.strum = strum;
  return snapshot;
}

// Strum 1 is first seen at 1.0 s and gets its summary at 1.5 s, not at 1.4 s. The change at 1.7 s
// comes 0.2 s after those words and is held; at 2.1 s it is said. Strum 2 starts the wait again:
// seen at 3.2 s, said at 3.7 s. The moves within the in-tune zone, from -1 to 1 cent, bring no new
// words.
TEST(StrumAnnouncer, SaysWhichStringsAreOutOnceSettledWhenThatChangesThenTheSingleNoteAgain) {
  listening::ReadingAnnouncer announcer;
  const auto next = [&](const Snapshot &snapshot, double seconds) {
    return announcer.Next(snapshot, LetterNames, seconds).value_or("");
  };
  Snapshot listening_only;
  listening_only.input = kOn;
  EXPECT_EQ(next(listening_only, 0.0),
            "J'\xE9"
            "coute");
  EXPECT_EQ(next(StrumSnapshot(-1), 1.0), "");  // read from too short a stretch yet
  EXPECT_EQ(next(StrumSnapshot(-8), 1.4), "");
  EXPECT_EQ(next(StrumSnapshot(-8), 1.5), "cinqui\xE8me corde trop basse, les autres justes");
  EXPECT_EQ(next(StrumSnapshot(-1), 1.7), "");  // in tune now, said once the gap has passed
  EXPECT_EQ(next(StrumSnapshot(-1), 2.1), "Toutes les cordes justes");
  EXPECT_EQ(next(StrumSnapshot(1), 3.0), "");      // the same: all in tune
  EXPECT_EQ(next(StrumSnapshot(-8, 2), 3.2), "");  // strummed again: settling afresh
  EXPECT_EQ(next(StrumSnapshot(-8, 2), 3.7), "cinqui\xE8me corde trop basse, les autres justes");
  // No strum in this snapshot, so the announcer must return to the single note and say it in full.
  Snapshot single = SnapshotOf({4.5, kOn, 2, Below(kA, 5.0), true, ""});
  EXPECT_EQ(next(single, 4.5), "A1, cinqui\xE8me corde, 5 cents trop bas");
}

}  // namespace
