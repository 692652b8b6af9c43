#pragma once

#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

// Each tuning as guitarists write it, low string first, kept apart from the program's table so
// the tests check it against what a guitarist knows.
struct ExpectedTuning {
  const char *name;         // names the test row
  const char *caption;      // the menu command, UTF-8
  std::array<int, 6> midi;  // each string's note: 40 is the low E, E2
  std::array<const char *, 6> letters;
  std::array<const char *, 6> solfege;  // UTF-8
};

inline void PrintTo(const ExpectedTuning &tuning, std::ostream *out) {
  *out << tuning.name;
}

inline constexpr int kStandardMidi[6] = {40, 45, 50, 55, 59, 64};

// The program's texts in UTF-8; they use no character of Windows-1252 outside Latin-1.
inline std::string Utf8(std::string_view windows_1252) {
  std::string utf8;
  for (const char c : windows_1252) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      utf8 += char(0xC0 | byte >> 6);
      utf8 += char(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

inline double MidiHz(int midi, double concert_a) {
  return concert_a * std::exp2((midi - 69) / 12.0);
}

// clang-format off
inline const ExpectedTuning kExpectedTunings[] = {
    {"Standard", "Standard", {40, 45, 50, 55, 59, 64},
     {"E1", "A1", "D2", "G2", "B2", "E3"}, {"mi1", "la1", "ré2", "sol2", "si2", "mi3"}},
    {"DropD", "Ré grave (drop D)", {38, 45, 50, 55, 59, 64},
     {"D1", "A1", "D2", "G2", "B2", "E3"}, {"ré1", "la1", "ré2", "sol2", "si2", "mi3"}},
    {"HalfStepDown", "Un demi-ton plus bas", {39, 44, 49, 54, 58, 63},
     {"Eb1", "Ab1", "Db2", "Gb2", "Bb2", "Eb3"}, {"mib1", "lab1", "réb2", "solb2", "sib2", "mib3"}},
    {"WholeStepDown", "Un ton plus bas", {38, 43, 48, 53, 57, 62},
     {"D1", "G1", "C2", "F2", "A2", "D3"}, {"ré1", "sol1", "do2", "fa2", "la2", "ré3"}},
    {"Dadgad", "DADGAD", {38, 45, 50, 55, 57, 62},
     {"D1", "A1", "D2", "G2", "A2", "D3"}, {"ré1", "la1", "ré2", "sol2", "la2", "ré3"}},
    {"OpenG", "Open G", {38, 43, 50, 55, 59, 62},
     {"D1", "G1", "D2", "G2", "B2", "D3"}, {"ré1", "sol1", "ré2", "sol2", "si2", "ré3"}},
    {"OpenD", "Open D", {38, 45, 50, 54, 57, 62},
     {"D1", "A1", "D2", "F#2", "A2", "D3"}, {"ré1", "la1", "ré2", "fa#2", "la2", "ré3"}},
    {"OpenE", "Open E", {40, 47, 52, 56, 59, 64},
     {"E1", "B1", "E2", "G#2", "B2", "E3"}, {"mi1", "si1", "mi2", "sol#2", "si2", "mi3"}},
};
// clang-format on
