/*
 * Passes input through the decimator a sample at a time, appends what comes out to a sliding
 * buffer and sums its squares until a hop is full. Take stops there, so a caller loops on the
 * remainder. Between calls it can check HopEnded and mark an onset, from which SinceOnset then
 * measures.
 */
#include "listening/analysis_stream.h"

#include <algorithm>
#include <cmath>

namespace listening {
namespace {

constexpr float kLoudestSample = 1e6f;  // beyond, clipped: squares stay far from overflowing

float Sanitised(float sample) {
  if (!std::isfinite(sample)) return 0.0f;
  return std::clamp(sample, -kLoudestSample, kLoudestSample);
}

}  // namespace

std::size_t SampleCount(double rate, double seconds) {
  return std::size_t(std::lround(rate * seconds));
}

double MeanSquare(std::span<const float> samples) {
  double sum = 0.0;
  for (const float x : samples) sum += double(x) * x;
  return sum / double(samples.size());
}

AnalysisStream::AnalysisStream(int rate, int factor, double pass_hz, double hop_seconds,
                               double longest_seconds)
    : decimator_(rate, factor, pass_hz),
      rate_(double(rate) / factor),
      hop_(SampleCount(rate_, hop_seconds)),
      recent_(SampleCount(rate_, longest_seconds)) {}

std::size_t AnalysisStream::Take(std::span<const float> samples) {
  hop_ended_ = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ++frames_;
    float sample;
    if (!decimator_.Push(Sanitised(samples[i]), sample)) continue;

    // A full buffer drops its oldest hop in one move, which needs the longest stretch to be no
    // shorter than a hop.
    if (filled_ == recent_.size()) {
      std::copy(recent_.begin() + std::ptrdiff_t(hop_), recent_.end(), recent_.begin());
      filled_ -= hop_;
    }
    recent_[filled_++] = sample;
    since_onset_ = std::min(since_onset_ + 1, recent_.size());
    hop_sum_ += double(sample) * sample;
    if (++in_hop_ < hop_) continue;

    hop_energy_ = hop_sum_ / double(hop_);
    hop_sum_ = 0.0;
    in_hop_ = 0;
    hop_ended_ = true;
    return i + 1;
  }
  return samples.size();
}

std::span<const float> AnalysisStream::SinceOnset() const {
  // Dropping a hop can leave fewer samples than since_onset_ counts: with longest 10 and hop 4,
  // after 12 samples it is 10 but filled_ is 8.
  const std::size_t length = std::min(since_onset_, filled_);
  return std::span<const float>(recent_).subspan(filled_ - length, length);
}

}  // namespace listening
