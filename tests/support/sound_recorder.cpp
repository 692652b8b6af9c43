/*
 * Swaps the sound service for one that logs plays and stops in a shared list, once ResetRecorder
 * has installed it.
 */
#include "tests/support/sound_recorder.h"

#include <functional>

#include "platform/sound/sound_service.h"

namespace {

class SoundRecorder : public sound::SoundService {
 public:
  bool Play(const char *name, sound::PlayMode mode, double pitch_ratio) override {
    const bool sync = mode == sound::PlayMode::Sync;
    RecordedRequests().push_back({name, sync ? SND_SYNC : SND_ASYNC, pitch_ratio});
    // The request is logged first, so the hook already finds it in the list.
    if (sync && wait_hook) wait_hook(std::chrono::milliseconds(10));
    return true;
  }
  void Stop() override { RecordedRequests().push_back(kStopRequest); }
  void SetWaitHook(std::function<void(std::chrono::milliseconds)> hook) override {
    wait_hook = std::move(hook);
  }

  std::function<void(std::chrono::milliseconds)> wait_hook;
};

SoundRecorder recorder;

}  // namespace

std::vector<SoundRequest> &RecordedRequests() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::vector<SoundRequest> requests;
  return requests;
}

void ResetRecorder() {
  RecordedRequests().clear();
  recorder.wait_hook = nullptr;
  sound::UseSoundService(&recorder);
}
