#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/sound/sound_call.h"

// Stands in for the program's player behind the sound call: remembers every request instead of
// playing it. A synchronous request runs the sync wait hook once, as the real player does while
// it waits. A stop (a null name, a held sequence stopped, the end of playing) is remembered as
// kStopRequest.
struct SoundRequest {
  std::string name;
  unsigned flags = 0;
  double pitch_ratio = 1.0;
  bool operator==(const SoundRequest &) const = default;
  friend std::ostream &operator<<(std::ostream &out, const SoundRequest &request) {
    return out << request.name << (request.flags ? " async" : " sync") << " x"
               << request.pitch_ratio;
  }
};

inline const SoundRequest kStopRequest{"", SND_ASYNC};

std::vector<SoundRequest> &RecordedRequests();

// Puts the recorder behind the sound call, afresh: no request, no wait hook, playing again.
void ResetRecorder();
