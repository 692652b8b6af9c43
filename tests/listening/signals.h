#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Generated guitar notes for the pitch detector's tests and benchmark: what a microphone would
// hear of one string, with every parameter known.
namespace listening_test {

// Amplitudes of the partials, from the fundamental up, relative to the fundamental's.
using Spectrum = std::vector<double>;

// The partials of a low string as a small microphone hears it: the 2nd strongest, the 3rd 8 dB
// and the 4th 14 dB under it, the upper ones fading; the fundamental `fundamental_db` under the
// 2nd (from recorded guitars: 0 to -30 dB).
Spectrum MicrophoneSpectrum(double fundamental_db, int partials);

// A full spectrum falling as 1/n: a string plucked midway between bridge and middle.
Spectrum FallingSpectrum(int partials);
// The fundamental 14 dB below the 2nd partial and 12 dB below the 3rd, as a small microphone or
// a pluck near the bridge gives the low strings.
Spectrum WeakFundamental(int partials);

// A steady harmonic tone: partial n at exactly n * `hz`, constant, `peak` its highest level.
// Starts with a 5 ms raised-cosine fade-in.
std::vector<float> SteadyTone(double hz, const Spectrum &spectrum, double seconds, int rate,
                              double peak = 0.5);

// A glide's time constant: the offset left falls to 1/e of itself in this time.
inline constexpr double kGlideSeconds = 0.5;

struct Pluck {
  double hz;                    // the fundamental partial's frequency: what a tuner must read
  double inharmonicity = 1e-4;  // B: partial n at n f0 sqrt(1 + B n^2), f0 = hz / sqrt(1 + B)
  Spectrum spectrum = FallingSpectrum(40);  // cut at the Nyquist frequency or 5 kHz
  double fundamental_decay_db_per_s = 8.0;  // partial n decays n^0.7 times as fast
  double noise_below_note_db = 20.0;  // white noise this far below the note's level, all along
  double peak = 0.5;                  // the note's highest level
  double glide_cents = 0.0;    // every partial starts this much sharp and settles, as strings do
  double scatter_cents = 0.0;  // partials 2 and up stand this far off the series, either way
  std::uint64_t seed = 1;      // phases and noise
};

// A plucked string: a 3 ms attack, then each partial decaying exponentially, the upper ones
// faster; white noise whose level follows the note's own, `noise_below_note_db` below it.
std::vector<float> PluckedNote(const Pluck &pluck, double seconds, int rate);

// When the plucked note's level (RMS over all partials) has fallen `db` below its level at the
// pluck, in seconds after the pluck.
double DecayTime(const Pluck &pluck, double db, int rate);

// Open string `position` (1 is the low E) plucked `cents` off its note at A = 440 Hz: the wound
// strings stiffer than the plain ones.
Pluck OpenStringPluck(int position, double cents);

// The time a downstroke takes from one string to the next.
inline constexpr double kStrumStringSeconds = 0.012;

// The six strings `strings`, in position order, strummed downwards from the low E after
// `lead_seconds` of silence; each string's own sound after it, at its place in the strum, in
// `alone`.
std::vector<float> Strummed(const std::array<std::vector<float>, 6> &strings, double lead_seconds,
                            int rate, std::array<std::vector<float>, 6> *alone = nullptr);

// The six open strings strummed so, each `cents` off its note (in position order), as
// OpenStringPluck gives them, at a level that leaves room for all six: `seconds` of each.
std::vector<float> StrummedOpenStrings(const std::array<double, 6> &cents, double seconds,
                                       double lead_seconds, int rate);

// White noise with this RMS level.
std::vector<float> WhiteNoise(double rms, double seconds, int rate, std::uint64_t seed = 7);

// Hard clipping at +-`limit`.
std::vector<float> Clipped(std::vector<float> samples, float limit = 1.0f);

// `samples` muted at `seconds`, as a palm damps the strings, in 30 ms, and cut there.
std::vector<float> MutedAt(std::vector<float> samples, double seconds, int rate);

// `lead_seconds` of silence followed by `samples`.
std::vector<float> AfterSilence(const std::vector<float> &samples, double lead_seconds, int rate);

}  // namespace listening_test
