#pragma once

#include <vector>

namespace listening {

// Keeps one sample in `factor` after a linear-phase low-pass, so that the band below `pass_hz`
// comes through unchanged in level and phase and nothing folds back into it.
class Decimator {
 public:
  Decimator(int input_rate, int factor, double pass_hz);

  // Takes one input sample; returns true, with the output sample in `out`, once every `factor`.
  bool Push(float sample, float &out);

  [[nodiscard]] int factor() const { return factor_; }

 private:
  int factor_;
  std::vector<float> taps_;
  std::vector<float> history_;  // the last taps_.size() inputs, written twice to read in one run
  std::size_t position_ = 0;    // where the next input goes
  int countdown_ = 0;           // inputs until the next output
};

}  // namespace listening
