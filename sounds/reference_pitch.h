#pragma once

#include <array>
#include <cmath>

namespace sounds {

// Equal temperament from A = 440 Hz. The labels' octave digits are one below scientific pitch:
// "E1", the low E string, is E2 at 82.41 Hz.
inline constexpr double kConcertA = 440.0;
inline constexpr std::array<int, 6> kSemitonesFromA4{-29, -24, -19, -14, -10, -5};

inline double ReferencePitch(int position) {
  return kConcertA * std::exp2(kSemitonesFromA4.at(position - 1) / 12.0);
}

}  // namespace sounds
