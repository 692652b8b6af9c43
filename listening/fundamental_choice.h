#pragma once

#include <optional>
#include <span>

#include "listening/spectrum.h"

namespace listening {

// Which fundamental a set of spectral peaks is the series of, between `lowest_hz` and
// `highest_hz`, roughly (within the peaks' resolution `resolution_hz`).
//
// A fundamental explains the peaks that stand near one of its multiples. The one chosen
// explains nearly as much of the peaks' power as any other, and is the highest that does: an
// octave or a twelfth below the note explains as much as the note (all its partials are
// multiples of it), so it is never taken; but a note whose fundamental is weak or missing is
// still told from its 2nd or 3rd partial, since its odd partials are left unexplained by them.
// That is what names the plucked string where the strongest partial, or the period, would not.
// Where a microphone has cut the fundamental and the odd partials are faint too, the octave above
// explains nearly as much: then a fundamental within kNearExpectedCents of an `expected` note
// (the strings of the tuning) is taken before one that is near none.
// Nothing when no fundamental explains most of the power: noise, or several notes.
inline constexpr double kNearExpectedCents = 100.0;
[[nodiscard]] std::optional<double> ChooseFundamental(std::span<const Peak> peaks,
                                                      double lowest_hz, double highest_hz,
                                                      double resolution_hz,
                                                      std::span<const double> expected = {});

}  // namespace listening
