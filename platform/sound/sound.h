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

// Whether a request returns at once, the sound going on in the background, or when it has ended.
enum class PlayMode { Async, Sync };

// Why a file is not a playable sound, in the words of the library that found out.
class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sound
