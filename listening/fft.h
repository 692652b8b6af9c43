#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace listening {

// A forward discrete Fourier transform of one power-of-two size, its tables made once.
class Fft {
 public:
  explicit Fft(std::size_t size);  // a power of two, at least 2

  // X[k] = sum over j of x[j] exp(-2 pi i j k / size), in place; `data` holds `size()` values.
  void Transform(std::span<std::complex<double>> data) const;

  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::vector<std::complex<double>> twiddles_;  // exp(-2 pi i k / size), k < size / 2
  std::vector<std::size_t> reversed_;           // bit-reversed index of each index
};

// The transform of real values, through a complex one of half the size on the values taken in
// pairs: half the work. Allocates nothing once constructed.
class RealFft {
 public:
  explicit RealFft(std::size_t size);  // a power of two, at least 4

  // X[k] for k from 0 to size() / 2 (the others mirror them) of `values` followed by zeros up
  // to size(); `values` holds at most size() of them, and `bins` size() / 2 + 1.
  void Transform(std::span<const double> values, std::span<std::complex<double>> bins);

  [[nodiscard]] std::size_t size() const { return 2 * half_.size(); }

 private:
  Fft half_;
  std::vector<std::complex<double>> paired_;    // x[2j] + i x[2j + 1]
  std::vector<std::complex<double>> twiddles_;  // exp(-2 pi i k / size), k <= size / 2
};

}  // namespace listening
