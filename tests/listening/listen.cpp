/*
 * Runs a whole signal through a new PitchDetector, block by block, and gathers the readings its
 * callback receives, in order.
 */
#include "tests/listening/listen.h"

#include <algorithm>
#include <span>

#include "listening/pitch_detector.h"

namespace listening_test {

std::vector<listening::Reading> Listen(const std::vector<float> &samples, int rate,
                                       std::size_t block) {
  listening::PitchDetector detector(rate);
  std::vector<listening::Reading> readings;
  const std::span<const float> all(samples);
  // The last block may be shorter than the others. `block` must be above zero, or the loop would
  // not advance.
  for (std::size_t at = 0; at < all.size(); at += block) {
    detector.Feed(all.subspan(at, std::min(block, all.size() - at)),
                  [&](const listening::Reading &reading) { readings.push_back(reading); });
  }
  return readings;
}

double Seconds(const listening::Reading &reading, int rate) {
  return double(reading.end_frame) / rate;
}

}  // namespace listening_test
