/*
 * Turns a stretch of samples into a Hann-weighted spectrum and picks out its strongest local
 * maxima. Take fills the bins that Peaks scans, so it comes first. Peaks works in a buffer it
 * reuses, so the span it returns holds only until its next call.
 */
#include "listening/spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace listening {

Spectrum::Spectrum(double rate, std::size_t longest)
    : rate_(rate),
      fft_(std::bit_ceil(longest)),
      window_(longest),
      windowed_(longest),
      bins_(fft_.size() / 2 + 1) {
  // Peaks tests at most size / 2 - 1 bins, so its push_back never reallocates.
  peaks_.reserve(fft_.size() / 2);
}

void Spectrum::Take(std::span<const float> samples) {
  length_ = std::min(samples.size(), windowed_.size());
  samples = samples.last(length_);
  if (window_length_ != length_) {
    for (std::size_t j = 0; j < length_; ++j) {
      const double s = std::sin(std::numbers::pi * (double(j) + 0.5) / double(length_));
      window_[j] = s * s;
    }
    window_length_ = length_;
  }
  for (std::size_t j = 0; j < length_; ++j) windowed_[j] = window_[j] * samples[j];
  fft_.Transform(windowed(), bins_);
}

std::span<const Peak> Spectrum::Peaks(double lowest_hz, double highest_hz) {
  peaks_.clear();
  const double bins_per_hz = BinsPerHz();
  // Both ends stay one bin inside, as each candidate reads its two neighbours.
  const auto low = std::size_t(std::max(1.0, std::floor(lowest_hz * bins_per_hz)));
  const auto high = std::min(bins_.size() - 2, std::size_t(std::ceil(highest_hz * bins_per_hz)));
  for (std::size_t k = low; k <= high; ++k) {
    const double left = std::norm(bins_[k - 1]), centre = std::norm(bins_[k]),
                 right = std::norm(bins_[k + 1]);
    // Of two equal top bins only the left passes; zero neighbours would break the logarithms.
    if (!(centre > left && centre >= right && left > 0 && right > 0)) continue;
    const double l = std::log(left), c = std::log(centre), r = std::log(right);
    // Log-powers 1, 2 and 1.5 give 0.5 * -0.5 / -1.5: a sixth of a bin towards the stronger side.
    const double shift = 0.5 * (l - r) / (l - 2 * c + r);
    peaks_.push_back({(double(k) + shift) / bins_per_hz, centre});
  }
  std::sort(peaks_.begin(), peaks_.end(),
            [](const Peak &a, const Peak &b) { return a.power > b.power; });
  if (peaks_.empty()) return {};
  // At -40 dB, a ten-thousandth of the strongest power.
  const double weakest = peaks_.front().power * std::pow(10.0, kWeakestPeakDb / 10);
  std::size_t kept = 0;
  while (kept < std::min(peaks_.size(), kMostPeaks) && peaks_[kept].power >= weakest) ++kept;
  return {peaks_.data(), kept};
}

}  // namespace listening
