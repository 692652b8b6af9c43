#pragma once

#include <array>
#include <cmath>

namespace tuning {

// One guitar string in standard tuning. Texts are Windows-1252, as the window stores them. The
// labels' octave digits are one below scientific pitch: "E1", the low E string, is E2.
struct GuitarString {
  int position;  // 1 is the low E, 6 the high E
  const char *letter_label;
  const char *solfege_label;
  const char *sound_file;
  const char *spoken_name;  // as a guitarist names the string
  int semitones_from_a4;    // in equal temperament
};

inline constexpr int kStringCount = 6;

// clang-format off
inline constexpr std::array<GuitarString, kStringCount> kStrings{{
    {1, "E1", "mi1",         "1_MI1.wav",  "mi grave", -29},
    {2, "A1", "la1",         "2_LA1.wav",  "la",       -24},
    {3, "D2", "r\xE9" "2",   "3_RE2.wav",  "r\xE9",     -19},
    {4, "G2", "sol2",        "4_SOL2.wav", "sol",      -14},
    {5, "B2", "si2",         "5_SI2.wav",  "si",       -10},
    {6, "E3", "mi3",         "6_MI3.wav",  "mi aigu",  -5},
}};
// clang-format on

inline constexpr double kStandardConcertA = 440.0;

// The string's pitch in Hz, tuned to `concert_a`, the A above middle C.
inline double Frequency(const GuitarString &string, double concert_a = kStandardConcertA) {
  return concert_a * std::exp2(string.semitones_from_a4 / 12.0);
}

// Guitarists number the strings from the high E: the 1st is the high E, the 6th the low E.
constexpr int GuitaristNumber(const GuitarString &string) {
  return kStringCount + 1 - string.position;
}

// Played after each repetition: its length is the whole pause between repetitions.
inline constexpr const char *kSilenceFile = "MUTE.wav";

enum class Notation { Letter, Solfege };

using LabelSet = std::array<const char *, kStringCount>;

// The six labels of one notation, in position order.
constexpr LabelSet Labels(Notation notation) {
  LabelSet labels{};
  for (int i = 0; i < kStringCount; ++i) {
    labels[i] = notation == Notation::Letter ? kStrings[i].letter_label : kStrings[i].solfege_label;
  }
  return labels;
}

// The string at `position` (1 to 6); throws std::out_of_range for any other.
const GuitarString &StringAt(int position);

}  // namespace tuning
