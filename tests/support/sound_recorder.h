#pragma once

#include <string>
#include <vector>

// Stands in for the sound call: remembers every request instead of playing it.
struct SoundRequest {
  std::string name;
  unsigned flags = 0;
  bool operator==(const SoundRequest &) const = default;
};

std::vector<SoundRequest> &RecordedRequests();
