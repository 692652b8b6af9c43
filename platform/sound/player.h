#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/sound/sound.h"

namespace sound {

// The one voice, heard through the desktop's sound server or an SDL device. Requests come from
// one thread. The output opens with the first request and rests after a second of silence, so
// that nothing runs while nothing plays; the next request starts it again.
class Player {
 public:
  static constexpr int kRate = 44100;  // every clip's; the server or SDL converts
  // Some 12 ms: how often SDL's own thread refills a device.
  static constexpr int kBufferFrames = 512;
  static constexpr int kFadeMilliseconds = 4;  // long enough that a cut does not click
  static constexpr int kIdleCloseSeconds = 1;
  // A synchronous sound hands its caller back this long, or two device buffers, before its end.
  // Long enough, even on a loaded machine, for the caller to decode its next sound and ask for it.
  static constexpr int kLeadMilliseconds = 250;

  Player();
  // Fades out what still plays, and lets the output play the fade before it closes.
  ~Player();
  Player(const Player &) = delete;
  Player &operator=(const Player &) = delete;

  // Opens the output if it is not open, or was lost; false when there is none.
  [[nodiscard]] bool Open();
  // In the background, connects to the sound server where there is one: a stream at rest, ready
  // for the first request. Opens no device. Called once.
  void Prepare();
  // Whether the output is open and not resting.
  bool IsOpen();

  // Plays `clip`; does nothing and returns false where there is no output.
  // Async: starts it and returns. A sound still playing fades out and stops first.
  // Sync: plays it to its end. Returns while the output still has the last kLeadMilliseconds of it
  // to play, so that the caller's next request follows the last frame without a gap; a request
  // made then is queued behind it instead of cutting it. Returns at the latest one second after
  // the clip's length, should the output stop playing. Waits through the wait hook, where there
  // is one, and returns at once when Stop() is called meanwhile.
  bool Play(std::shared_ptr<const Clip> clip, PlayMode mode);
  // Run again and again on the waiting thread while a synchronous sound plays, given how long
  // it may wait at most before it returns; it may call Stop().
  using WaitHook = std::function<void(std::chrono::milliseconds longest)>;
  void SetWaitHook(WaitHook hook);

  // Fades the sound playing out, as a cut does, drops what is queued behind it and releases
  // every waiting caller. Returns once the fade has been heard.
  void Stop();

  // For a signal handler: fades out what plays and returns once the fade has been heard.
  void FadeOutFromSignal();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sound
