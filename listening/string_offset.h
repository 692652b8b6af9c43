#pragma once

#include "tuning/tunings.h"

namespace listening {

// What a reading means to a guitarist: the string it is nearest to, and how far from it.

inline constexpr double kInTuneCents = 2.0;  // either way, inclusive

enum class Verdict { InTune, TooLow, TooHigh };

struct StringOffset {
  tuning::GuitarString
      string{};               // the nearest of the six, in cents; none (position 0) for any note
  int semitones_from_a4 = 0;  // the target's note
  double target_hz = 0.0;     // its pitch in the tuning and at the concert A given
  double cents = 0.0;         // from the target: negative below, positive above
  Verdict verdict = Verdict::InTune;
};

// The interval from `reference_hz` up to `hz`, in cents (negative when `hz` is lower).
[[nodiscard]] double Cents(double hz, double reference_hz);

// In tune within kInTuneCents either way, else too low or too high.
[[nodiscard]] Verdict VerdictFor(double cents);

// How far `hz` is from `string` in `tuning` at `concert_a`. Both must be finite and positive;
// throws std::invalid_argument otherwise.
[[nodiscard]] StringOffset OffsetFrom(const tuning::GuitarString &string, double hz,
                                      double concert_a = tuning::kStandardConcertA,
                                      const tuning::Tuning &tuning = tuning::kStandardTuning);

// The string nearest to `hz` in `tuning` with `concert_a` as the A above middle C. Both must be
// finite and positive; throws std::invalid_argument otherwise.
[[nodiscard]] StringOffset NearestString(double hz, double concert_a = tuning::kStandardConcertA,
                                         const tuning::Tuning &tuning = tuning::kStandardTuning);

// How far `hz` is from the note `semitones_from_a4` at `concert_a`, whatever the strings. Both
// must be finite and positive; throws std::invalid_argument otherwise.
[[nodiscard]] StringOffset OffsetFromNote(int semitones_from_a4, double hz, double concert_a);

// The same from the note of the twelve-tone scale nearest to `hz`.
[[nodiscard]] StringOffset NearestNote(double hz, double concert_a);

}  // namespace listening
