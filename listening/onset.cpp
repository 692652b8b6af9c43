#include "listening/onset.h"

#include <algorithm>

namespace listening {
namespace {

constexpr double kRise = 2.0;           // 3 dB above the loudest recent stretch
constexpr double kQuietestNote = 1e-9;  // mean square (-90 dBFS): below it, nothing starts

}  // namespace

bool OnsetDetector::Feed(double energy) {
  const double loudest = *std::max_element(recent_.begin(), recent_.end());
  recent_[next_] = energy;
  next_ = (next_ + 1) % kRemembered;
  return energy > kQuietestNote && energy > kRise * loudest;
}

}  // namespace listening
