/*
 * Measures in cents how far a frequency lies from a target note, and judges the result.
 * OffsetFromNote does the work for the other lookups: OffsetFrom gives it a string's semitone
 * count, NearestNote a rounded one, and NearestString tries each string and keeps the closest.
 */
#include "listening/string_offset.h"

#include <cmath>
#include <stdexcept>

namespace listening {

double Cents(double hz, double reference_hz) {
  return 1200.0 * std::log2(hz / reference_hz);
}

// On the cents as the window writes them, to a tenth, so that "2,0 cents" is never out of tune.
Verdict VerdictFor(double cents) {
  // 2.04 is written 2.0 and passes; 2.06 becomes 2.1 and is too high.
  const double written = std::round(cents * 10) / 10;
  if (written < -kInTuneCents) return Verdict::TooLow;
  if (written > kInTuneCents) return Verdict::TooHigh;
  return Verdict::InTune;
}

namespace {

void CheckPositive(double hz, double concert_a) {
  if (!(std::isfinite(hz) && hz > 0 && std::isfinite(concert_a) && concert_a > 0)) {
    throw std::invalid_argument("a frequency and a concert pitch must be finite and positive");
  }
}

}  // namespace

StringOffset OffsetFromNote(int semitones_from_a4, double hz, double concert_a) {
  CheckPositive(hz, concert_a);
  // Dividing by 12.0 keeps the fraction; -24 semitones from 440 Hz gives 110 Hz.
  const double target = concert_a * std::exp2(semitones_from_a4 / 12.0);
  const double cents = Cents(hz, target);
  return {.semitones_from_a4 = semitones_from_a4,
          .target_hz = target,
          .cents = cents,
          .verdict = VerdictFor(cents)};
}

StringOffset OffsetFrom(const tuning::GuitarString &string, double hz, double concert_a,
                        const tuning::Tuning &tuning) {
  StringOffset offset = OffsetFromNote(tuning::SemitonesFromA4(string, tuning), hz, concert_a);
  offset.string = string;
  return offset;
}

StringOffset NearestNote(double hz, double concert_a) {
  // Checked before the logarithm, whose result must be finite to be rounded to an int.
  CheckPositive(hz, concert_a);
  // 450 Hz at 440 is 0.39 semitones up: rounded to 0, so 39 cents above the A.
  return OffsetFromNote(int(std::lround(12 * std::log2(hz / concert_a))), hz, concert_a);
}

StringOffset NearestString(double hz, double concert_a, const tuning::Tuning &tuning) {
  StringOffset nearest = OffsetFrom(tuning::kStrings.front(), hz, concert_a, tuning);
  for (const tuning::GuitarString &string : tuning::kStrings) {
    const StringOffset offset = OffsetFrom(string, hz, concert_a, tuning);
    // Strictly less, so on a tie the earlier string stays.
    if (std::abs(offset.cents) < std::abs(nearest.cents)) nearest = offset;
  }
  return nearest;
}

}  // namespace listening
