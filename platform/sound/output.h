#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "platform/sound/mixer.h"
#include "platform/sound/stage.h"

namespace sound {

// Where the mixer is heard: a stream on the desktop's sound server, or an SDL device. An output
// reads the mixer from a thread of its own and reports through the stage what has been heard;
// requests change the mixer between Lock and Unlock.
class Output {
 public:
  virtual ~Output() = default;

  // The rate every clip is played at.
  virtual int rate() const = 0;
  // Silence an output still holds once a sound has been heard to its end: played out before
  // it stops.
  virtual Frame drain_frames() const = 0;

  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  // These need the lock; debug builds assert it.
  // False once the device or the server has gone: the next request opens another output.
  [[nodiscard]] virtual bool Working() = 0;
  // The first frame a change to the mixer can still reach.
  [[nodiscard]] virtual Frame Changeable() = 0;
  // The mixer has changed from `from` on: makes it heard, and starts the output if it rested.
  virtual void Changed(Frame from) = 0;
  virtual bool Resting() = 0;

  // This one is called without the lock; debug builds assert it too. Nothing has sounded for a
  // while: the output stops using the machine until the next change. A device closes (Working
  // turns false): SDL waits for the device's thread to end, which may be waiting for the lock.
  // A stream on the server is paused.
  virtual void Rest() = 0;
};

// Which thread holds an output's lock, for the assertions of debug builds.
class LockHolder {
 public:
  void Took() { holder_.store(std::this_thread::get_id()); }
  void Leaving() { holder_.store(std::thread::id()); }
  bool Here() const { return holder_.load() == std::this_thread::get_id(); }

 private:
  std::atomic<std::thread::id> holder_;
};

// The sound server's stream, unless SDL_AUDIODRIVER names a driver (the user, or a test, chose
// SDL's); null where there is no server. It plays at `rate`: the server converts.
std::unique_ptr<Output> ConnectToServer(Stage &stage, int rate);

}  // namespace sound
