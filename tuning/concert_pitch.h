#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "tuning/string_table.h"

namespace tuning {

// The concert pitches an ensemble commonly tunes its A to, in Hz, offered as choices: baroque,
// historical, "verdian", and the orchestras' around the standard.
inline constexpr std::array<int, 12> kConcertPitchChoices{415, 430, 432, 435, 438, 439,
                                                          440, 441, 442, 443, 444, 446};
inline constexpr double kLowestConcertA = 400.0;
inline constexpr double kHighestConcertA = 480.0;

// The choice's caption, in Windows-1252 text: "la = 442 Hz"; and what a screen reader says of
// it, where a voice reads "Hz" letter by letter: "la 442 hertz".
std::string ConcertPitchCaption(double concert_a);
std::string SpokenConcertPitch(double concert_a);

// What the other choice asks for, and what it says to a value it refuses.
inline constexpr const char *kOtherConcertPitchCaption = "Autre\x85";
inline constexpr const char *kConcertPitchPrompt =
    "Fr\xE9quence du la, de 400,0 \xE0 480,0 Hz, au dixi\xE8me :";
inline constexpr const char *kConcertPitchRefusal =
    "Le la doit \xEAtre un nombre de 400,0 \xE0 480,0 Hz, avec au plus un chiffre apr\xE8s la "
    "virgule (par exemple 442,5).";

// A concert pitch typed by the user, to a tenth of a hertz, from 400,0 to 480,0 Hz; nullopt for
// anything else.
std::optional<double> ParseConcertPitch(std::string_view text);

// How many times higher than at A = 440 Hz each note sounds at `concert_a`.
inline double PitchRatio(double concert_a) {
  return concert_a / kStandardConcertA;
}

}  // namespace tuning
