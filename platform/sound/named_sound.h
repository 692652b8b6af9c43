#pragma once

#include "platform/sound/player.h"
#include "platform/sound/sound_service.h"

namespace sound {

// What the sound call does, on a given player: finds and decodes the named file, or stands the
// default sound in for it, and plays it in `mode`, the named sound `pitch_ratio` times higher than
// it was recorded. True when the named sound played.
bool PlayNamedSound(Player &player, const char *name, PlayMode mode, double pitch_ratio = 1.0);

// The sound call's service on a given player, which must outlive it.
class NamedSoundService : public SoundService {
 public:
  explicit NamedSoundService(Player &player) : player_(player) {}
  bool Play(const char *name, PlayMode mode, double pitch_ratio) override {
    return PlayNamedSound(player_, name, mode, pitch_ratio);
  }
  void Stop() override { player_.Stop(); }
  void SetWaitHook(std::function<void(std::chrono::milliseconds)> hook) override {
    player_.SetWaitHook(std::move(hook));
  }

 private:
  Player &player_;
};

}  // namespace sound
