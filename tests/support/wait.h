#pragma once

#include <chrono>
#include <thread>

namespace test_support {

// Asks `done` every `poll_interval` until it holds; false if it still does not once `timeout` has
// passed. `done` is asked once more after the last pause.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds poll_interval) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(poll_interval);
  }
  return true;
}

}  // namespace test_support
