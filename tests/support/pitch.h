#pragma once

#include <vector>

namespace test_support {

// The frequency of the strongest partial between `low_hz` and `high_hz`: the peak of the
// Hann-windowed spectrum, found to a millionth of a hertz. For a partial with any real envelope
// the peak sits on its frequency, so the estimate is unbiased whatever the decay.
double EstimateFrequency(const std::vector<float> &samples, int rate, double low_hz,
                         double high_hz);

// Magnitude of the Hann-windowed spectrum of `samples` at `hz`.
double SpectrumMagnitude(const std::vector<float> &samples, int rate, double hz);

double Cents(double measured_hz, double reference_hz);

}  // namespace test_support
