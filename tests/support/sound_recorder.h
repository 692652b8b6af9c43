#pragma once

#include <ostream>
#include <string>
#include <vector>

// Stands in for the sound call: remembers every request instead of playing it. A synchronous
// request runs the sync wait hook once, as the real call does while it waits; once playing has
// ended, requests return at once and are not remembered. A stop (a null name, or a held sequence
// stopped) is remembered with an empty name; after a held sequence's stop, requests return at
// once until it resumes.
struct SoundRequest {
  std::string name;
  unsigned flags = 0;
  bool operator==(const SoundRequest &) const = default;
  friend std::ostream &operator<<(std::ostream &out, const SoundRequest &request) {
    return out << request.name << (request.flags ? " async" : " sync");
  }
};

std::vector<SoundRequest> &RecordedRequests();

// Forgets the requests, the wait hook and the end of playing.
void ResetRecorder();
