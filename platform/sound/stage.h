#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/sound/mixer.h"

namespace sound {

// What the player and its output share: the mixer, how far the output has been heard, and the
// signal that wakes a caller waiting for its sound.
class Stage {
 public:
  Stage();
  ~Stage();
  Stage(const Stage &) = delete;
  Stage &operator=(const Stage &) = delete;

  Mixer mixer;  // under the output's lock

  // A new output starts its stream at frame 0.
  void Reset(int fade_frames, Frame lead_frames);
  // From the output's own thread, under its lock: the stream has been heard up to `played`.
  // Never blocks.
  void Heard(Frame played);
  // The output has gone: every waiting caller goes on.
  void Lost();
  // A request: what sounds from now on is not silence.
  void MarkSounding() { last_sound_.store(played_.load()); }
  // Under the output's lock: callers the mixer has released meanwhile go on.
  void Notify();

  // Read anywhere, a signal handler included.
  Frame played() const { return played_.load(std::memory_order_acquire); }
  Frame last_sound() const { return last_sound_.load(std::memory_order_acquire); }

  // Until the output has released a caller, or `longest` has passed.
  void WaitForRelease(std::chrono::milliseconds longest);
  // The waiting caller's own hook waits instead: what was posted meanwhile is not kept.
  void ForgetReleases();

 private:
  std::atomic<Frame> played_{0};
  std::atomic<Frame> last_sound_{0};  // where the latest sound, or silence, began
  std::uint64_t last_released_ = 0;   // the output's own: the mixer's last release it posted
  sem_t released_;                    // posted without blocking, by the output's thread
};

}  // namespace sound
