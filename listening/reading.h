#pragma once

#include <cstdint>

namespace listening {

// What the detector hears at one moment.
struct Reading {
  std::int64_t end_frame =
      0;                 // input frames taken when it was made: the sound it covers ends there
  bool pitched = false;  // a pitched note is heard
  double hz = 0.0;       // when pitched, the frequency of the note's fundamental partial
  std::int64_t note = 0;  // when pitched, which note since the start: 1, 2…, one per pluck
};

}  // namespace listening
