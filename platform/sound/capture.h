#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace sound {

// What the input is doing.
enum class InputState {
  Listening,  // samples come, at the rate given with the state
  NoInput,    // the desktop has no microphone (an output's monitor is none); looked for again
  Lost,       // the microphone or the sound server went away; looked for again
};

// Listens to the desktop's default input through its sound server, at the input's own rate,
// from construction until destruction; without an input, it looks for one again every second.
// The handlers run on the server client's own thread, never on the caller's but for a state
// told during construction where the client cannot start: they must not block, nor destroy the
// capture.
class Capture {
 public:
  struct Handlers {
    std::function<void(InputState state, int rate)> state;
    std::function<void(const float *samples, std::size_t count)> samples;  // mono
  };

  explicit Capture(Handlers handlers);
  // Stops listening and frees the microphone.
  ~Capture();
  Capture(const Capture &) = delete;
  Capture &operator=(const Capture &) = delete;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sound
