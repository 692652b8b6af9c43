#include "platform/sound/sound_call.h"

#include "platform/sound/named_sound.h"
#include "platform/sound/sync_wait.h"

namespace {

sound::Player &ThePlayer() {
  static sound::Player player;
  return player;
}

bool playing_ended = false;

}  // namespace

bool sndPlaySoundA(const char *name, unsigned flags) {
  if (playing_ended) return false;
  return sound::PlayNamedSound(ThePlayer(), name,
                               flags & SND_ASYNC ? sound::PlayMode::Async : sound::PlayMode::Sync);
}

namespace sound {

void SetSyncWaitHook(std::function<void(std::chrono::milliseconds longest)> hook) {
  ThePlayer().SetWaitHook(std::move(hook));
}

void PrepareOutput() { ThePlayer().Prepare(); }

void EndPlaying() {
  playing_ended = true;
  ThePlayer().Stop();
}

}  // namespace sound
