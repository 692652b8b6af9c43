#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "listening/spectrum.h"

namespace listening {

// One partial of a note: its number, frequency and level in the windowed stretch.
struct Partial {
  int number = 0;
  double hz = 0.0;
  double magnitude = 0.0;
};

// A windowed stretch x_j, and x_j t_j and x_j t_j^2, t_j its time in samples from its middle.
struct Moments {
  std::span<const double> x, xt, xtt;
};

// Where a stretch's moments are worked out, kept for the next stretch.
class MomentBuffers {
 public:
  explicit MomentBuffers(std::size_t longest) : xt_(longest), xtt_(longest) {}
  // The moments of the windowed stretch `x`, at most `longest` samples.
  Moments Of(std::span<const double> x);

 private:
  std::vector<double> xt_, xtt_;
};

// The peak of `spectrum` near `hz`, within `tolerance_hz`, placed between bins by a parabola
// through its log-powers; nothing if no peak stands there.
[[nodiscard]] std::optional<Partial> FindPeak(const Spectrum &spectrum, int number, double hz,
                                              double tolerance_hz);

// The same peak refined on the windowed `stretch` by Newton's method on the transform itself.
[[nodiscard]] std::optional<Partial> FindPartial(const Spectrum &spectrum, const Moments &stretch,
                                                 int number, double hz, double tolerance_hz);

// The noise's power per bin in a spectrum, below `highest_hz`: the median of its bins', which the
// partials barely touch. Worked out when first asked for, once for each spectrum taken.
class NoiseFloor {
 public:
  NoiseFloor(double highest_hz, std::size_t longest);  // stretches of `longest` samples at most
  void Take(const Spectrum &spectrum) {
    spectrum_ = &spectrum;
    known_ = false;
  }
  [[nodiscard]] double PerBin();

 private:
  double highest_hz_;
  const Spectrum *spectrum_ = nullptr;
  bool known_ = false;
  double per_bin_ = 0.0;
  std::vector<double> powers_;
};

// The frequency of a note's fundamental partial, to a hundredth of a cent where the sound allows.
//
// Each partial's frequency is where the magnitude of the Hann-windowed stretch's spectrum peaks,
// found by Newton's method on the transform itself rather than between the bins of an FFT. For a
// partial of any real envelope (a decay, an attack) that peak is symmetric about the partial's
// frequency, so the estimate has no bias from the decay. A stiff string's partials lie at
// n f0 sqrt(1 + B n^2), so (f_n / n)^2 = f0^2 + f0^2 B n^2 is a straight line in n^2: a
// weighted least-squares fit of it over the partials found, read at n = 1, gives the
// fundamental partial's own frequency (the string's pitch, which a tuner must show) from all of
// them, even when the fundamental itself is weak.
//
// Recorded strings do not always follow that model to a fraction of a cent: where the
// fundamental partial stands clearly apart from the fit (by more than its own measurement could
// err, in the stretch's noise) and is no more than kOwnFundamentalDb under the strongest
// partial, its own frequency is read instead, since that is the string's pitch.
class PartialFit {
 public:
  static constexpr int kMostPartials = 8;
  static constexpr double kOwnFundamentalDb = -30.0;

  // `longest` samples at most will be given; partials above `highest_partial_hz` are left out.
  PartialFit(std::size_t longest, double highest_partial_hz);

  // The fundamental partial's frequency in `spectrum`, given a rough estimate of it (within a
  // few per cent); nothing when no partial stands out near where the rough estimate puts them.
  [[nodiscard]] std::optional<double> Fundamental(const Spectrum &spectrum, double rough_hz);

 private:
  double highest_partial_hz_;
  std::array<Partial, kMostPartials> found_{};
  int found_count_ = 0;
  NoiseFloor noise_;
  MomentBuffers moments_;
};

// The stiff-string model (f_n / n)^2 = a + b n^2, that is a = f0^2 and b = f0^2 B.
struct StringModel {
  double a = 0.0;
  double b = 0.0;
  [[nodiscard]] double PartialHz(int n) const;  // n sqrt(a + b n^2); the fundamental at n = 1
};

// The model fitted to the partials, weighted by n^2 magnitude^2, the inverse of the variance of
// (f_n / n)^2 in white noise; B is kept between 0 and `most_inharmonicity`.
[[nodiscard]] StringModel FitString(std::span<const Partial> partials, double most_inharmonicity);

// A string read from its partials found, the lowest first, in `spectrum`, whose noise is `noise`:
// the model fitted to those no weaker than a share of the strongest (which it moves to the front of
// `partials`), and the pitch it reads, the fundamental partial's own frequency where that stands
// apart from the fit (see PartialFit).
struct StringReading {
  StringModel model;
  double hz = 0.0;
};
[[nodiscard]] StringReading ReadString(std::span<Partial> partials, const Spectrum &spectrum,
                                       NoiseFloor &noise);

}  // namespace listening
