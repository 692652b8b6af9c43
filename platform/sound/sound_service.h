#pragma once

#include <chrono>
#include <functional>

#include "platform/sound/sound.h"

namespace sound {

// What the sound call plays through: the program's player, or a test's stand-in put in its
// place with UseSoundService.
class SoundService {
 public:
  virtual ~SoundService() = default;
  // Plays the named sound `pitch_ratio` times higher than it was recorded, or the default sound
  // at its own pitch in its place. True when the named sound itself played.
  virtual bool Play(const char *name, PlayMode mode, double pitch_ratio) = 0;
  // Fades out what plays, and releases a caller waiting for its end.
  virtual void Stop() = 0;
  // Run again and again on the waiting thread while a synchronous sound plays, given how long
  // it may wait at most.
  virtual void SetWaitHook(std::function<void(std::chrono::milliseconds longest)> hook) = 0;
};

// From now on the sound call plays through `service`, which must outlive its use, and plays
// again after a stop or the end of playing; null puts the program's own player back.
void UseSoundService(SoundService *service);

}  // namespace sound
