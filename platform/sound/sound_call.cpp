#include "platform/sound/sound_call.h"

#include "platform/sound/named_sound.h"
#include "platform/sound/sync_wait.h"

namespace {

sound::Player &ThePlayer() {
  static sound::Player player;
  return player;
}

bool playing_ended = false;
bool sequence_stopped = false;

}  // namespace

bool sndPlaySoundA(const char *name, unsigned flags) {
  if (playing_ended || sequence_stopped) return false;
  if (name == nullptr) {
    ThePlayer().Stop();
    return true;
  }
  return sound::PlayNamedSound(ThePlayer(), name,
                               flags & SND_ASYNC ? sound::PlayMode::Async : sound::PlayMode::Sync);
}

namespace sound {

void SetSyncWaitHook(std::function<void(std::chrono::milliseconds longest)> hook) {
  ThePlayer().SetWaitHook(std::move(hook));
}

void PrepareOutput() { ThePlayer().Prepare(); }

void StopHeldSequence() {
  sequence_stopped = true;
  ThePlayer().Stop();
}

void ResumeAfterStop() { sequence_stopped = false; }

void EndPlaying() {
  playing_ended = true;
  ThePlayer().Stop();
}

}  // namespace sound
