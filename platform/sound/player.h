#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/sound.h"

struct SDL_semaphore;

namespace sound {

// The one voice on one audio device. Requests come from one thread; the device's callback picks
// up what they leave under the device lock and never allocates, frees or waits. The device is
// opened by the first request and closed after a second of silence, so that nothing runs
// while nothing plays; the next request opens it again.
class Player {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferFrames = 512;
  static constexpr int kFadeMilliseconds = 4;  // long enough that a cut does not click
  static constexpr int kIdleCloseSeconds = 1;

  Player() = default;
  ~Player();
  Player(const Player &) = delete;
  Player &operator=(const Player &) = delete;

  // Opens the device if it is not open, or was lost; false when there is none.
  [[nodiscard]] bool Open();
  bool IsOpen();
  int rate() const { return rate_; }
  int buffer_frames() const { return buffer_frames_; }

  // Starts `clip` and returns. A sound still playing fades out and stops first. Both calls do
  // nothing where there is no device.
  void PlayAsync(std::shared_ptr<const Clip> clip);

  // Plays `clip` to its end. Returns while the device still has the last 50 ms of it to take, so
  // that the caller's next request follows the last frame without a gap; a request made then is
  // queued behind it instead of cutting it. Returns at the latest one second after the clip's
  // length, should the device stop taking frames. Waits through the wait hook, where there is
  // one, and returns at once when Stop() is called meanwhile.
  void PlaySync(std::shared_ptr<const Clip> clip);
  // Run again and again on the waiting thread while a synchronous sound plays, given how long
  // it may wait at most before it returns; it may call Stop().
  using WaitHook = std::function<void(std::chrono::milliseconds longest)>;
  void SetWaitHook(WaitHook hook) { wait_hook_ = std::move(hook); }

  // Fades the sound playing out, as a cut does, drops what is queued behind it and releases
  // every waiting caller. Returns once the device has taken the fade.
  void Stop();

  // Frames the device has taken since it opened, how many clips have begun, and the frame at
  // which the latest began.
  std::uint64_t frames_rendered() const { return frames_rendered_.load(std::memory_order_acquire); }
  std::uint64_t clips_started() const { return clips_started_.load(std::memory_order_acquire); }
  std::uint64_t last_start_frame() const {
    return last_start_frame_.load(std::memory_order_acquire);
  }

 private:
  struct Voice {
    const Clip *clip = nullptr;
    std::size_t position = 0;
    std::uint64_t ticket = 0;  // nonzero while a PlaySync caller waits for this voice
  };

  static void Callback(void *self, std::uint8_t *stream, int bytes);
  void Fill(float *out, int frames);
  void Advance();
  void Release(Voice &voice);
  // Returns the ticket a sync caller waits for; 0 where there is no device.
  std::uint64_t Request(std::shared_ptr<const Clip> clip, bool sync);
  bool OpenLocked();
  void CloseLocked();
  void QuitAudio();  // closes the device too
  void CloseWhenIdle();

  std::mutex mutex_;  // the device's opening and closing, and requests
  std::condition_variable wake_closer_;
  std::thread closer_;
  bool stopping_ = false;

  std::uint32_t device_ = 0;
  bool audio_initialised_ = false;
  int rate_ = 0;
  int buffer_frames_ = 0;
  int fade_frames_ = 0;
  std::size_t lead_frames_ = 0;
  std::uint64_t last_ticket_ = 0;
  WaitHook wait_hook_;
  std::vector<std::shared_ptr<const Clip>> held_;  // keeps alive every clip the callback can reach

  // Shared with the callback, under the device lock.
  Voice current_;
  Voice next_;                // follows current_ when it ends or has faded out
  int fade_left_ = 0;         // frames of current_'s fade-out still to play
  bool handed_back_ = false;  // current_ is the tail of a sync sound whose caller has moved on

  std::atomic<std::uint64_t> frames_rendered_{0};
  std::atomic<std::uint64_t> last_sound_frame_{0};
  std::atomic<std::uint64_t> clips_started_{0};
  std::atomic<std::uint64_t> last_start_frame_{0};
  std::atomic<std::uint64_t> released_ticket_{0};
  struct SemaphoreDeleter {
    void operator()(SDL_semaphore *semaphore) const;
  };
  // Posted by the callback, which must never block, whenever it releases a waiting caller.
  std::unique_ptr<SDL_semaphore, SemaphoreDeleter> released_signal_;
};

}  // namespace sound
