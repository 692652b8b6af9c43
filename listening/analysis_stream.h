#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "listening/decimator.h"

namespace listening {

// How many samples at `rate` last `seconds`, to the nearest.
[[nodiscard]] std::size_t SampleCount(double rate, double seconds);

// The mean square of `samples`, not empty.
[[nodiscard]] double MeanSquare(std::span<const float> samples);

// The input as the detectors read it: low-passed and decimated, its latest samples kept, in hops
// of one length, each hop's mean square told, and what has been heard since the latest onset.
// Takes any samples: NaN and infinities count as silence, and the loudest are clipped far from
// overflowing a square. Allocates nothing once constructed.
class AnalysisStream {
 public:
  // `rate` in Hz, decimated by `factor`, the band under `pass_hz` kept; hops of `hop_seconds` and
  // the latest `longest_seconds` kept.
  AnalysisStream(int rate, int factor, double pass_hz, double hop_seconds, double longest_seconds);

  // Takes samples up to the end of the stream or of the next hop; returns how many.
  std::size_t Take(std::span<const float> samples);
  // Until the next Take: whether it ended a hop, and that hop's mean square.
  [[nodiscard]] bool HopEnded() const { return hop_ended_; }
  [[nodiscard]] double HopEnergy() const { return hop_energy_; }
  // A note starts in the hop just ended.
  void Onset() { since_onset_ = hop_; }

  // The samples kept since the latest onset, oldest first.
  [[nodiscard]] std::span<const float> SinceOnset() const;
  [[nodiscard]] double rate() const { return rate_; }
  [[nodiscard]] std::size_t hop() const { return hop_; }
  [[nodiscard]] std::size_t longest() const { return recent_.size(); }
  [[nodiscard]] std::int64_t frames() const { return frames_; }  // input frames taken

 private:
  Decimator decimator_;
  double rate_;
  std::size_t hop_;
  std::vector<float> recent_;  // the latest samples, oldest first, at most its capacity
  std::size_t filled_ = 0;
  std::size_t since_onset_ = 0;
  std::size_t in_hop_ = 0;
  double hop_sum_ = 0.0;
  double hop_energy_ = 0.0;
  bool hop_ended_ = false;
  std::int64_t frames_ = 0;
};

}  // namespace listening
