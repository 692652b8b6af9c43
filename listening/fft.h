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

}  // namespace listening
