#pragma once

#include <string>
#include <vector>

// Recorded guitar notes for the listening tests, and what a microphone and a room do to them.
namespace listening_test {

enum class Guitar { Steel, Nylon };

// The recorded open string at `position` (1 is the low E), at `rate`, `cents` higher than it
// was recorded (resampled).
std::vector<float> RecordedString(Guitar guitar, int position, double cents, int rate);

std::string GuitarName(Guitar guitar);

// Everything under `hz` removed, as a small microphone's roll-off does at worst.
std::vector<float> HighPassed(const std::vector<float> &samples, double hz, int rate);

// The RMS level of the loudest `window` seconds of `samples`.
double LoudestRms(const std::vector<float> &samples, int rate, double window = 0.05);

// When the level, over windows of 50 ms, has fallen `db` under its loudest, in seconds from the
// start; the length of `samples` if it never does.
double DecayedBy(const std::vector<float> &samples, int rate, double db);

// When the string was plucked: the first sample at a tenth of the loudest.
double PluckTime(const std::vector<float> &samples, int rate);

// `samples` plus `added` (padded with silence), the latter scaled by `gain`.
std::vector<float> Mixed(std::vector<float> samples, const std::vector<float> &added, double gain);

}  // namespace listening_test
