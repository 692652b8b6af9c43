#pragma once

#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 44100;
inline constexpr double kNoteSeconds = 2.5;
inline constexpr double kSilenceSeconds = 1.0;
inline constexpr double kPeak = 0.70795;  // -3 dBFS

// A plucked string at `hz`: harmonics at exact multiples, the higher ones dying away sooner,
// a short attack and a release that ends on zero; peak at kPeak.
std::vector<float> PluckedString(double hz);

}  // namespace sounds
