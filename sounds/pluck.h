#pragma once

#include <vector>

namespace sounds {

inline constexpr int kSampleRate = 44100;
// Long enough for the slow beats of a string a cent or two off to show on the upper partials;
// short enough that the repeated arpeggio (28 sounds) stays under a minute and a half.
inline constexpr double kNoteSeconds = 3.5;
inline constexpr double kSilenceSeconds = 1.0;

// A plucked string at `hz` made to tune by: harmonics at exact multiples that sustain, the higher
// ones dying away sooner, a short attack and a damped end on zero. Every string sounds about as
// loud through a small speaker, which lets little of the low strings' fundamentals through.
std::vector<float> PluckedString(double hz);

}  // namespace sounds
