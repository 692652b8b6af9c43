#pragma once

#include <array>

namespace tuning {

// One guitar string in standard tuning. Labels are Windows-1252 text, as the window stores them.
struct GuitarString {
  int position;  // 1 is the low E, 6 the high E
  const char *letter_label;
  const char *solfege_label;
  const char *sound_file;
};

inline constexpr int kStringCount = 6;

inline constexpr std::array<GuitarString, kStringCount> kStrings{{
    {1, "E1", "mi1", "1_MI1.wav"},
    {2, "A1", "la1", "2_LA1.wav"},
    {3, "D2",
     "r\xE9"
     "2",
     "3_RE2.wav"},
    {4, "G2", "sol2", "4_SOL2.wav"},
    {5, "B2", "si2", "5_SI2.wav"},
    {6, "E3", "mi3", "6_MI3.wav"},
}};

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
