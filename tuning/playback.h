#pragma once

#include "tuning/tunings.h"

namespace tuning {

inline constexpr int kRepeatCount = 4;

// One press of a string button: the note alone in the background, or, with `repeat`, note and
// silence four times over, returning when the last silence has ended. Notes sound at their
// string's pitch in `tuning` for `concert_a`; the silence keeps its length.
void PlayStringSequence(int position, bool repeat, double concert_a = kStandardConcertA,
                        const Tuning &tuning = kStandardTuning);

// One press of the arpeggio button: the six notes low to high, each to its end; with `repeat`,
// four such groups, each followed by the silence.
void PlayArpeggioSequence(bool repeat, double concert_a = kStandardConcertA,
                          const Tuning &tuning = kStandardTuning);

// Échap, or "Arrêter le son": the note playing in the background fades out.
void StopPlayback();

}  // namespace tuning
