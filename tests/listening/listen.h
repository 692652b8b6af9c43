#pragma once

#include <cstddef>
#include <vector>

#include "listening/reading.h"

namespace listening_test {

// Every reading a new detector makes of `samples`, fed in blocks of `block` samples.
std::vector<listening::Reading> Listen(const std::vector<float> &samples, int rate,
                                       std::size_t block = 441);

// A reading's time in seconds, from the start of the samples fed.
double Seconds(const listening::Reading &reading, int rate);

}  // namespace listening_test
