/*
 * Checks the program's tunings against a separate table written as guitarists know them. The
 * parameterized tests use one index for both tables, so their rows must stand in the same order.
 * Labels and frequencies are compared directly, while playback is checked through the recorder,
 * which lists the sound requests instead of playing them. The remaining tests cover the standard
 * tuning, the descriptions and the naming of notes in general. Program texts are Windows-1252 and
 * pass through Utf8 wherever they may hold an accent.
 */
#include "tuning/tunings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/sound_recorder.h"
#include "tests/tuning/expected_tunings.h"
#include "tuning/description.h"
#include "tuning/note_name.h"
#include "tuning/playback.h"

namespace {

// The parameter is an index into both tables, not a tuning itself.
class TuningRow : public testing::TestWithParam<int> {
 protected:
  const ExpectedTuning &expected() const { return kExpectedTunings[GetParam()]; }
  const tuning::Tuning &tuning() const { return tuning::kTunings[GetParam()]; }
};

TEST_P(TuningRow, NamesItsNotesAsGuitaristsWriteThemInBothNotations) {
  EXPECT_EQ(Utf8(tuning().caption), expected().caption);
  for (int i = 0; i < 6; ++i) {
    const tuning::GuitarString &string = tuning::kStrings[i];
    // Names the string in a failure message, since the loop runs the same checks for all six.
    SCOPED_TRACE(string.sound_file);
    EXPECT_EQ(Utf8(tuning::Label(string, tuning(), tuning::Notation::Letter)),
              expected().letters[i]);
    EXPECT_EQ(Utf8(tuning::Label(string, tuning(), tuning::Notation::Solfege)),
              expected().solfege[i]);
    // The expected pitch is worked out from the MIDI number, where 69 is the concert A: 45 is two
    // octaves lower, 442 / 4 = 110.5 Hz.
    EXPECT_NEAR(tuning::Frequency(string, tuning(), 442.0), MidiHz(expected().midi[i], 442.0),
                1e-9);
  }
}

// Each note is its string's own standard file raised or lowered by the tuning's interval and the
// concert pitch's together; the silence keeps its length.
TEST_P(TuningRow, EachNoteOfTheRepeatedArpeggioCarriesBothRatios) {
  constexpr double kConcertA = 442.0;
  // Clears what an earlier test recorded, which would otherwise spoil the count below.
  ResetRecorder();
  tuning::PlayArpeggioSequence(true, kConcertA, tuning());
  const std::vector<SoundRequest> &requests = RecordedRequests();
  // Four rounds of six notes and one silence: 4 x 7 = 28. Asserted, because the loops index up to
  // 27.
  ASSERT_EQ(requests.size(), 28u);
  for (int group = 0; group < 4; ++group) {
    for (int i = 0; i < 6; ++i) {
      const SoundRequest &note = requests[7 * group + i];
      EXPECT_EQ(note.name, tuning::kStrings[i].sound_file);
      EXPECT_EQ(note.flags, unsigned(SND_SYNC));
      // The low string in drop D goes from 40 to 38: 2^(-2/12) x 442 / 440 = 0.8949. The divisor
      // stays at 440 because the sound files are at standard pitch.
      EXPECT_NEAR(note.pitch_ratio,
                  MidiHz(expected().midi[i], kConcertA) / MidiHz(kStandardMidi[i], 440.0), 1e-12)
          << note;
    }
    // The ratio left out here defaults to 1.0, so a silence stretched by the concert pitch would
    // fail.
    EXPECT_EQ(requests[7 * group + 6], (SoundRequest{"MUTE.wav", SND_SYNC}));
  }
  // `requests` is a reference to the recorder's list, so after the reset it shows the new sequence
  // alone.
  ResetRecorder();
  tuning::PlayStringSequence(1, false, kConcertA, tuning());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NEAR(requests[0].pitch_ratio, MidiHz(expected().midi[0], kConcertA) / MidiHz(40, 440.0),
              1e-12);
}

// Range leaves out its end, so the indexes run from 0 to 7 for the eight tunings.
INSTANTIATE_TEST_SUITE_P(Tunings, TuningRow, testing::Range(0, int(std::size(kExpectedTunings))),
                         [](const auto &info) {
                           return std::string(kExpectedTunings[info.param].name);
                         });

TEST(Tunings, TheTableHoldsEveryTuningOnceStandardFirst) {
  // Asserted first: the row tests take their indexes from the expected table, and a tuning added
  // to the program alone would go untested.
  ASSERT_EQ(tuning::kTunings.size(), std::size(kExpectedTunings));
  // Compares addresses: the standard tuning must be the table's first entry itself, not an equal
  // copy.
  EXPECT_EQ(&tuning::kStandardTuning, &tuning::kTunings[0]);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(tuning::Label(tuning::kStrings[i], tuning::kStandardTuning, tuning::Notation::Letter),
              tuning::kStrings[i].letter_label);
    EXPECT_EQ(
        tuning::Label(tuning::kStrings[i], tuning::kStandardTuning, tuning::Notation::Solfege),
        tuning::kStrings[i].solfege_label);
    // Exactly the concert pitch's ratio: standard tuning plays as it always has.
    EXPECT_EQ(tuning::PitchRatio(tuning::kStrings[i], tuning::kStandardTuning, 415.0),
              415.0 / 440.0);
  }
}

// Screen readers name a string that keeps its note as before, and any other by its note.
TEST(Tunings, DescriptionsNameEachStringsNoteAndPitchInTheTuning) {
  // The tuning is an index into the table, and the position counts from the low string, so
  // position 1 is "sixième corde".
  const auto described = [](int tuning_index, int position, double concert_a) {
    return Utf8(
        tuning::Description(tuning::StringAt(position), concert_a, tuning::kTunings[tuning_index]));
  };
  EXPECT_EQ(described(0, 1, 440), "sixième corde, mi grave, 82,4 hertz");
  EXPECT_EQ(described(1, 1, 440), "sixième corde, ré, 73,4 hertz");
  EXPECT_EQ(described(1, 6, 440), "première corde, mi aigu, 329,6 hertz");
  // The high string a half step down is MIDI 63: 442 x 2^(-6/12) = 312.5 Hz.
  EXPECT_EQ(described(2, 6, 442), "première corde, mi bémol, 312,5 hertz");
  // The same pitch as in the next check, MIDI 54, but spelled with a flat in this tuning and with
  // a sharp in open D.
  EXPECT_EQ(described(2, 4, 440), "troisième corde, sol bémol, 185 hertz");
  EXPECT_EQ(described(6, 4, 440), "troisième corde, fa dièse, 185 hertz");
  EXPECT_EQ(described(7, 2, 415), "cinquième corde, si, 116,5 hertz");
  // Open E leaves its low string at E, so the usual "mi grave" stays.
  EXPECT_EQ(described(7, 1, 440), "sixième corde, mi grave, 82,4 hertz");
}

// Any note, as the chromatic reading names it: octaves turn at C, digits one below scientific.
TEST(NoteNames, CrossOctavesAtCAndSpellBlackKeysEitherWay) {
  struct Case {
    int semitones_from_a4;
    const char *sharp_letter, *flat_letter, *sharp_solfege, *flat_solfege;
  };
  // -9 and -10 stand on either side of the turn from C3 to B2. -46 is MIDI 23, B0 in scientific
  // naming and so B-1 here, which also tries octaves below zero.
  const Case cases[] = {
      {0, "A3", "A3", "la3", "la3"},           {-9, "C3", "C3", "do3", "do3"},
      {-10, "B2", "B2", "si2", "si2"},         {1, "A#3", "Bb3", "la#3", "sib3"},
      {-8, "C#3", "Db3", "do#3", "réb3"},      {-46, "B-1", "B-1", "si-1", "si-1"},
      {-47, "A#-1", "Bb-1", "la#-1", "sib-1"}, {29, "D6", "D6", "ré6", "ré6"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.semitones_from_a4);
    using tuning::Accidental, tuning::Notation;
    EXPECT_EQ(tuning::NoteLabel(c.semitones_from_a4, Notation::Letter, Accidental::Sharp),
              c.sharp_letter);
    EXPECT_EQ(tuning::NoteLabel(c.semitones_from_a4, Notation::Letter, Accidental::Flat),
              c.flat_letter);
    EXPECT_EQ(Utf8(tuning::NoteLabel(c.semitones_from_a4, Notation::Solfege, Accidental::Sharp)),
              c.sharp_solfege);
    EXPECT_EQ(Utf8(tuning::NoteLabel(c.semitones_from_a4, Notation::Solfege, Accidental::Flat)),
              c.flat_solfege);
  }
}

}  // namespace
