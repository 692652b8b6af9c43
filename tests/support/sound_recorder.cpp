#include "tests/support/sound_recorder.h"

#include <functional>

#include "platform/sound/sound_call.h"
#include "platform/sound/sync_wait.h"

namespace {

std::function<void(std::chrono::milliseconds)> wait_hook;
bool playing_ended = false;
bool sequence_stopped = false;

}  // namespace

std::vector<SoundRequest> &RecordedRequests() {
  static std::vector<SoundRequest> requests;
  return requests;
}

void ResetRecorder() {
  RecordedRequests().clear();
  wait_hook = nullptr;
  playing_ended = false;
  sequence_stopped = false;
}

bool sndPlaySoundA(const char *name, unsigned flags) {
  if (playing_ended || sequence_stopped) return false;
  RecordedRequests().push_back({name != nullptr ? name : "", flags});
  if (!(flags & SND_ASYNC) && wait_hook) wait_hook(std::chrono::milliseconds(10));
  return true;
}

namespace sound {

void SetSyncWaitHook(std::function<void(std::chrono::milliseconds)> hook) {
  wait_hook = std::move(hook);
}

void StopHeldSequence() {
  RecordedRequests().push_back({"", SND_SYNC});
  sequence_stopped = true;
}

void ResumeAfterStop() {
  sequence_stopped = false;
}

void EndPlaying() {
  playing_ended = true;
}

}  // namespace sound
