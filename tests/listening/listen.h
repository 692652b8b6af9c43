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

// What a note's watch shows: the note starts at `start` seconds and has decayed by `until`.
struct StringsShown {
  double first = -1;         // seconds from the note's start to the first string shown
  int before = 0;            // strings shown before the note
  int wrong = 0;             // other strings shown from the first until `until`
  double wrong_at = -1;      // the first of them, from the note's start
  int shown = 0;             // blocks showing the right string until `until`
};
StringsShown Summarise(const std::vector<Shown> &watch, int position, double start, double until);

// A reading's time in seconds, from the start of the samples fed.
double Seconds(const listening::Reading &reading, int rate);

}  // namespace listening_test
