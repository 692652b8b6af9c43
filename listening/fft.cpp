/*
 * Computes an in-place complex FFT and builds the real-input one on a complex transform of half
 * the length. The constructors fill the tables, which the transforms then only read. RealFft also
 * writes paired_ on each call, so concurrent calls on one object would clash.
 */
#include "listening/fft.h"

#include <bit>
#include <cassert>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace listening {

Fft::Fft(std::size_t size) : size_(size), twiddles_(size / 2), reversed_(size) {
  if (size < 2 || !std::has_single_bit(size)) {
    throw std::invalid_argument("FFT size must be a power of two, at least 2");
  }
  for (std::size_t k = 0; k < size / 2; ++k) {
    twiddles_[k] = std::polar(1.0, -2 * std::numbers::pi * double(k) / double(size));
  }
  const int bits = std::countr_zero(size);
  for (std::size_t i = 0; i < size; ++i) {
    std::size_t r = 0;
    // Mirrors the low bits of i: for size 8, 3 (011) becomes 6 (110).
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
    reversed_[i] = r;
  }
}

void Fft::Transform(std::span<std::complex<double>> data) const {
  assert(data.size() == size_);
  for (std::size_t i = 0; i < size_; ++i) {
    // The test swaps each pair once; without it the second visit would undo the first.
    if (i < reversed_[i]) std::swap(data[i], data[reversed_[i]]);
  }
  // Each pass joins transforms of length half in twos; for size 8, half 2 has stride 2 and uses
  // twiddles 0 and 2.
  for (std::size_t half = 1, stride = size_ / 2; half < size_; half *= 2, stride /= 2) {
    for (std::size_t start = 0; start < size_; start += 2 * half) {
      for (std::size_t k = 0; k < half; ++k) {
        const std::complex<double> odd = twiddles_[k * stride] * data[start + k + half];
        data[start + k + half] = data[start + k] - odd;
        data[start + k] += odd;
      }
    }
  }
}

// A size that is not a power of two becomes 0 so that Fft throws; 9 would otherwise pass as 4. The
// smallest size accepted is 4.
RealFft::RealFft(std::size_t size)
    : half_(std::has_single_bit(size) ? size / 2 : 0), paired_(size / 2), twiddles_(size / 2 + 1) {
  for (std::size_t k = 0; k <= size / 2; ++k) {
    twiddles_[k] = std::polar(1.0, -2 * std::numbers::pi * double(k) / double(size));
  }
}

void RealFft::Transform(std::span<const double> values, std::span<std::complex<double>> bins) {
  const std::size_t half = half_.size();
  assert(values.size() <= 2 * half && bins.size() == half + 1);
  for (std::size_t j = 0; j < half; ++j) {
    // Input shorter than the transform is padded with zeros.
    const double even = 2 * j < values.size() ? values[2 * j] : 0.0;
    const double odd = 2 * j + 1 < values.size() ? values[2 * j + 1] : 0.0;
    paired_[j] = {even, odd};
  }
  half_.Transform(paired_);
  // The even values' transform and the odd ones' are the paired one's conjugate-symmetric and
  // antisymmetric parts.
  for (std::size_t k = 0; k <= half; ++k) {
    // The modulo wraps k = half to entry 0, whose real and imaginary parts give both the first and
    // last bins.
    const std::complex<double> z = paired_[k % half];
    const std::complex<double> mirror = std::conj(paired_[(half - k) % half]);
    const std::complex<double> even = 0.5 * (z + mirror);
    const std::complex<double> odd = std::complex<double>(0, -0.5) * (z - mirror);
    bins[k] = even + twiddles_[k] * odd;
  }
}

}  // namespace listening
