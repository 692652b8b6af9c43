#pragma once

#include <array>

namespace listening {

// Tells when a note starts: the level of one stretch of a few milliseconds jumps well above the
// loudest of the stretches just before it. A note that decays never does, nor does steady noise.
class OnsetDetector {
 public:
  // `energy`: the mean square of the latest stretch; true when a note starts in it.
  [[nodiscard]] bool Feed(double energy);

 private:
  static constexpr int kRemembered = 4;  // stretches compared with the latest
  std::array<double, kRemembered> recent_{};
  int next_ = 0;
};

}  // namespace listening
