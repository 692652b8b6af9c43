#pragma once

#include <stdexcept>
#include <vector>

namespace sound {

// A decoded sound, mixed down to one channel.
struct Sound {
  std::vector<float> samples;
  int rate = 0;
};

// Samples at the device's rate, ready for the audio callback.
using Clip = std::vector<float>;

// Why a file is not a playable sound, in the words of the library that found out.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sound
