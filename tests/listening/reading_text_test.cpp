/*
 * Checks the French texts made from a reading, as written and as spoken, for a string, for any
 * note and for a whole strum. Frequencies are first turned into offsets by the same library that
 * words them, so an error in the offset shows up as a wrong text. Strum cases go the other way
 * round: cents are turned into frequencies, then measured again against each string. Texts are
 * compared byte for byte in Windows-1252.
 */
#include "listening/reading_text.h"
#include "tuning/tunings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

// One heard frequency with the four texts expected of it: a sentence and a line of figures, each
// in a form to read and a form to hear.
struct Said {
  const char *name;
  double heard_hz;
  double concert_a;
  bool solfege;
  std::string sentence;  // Windows-1252, as captions are
  std::string figures;
  std::string spoken;  // the same for the ear
  // Spoken figures put the sign and units into words and drop a zero decimal: "110,0 Hz" becomes
  // "110 hertz", and "-6,3" becomes "moins 6,3".
  std::string spoken_figures;
};

void PrintTo(const Said &said, std::ostream *out) {
  *out << said.name;
}

class ReadingText : public testing::TestWithParam<Said> {};

TEST_P(ReadingText, SaysTheStringAndItsOffsetInWordsAndInFigures) {
  const Said &said = GetParam();
  // The concert pitch moves the targets: at 442 the high E is 331.1 Hz rather than 329.6, so 333
  // Hz is 9.8 cents high.
  const listening::StringOffset offset = listening::NearestString(said.heard_hz, said.concert_a);
  const char *label = said.solfege ? offset.string.solfege_label : offset.string.letter_label;
  EXPECT_EQ(listening::Sentence(offset, label), said.sentence);
  // Figures keep the cents even where the sentence only says "juste": 82.45 Hz still shows +0,9.
  // The last case is 110 Hz raised by 1.5 cents, which rounds to 110,1 Hz.
  EXPECT_EQ(listening::Figures(offset, said.heard_hz, said.concert_a), said.figures);
  EXPECT_EQ(listening::SpokenSentence(offset, label), said.spoken);
  EXPECT_EQ(listening::SpokenFigures(offset, said.heard_hz, said.concert_a), said.spoken_figures);
}

// 109.6 Hz is 6.3 cents below A; 82.45 Hz 0.9 cent above E; 333 Hz 9.8 cents above E at 442.
INSTANTIATE_TEST_SUITE_P(
    Readings, ReadingText,
    testing::Values(Said{"TooLowInLetters", 109.6, 440, false, "A1, 5e corde, 6,3 cents trop bas",
                         "la = 440 Hz \xB7 cible 110,0 Hz \xB7 entendu 109,6 Hz \xB7 -6,3 cents",
                         "A1, cinqui\xE8me corde, 6,3 cents trop bas",
                         "la 440 hertz, cible 110 hertz, entendu 109,6 hertz, moins 6,3 cents"},
                    Said{"InTuneInSolfege", 82.45, 440, true, "mi1, 6e corde, juste",
                         "la = 440 Hz \xB7 cible 82,4 Hz \xB7 entendu 82,5 Hz \xB7 +0,9 cents",
                         "mi1, sixi\xE8me corde, juste",
                         "la 440 hertz, cible 82,4 hertz, entendu 82,5 hertz, plus 0,9 cents"},
                    Said{"TooHighAt442", 333.0, 442, false, "E3, 1re corde, 9,8 cents trop haut",
                         "la = 442 Hz \xB7 cible 331,1 Hz \xB7 entendu 333,0 Hz \xB7 +9,8 cents",
                         "E3, premi\xE8re corde, 9,8 cents trop haut",
                         "la 442 hertz, cible 331,1 hertz, entendu 333 hertz, plus 9,8 cents"},
                    Said{"InTuneKeepsItsCentsInFigures", 110.0 * 1.00086688, 440, false,
                         "A1, 5e corde, juste",
                         "la = 440 Hz \xB7 cible 110,0 Hz \xB7 entendu 110,1 Hz \xB7 +1,5 cents",
                         "A1, cinqui\xE8me corde, juste",
                         "la 440 hertz, cible 110 hertz, entendu 110,1 hertz, plus 1,5 cents"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The caller supplies the name, which is passed through unchanged; only the offset is worded. 277
// Hz is about 1.1 cents below its note, inside the in-tune zone, so no figure is given.
TEST(ReadingText, NamesANoteReadChromaticallyWithoutAString) {
  EXPECT_EQ(
      listening::NoteSentence(listening::NearestNote(220.0 * std::exp2(4.0 / 1200), 440.0), "A2"),
      "A2, 4,0 cents trop haut");
  EXPECT_EQ(listening::NoteSentence(listening::NearestNote(277.0, 440.0), "C#3"), "C#3, juste");
  // Almost halfway between two notes: 30 Hz is 49.4 cents below the upper one and 50.6 above the
  // lower, so the upper one must win.
  const listening::StringOffset low = listening::NearestNote(30.0, 440.0);
  EXPECT_EQ(low.semitones_from_a4, -46);  // B0, 30.87 Hz
  EXPECT_EQ(listening::NoteSentence(low, "B-1"), "B-1, 49,4 cents trop bas");
}

}  // namespace

namespace {

// Each string's offset in cents, in position order (the low E first); NaN for one not heard.
listening::StrumView StrumOf(std::array<double, tuning::kStringCount> cents) {
  listening::StrumView strum;
  const auto hz = tuning::Frequencies(tuning::kStandardTuning, tuning::kStandardConcertA);
  for (int i = 0; i < tuning::kStringCount; ++i) {
    // An unheard string keeps the entry a new StrumView has. NaN never equals itself, so isnan is
    // needed to find it.
    if (std::isnan(cents[std::size_t(i)])) continue;
    // For example, -8 cents at index 1 makes the A string about 109.49 Hz, which is then measured
    // against string 2.
    strum.strings[std::size_t(i)] = listening::OffsetFrom(
        tuning::StringAt(i + 1), hz[std::size_t(i)] * std::exp2(cents[std::size_t(i)] / 1200));
  }
  return strum;
}

struct Summed {
  const char *name;
  // Index 0 is the string the texts call the sixth and index 5 the first, so the two orders run
  // opposite ways.
  std::array<double, tuning::kStringCount> cents;
  std::string summary;  // Windows-1252
  std::string spoken;
};

void PrintTo(const Summed &summed, std::ostream *out) {
  *out << summed.name;
}

class StrumSummary : public testing::TestWithParam<Summed> {};

TEST_P(StrumSummary, SaysWhichStringsAreOutAndWhichWay) {
  const listening::StrumView strum = StrumOf(GetParam().cents);
  EXPECT_EQ(listening::StrumSummary(strum), GetParam().summary);
  EXPECT_EQ(listening::SpokenStrumSummary(strum), GetParam().spoken);
}

constexpr double kUnheard = NAN;

// The summary lists low strings, then high ones, then unheard ones, and ends with those in tune.
// In "TwoLow", indexes 1 and 3 are the fifth and third strings. In the third case 12 and 2.5 are
// high, -3 and -4 low, one is unheard, and the single string left gives "l'autre juste" in the
// singular. With all six out, that ending is dropped. An offset of -1.9 still counts as in tune,
// while 2.5 does not.
INSTANTIATE_TEST_SUITE_P(
    Strums, StrumSummary,
    testing::Values(
        Summed{"AllInTune",
               {0, 1.5, -1.9, 0, 0.3, -0.4},
               "Toutes les cordes justes",
               "Toutes les cordes justes"},
        Summed{"TwoLow",
               {0, -8, 0, -5, 0, 0},
               "5e et 3e cordes trop basses, les autres justes",
               "cinqui\xE8me et troisi\xE8me cordes trop basses, les autres justes"},
        Summed{"LowAndHighAndUnheard",
               {12, -3, -4, 0, kUnheard, 2.5},
               "5e et 4e cordes trop basses, 6e et 1re cordes trop hautes, 2e corde pas "
               "entendue, l'autre juste",
               "cinqui\xE8me et quatri\xE8me cordes trop basses, sixi\xE8me et premi\xE8re "
               "cordes trop hautes, deuxi\xE8me corde pas entendue, l'autre juste"},
        Summed{"AllOut",
               {-3, -4, -5, 6, 7, 8},
               "6e, 5e et 4e cordes trop basses, 3e, 2e et 1re cordes trop hautes",
               "sixi\xE8me, cinqui\xE8me et quatri\xE8me cordes trop basses, troisi\xE8me, "
               "deuxi\xE8me et premi\xE8re cordes trop hautes"}),
    [](const testing::TestParamInfo<Summed> &info) { return info.param.name; });

}  // namespace
