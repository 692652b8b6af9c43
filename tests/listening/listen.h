#pragma once

#include <cstddef>
#include <vector>

#include "listening/reading.h"

namespace listening_test {

// Every reading a new detector makes of `samples`, fed in blocks of `block` samples.
std::vector<listening::Reading> Listen(const std::vector<float> &samples, int rate,
                                       std::size_t block = 441);

// What the listening window would show after each block of `block` samples fed to a new
// session: when, and the string it names, while the note sounds.
struct Shown {
  double seconds = 0.0;  // from the start of the samples fed
  int position = 0;      // the string named, or 0 for none
  double cents = 0.0;
};
std::vector<Shown> Watch(const std::vector<float> &samples, int rate, std::size_t block = 1200);

// Feeds a new session `heard` after a quarter of a second of silence, watched as the window
// watches it, every 10 ms, and expects every string shown to be string `position`: none before
// the pluck, the first within 0.1 s of it, and no other until the note's end, 40 dB under its
// loudest. The pluck and the end are found on `plucked`, the string alone, of which `heard` is
// what a room and a microphone make.
void ExpectEveryReadingNamesTheString(const std::vector<float> &plucked,
                                      const std::vector<float> &heard, int position, int rate);

// A reading's time in seconds, from the start of the samples fed.
double Seconds(const listening::Reading &reading, int rate);

}  // namespace listening_test
