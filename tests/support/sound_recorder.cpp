#include "tests/support/sound_recorder.h"

#include "platform/sound/sound_call.h"

std::vector<SoundRequest> &RecordedRequests() {
  static std::vector<SoundRequest> requests;
  return requests;
}

bool sndPlaySoundA(const char *name, unsigned flags) {
  RecordedRequests().push_back({name, flags});
  return true;
}
