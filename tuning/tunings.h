#pragma once

#include <array>
#include <cmath>
#include <string>

#include "tuning/concert_pitch.h"
#include "tuning/note_name.h"
#include "tuning/string_table.h"

namespace tuning {

// A way to tune the six strings: each string's note, in semitones from its note in standard
// tuning, so that each plays its own standard reference note resampled.
struct Tuning {
  const char *caption;                      // its menu command, Windows-1252
  std::array<int, kStringCount> semitones;  // in position order: the low E first
  // Spelt as guitarists write the tuning: flats for a guitar lowered as a whole (Eb Ab Db Gb Bb
  // Eb), sharps for the open chords' thirds (F# in open D, G# in open E).
  Accidental accidental;
};

// clang-format off
inline constexpr std::array<Tuning, 8> kTunings{{
    {"Standard",                    { 0,  0,  0,  0,  0,  0}, Accidental::Sharp},  // E A D G B E
    {"R\xE9 grave (drop D)",        {-2,  0,  0,  0,  0,  0}, Accidental::Sharp},  // D A D G B E
    {"Un demi-ton plus bas",        {-1, -1, -1, -1, -1, -1}, Accidental::Flat},   // Eb Ab Db Gb Bb Eb
    {"Un ton plus bas",             {-2, -2, -2, -2, -2, -2}, Accidental::Flat},   // D G C F A D
    {"DADGAD",                      {-2,  0,  0,  0, -2, -2}, Accidental::Sharp},  // D A D G A D
    {"Open G",                      {-2, -2,  0,  0,  0, -2}, Accidental::Sharp},  // D G D G B D
    {"Open D",                      {-2,  0,  0, -1, -2, -2}, Accidental::Sharp},  // D A D F# A D
    {"Open E",                      { 0,  2,  2,  1,  0,  0}, Accidental::Sharp},  // E B E G# B E
}};
// clang-format on

// Each start is in standard tuning.
inline constexpr const Tuning &kStandardTuning = kTunings.front();

// The note of `string` in `tuning`, in semitones from the A above middle C.
constexpr int SemitonesFromA4(const GuitarString &string, const Tuning &tuning) {
  return string.semitones_from_a4 + tuning.semitones[string.position - 1];
}

// The string's pitch in Hz in `tuning` at `concert_a`.
inline double Frequency(const GuitarString &string, const Tuning &tuning, double concert_a) {
  return concert_a * std::exp2(SemitonesFromA4(string, tuning) / 12.0);
}

// The six strings' pitches in `tuning` at `concert_a`, in position order.
inline std::array<double, kStringCount> Frequencies(const Tuning &tuning, double concert_a) {
  std::array<double, kStringCount> hz{};
  for (int i = 0; i < kStringCount; ++i) hz[i] = Frequency(kStrings[i], tuning, concert_a);
  return hz;
}

// How many times higher than its standard reference file the string's note sounds: the
// tuning's interval and the concert pitch's together.
inline double PitchRatio(const GuitarString &string, const Tuning &tuning, double concert_a) {
  return PitchRatio(concert_a) * std::exp2(tuning.semitones[string.position - 1] / 12.0);
}

// The string's caption in `tuning`: "E1" in standard tuning, "D1" in drop D, "mib1" a half step
// down in solfège.
inline std::string Label(const GuitarString &string, const Tuning &tuning, Notation notation) {
  return NoteLabel(SemitonesFromA4(string, tuning), notation, tuning.accidental);
}

// As a guitarist names the string: its own name while it keeps its note, else its note's.
inline std::string SpokenName(const GuitarString &string, const Tuning &tuning) {
  if (tuning.semitones[string.position - 1] == 0) return string.spoken_name;
  return SpokenNote(SemitonesFromA4(string, tuning), tuning.accidental);
}

}  // namespace tuning
