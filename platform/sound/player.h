#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

struct SDL_semaphore;

namespace sound {

// The one audio device, playing the mixer. Requests come from one thread. The device is opened
// by the first request and closed after a second of silence, so that nothing runs while nothing
// plays; the next request opens it again.
class Player {
 public:
  static constexpr int kRate = 44100;
  // Some 12 ms: the sound server keeps 80 ms in hand (server_client.cpp), so that even on a
  // loaded machine it never runs dry while the device refills.
  static constexpr int kBufferFrames = 512;
  static constexpr int kFadeMilliseconds = 4;  // long enough that a cut does not click
  static constexpr int kIdleCloseSeconds = 1;
  // A synchronous sound hands its caller back this long, or two buffers, before its end.
  // Long enough, even on a loaded machine, for the caller to decode its next sound and ask for it.
  static constexpr int kLeadMilliseconds = 250;

  Player() = default;
  // Fades out what still plays, and lets the device play the fade before it closes.
  ~Player();
  Player(const Player &) = delete;
  Player &operator=(const Player &) = delete;

  // Opens the device if it is not open, or was lost; false when there is none. The device
  // always plays at kRate: SDL converts where the hardware cannot.
  [[nodiscard]] bool Open();
  bool IsOpen();

  // Starts `clip` and returns. A sound still playing fades out and stops first. Both calls do
  // nothing and return false where there is no device.
  bool PlayAsync(std::shared_ptr<const Clip> clip);

  // Plays `clip` to its end. Returns while the device still has the last kLeadMilliseconds (at
  // least two buffers) of it to take, so that the caller's next request follows the last frame
  // without a gap; a request made then is queued behind it instead of cutting it. Returns at the
  // latest one second after the clip's length, should the device stop taking frames. Waits through
  // the wait hook, where there is one, and returns at once when Stop() is called meanwhile.
  bool PlaySync(std::shared_ptr<const Clip> clip);
  // Run again and again on the waiting thread while a synchronous sound plays, given how long
  // it may wait at most before it returns; it may call Stop().
  using WaitHook = std::function<void(std::chrono::milliseconds longest)>;
  void SetWaitHook(WaitHook hook) { wait_hook_ = std::move(hook); }

  // Fades the sound playing out, as a cut does, drops what is queued behind it and releases
  // every waiting caller. Returns once the sound server has played the fade.
  void Stop();

  // For a signal handler: fades out what plays and returns once the fade has been heard.
  void FadeOutFromSignal();

 private:
  static void Callback(void *self, std::uint8_t *stream, int bytes);
  // Returns the ticket a sync caller waits for (0 for async); nothing where there is no device.
  std::optional<std::uint64_t> Request(std::shared_ptr<const Clip> clip, bool sync);
  // These need mutex_.
  bool OpenLocked();
  void CloseLocked();
  void QuitAudio();
  void CloseWhenIdle();
  // Until what the device took has been played out behind a fade, half a second at most.
  void WaitForTheFade();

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
  WaitHook wait_hook_;
  std::vector<std::shared_ptr<const Clip>> held_;  // keeps alive every clip the mixer reaches

  Mixer mixer_;  // shared with the callback, under the device lock
  std::atomic<bool> open_{false};
  std::atomic<std::uint64_t> frames_played_{0};
  std::atomic<std::uint64_t> last_sound_frame_{0};  // where the latest sound, or silence, began
  std::uint64_t last_released_ = 0;                 // the callback's own: the mixer's last release
  struct SemaphoreDeleter {
    void operator()(SDL_semaphore *semaphore) const;
  };
  // Posted by the callback, which must never block, whenever it releases a waiting caller.
  std::unique_ptr<SDL_semaphore, SemaphoreDeleter> released_signal_;
};

}  // namespace sound
