/*
 * Finds the guitar string nearest a heard frequency by comparing intervals in cents, so that a
 * distance weighs the same on low and high strings.
 */
#include "listening/string_offset.h"

#include <cmath>
#include <stdexcept>

namespace listening {

double Cents(double hz, double reference_hz) {
  // An octave is 1200 cents: 220 Hz against 110 gives log2(2) = 1, so 1200.
  return 1200.0 * std::log2(hz / reference_hz);
}

Verdict VerdictFor(double cents) {
  if (cents < -kInTuneCents) return Verdict::TooLow;
  if (cents > kInTuneCents) return Verdict::TooHigh;
  return Verdict::InTune;
}

StringOffset NearestString(double hz, double concert_a) {
  if (!(std::isfinite(hz) && hz > 0 && std::isfinite(concert_a) && concert_a > 0)) {
    throw std::invalid_argument("a frequency and a concert pitch must be finite and positive");
  }
  StringOffset nearest;
  bool first = true;
  for (const tuning::GuitarString &string : tuning::kStrings) {
    const double target = tuning::Frequency(string, concert_a);
    const double cents = Cents(hz, target);
    // `nearest` starts at 0 cents, which nothing could beat, so `first` admits the first string.
    if (first || std::abs(cents) < std::abs(nearest.cents)) {
      nearest = {string, target, cents, VerdictFor(cents)};
      first = false;
    }
  }
  return nearest;
}

}  // namespace listening
