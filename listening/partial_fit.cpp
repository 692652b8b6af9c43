/*
 * Refines a rough pitch into a precise one. Fundamental windows the newest samples, takes a
 * zero-padded FFT and looks for partials in rising order, each search guided by a line fitted to
 * those already found. FindPartial picks a bin from the FFT, then refines it on the windowed
 * samples themselves, so the two buffers must hold the same stretch. FitString turns the partials
 * into the string model, both for the predictions on the way and for the final answer. The buffers
 * are members reused by each call, so calls on one object must not overlap.
 */
#include "listening/partial_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace listening {
namespace {

// At this bound the 8th partial lies sqrt(1 + 0.002 * 64), about 1.062 times, above 8 f0.
constexpr double kMostInharmonicity = 2e-3;    // B of the stiffest guitar strings, with room
constexpr double kWeakestPartial = 0.05;       // of the strongest one's magnitude (-26 dB)
constexpr double kRoughTolerance = 0.06;       // of the rough estimate, for the first partial
constexpr double kPredictedTolerance = 0.015;  // of a partial's predicted frequency
constexpr double kToleranceBins = 1.5;         // at least, in bins of the stretch's own length
constexpr double kNeighbourShare = 0.35;       // of the fundamental: never reach a neighbour
constexpr int kNewtonSteps = 2;
constexpr double kLargestNewtonMove = 1.5;  // in bins of the stretch's length: beyond, no peak

// The transform at angular frequency `omega` and its first two derivatives with respect to it.
struct Transform {
  std::complex<double> value, first, second;
};

// Time is counted from the middle of the stretch, so 5 samples run from t = -2 to 2. This changes
// the phase of the result but not its magnitude, and keeps the factors t and t * t small.
Transform TransformAt(std::span<const double> x, double omega) {
  const double centre = (double(x.size()) - 1) / 2;
  std::complex<double> phasor = std::polar(1.0, omega * centre);  // exp(-i omega (j - centre))
  const std::complex<double> step = std::polar(1.0, -omega);
  std::complex<double> s0 = 0, s1 = 0, s2 = 0;
  double t = -centre;
  for (const double sample : x) {
    const std::complex<double> v = sample * phasor;
    s0 += v;
    s1 += t * v;
    s2 += t * t * v;
    // Turning the phasor by one step per sample replaces a sine and cosine call for each.
    phasor *= step;
    t += 1;
  }
  // Each derivative of exp(-i omega t) brings down a factor -i t, hence -i for the first and -1
  // for the second.
  return {s0, std::complex<double>(0, -1) * s1, -s2};
}

}  // namespace

PartialFit::PartialFit(double rate, std::size_t longest, double highest_partial_hz)
    : rate_(rate),
      highest_partial_hz_(highest_partial_hz),
      fft_(std::bit_ceil(longest)),
      window_(longest),
      windowed_(longest),
      spectrum_(fft_.size()) {}

std::optional<double> PartialFit::Fundamental(std::span<const float> samples, double rough_hz) {
  const std::size_t length = std::min(samples.size(), windowed_.size());
  // When more samples come than the buffers hold, the newest are kept.
  samples = samples.last(length);
  // The window depends on the length alone, so it is recomputed just when that changes.
  if (window_length_ != length) {
    for (std::size_t j = 0; j < length; ++j) {
      const double s = std::sin(std::numbers::pi * (double(j) + 0.5) / double(length));
      window_[j] = s * s;
    }
    window_length_ = length;
  }
  for (std::size_t j = 0; j < length; ++j) windowed_[j] = window_[j] * samples[j];
  // The last call left its spectrum here, as the transform works in place; without the clearing,
  // old values would stand where the zero padding belongs.
  std::fill(spectrum_.begin(), spectrum_.end(), 0.0);
  std::copy_n(windowed_.begin(), length, spectrum_.begin());
  fft_.Transform(spectrum_);

  const double bin_of_stretch = rate_ / double(length);
  found_count_ = 0;
  for (int n = 1; n <= kMostPartials; ++n) {
    const std::span<const Partial> found(found_.data(), std::size_t(found_count_));
    // Until a partial is found, multiples of the rough pitch serve as predictions, so a missing
    // fundamental does not stop the search for the 2nd.
    const double predicted =
        found.empty() ? n * rough_hz : FitString(found, kMostInharmonicity).PartialHz(n);
    if (predicted > highest_partial_hz_) break;
    const double share = found.empty() ? kRoughTolerance : kPredictedTolerance;
    // At 4000 Hz, 200 samples give bins of 20 Hz and so a floor of 30 Hz; for a rough pitch of 82
    // Hz the cap lowers that to 28.7 Hz.
    const double tolerance = std::min(std::max(share * predicted, kToleranceBins * bin_of_stretch),
                                      kNeighbourShare * rough_hz);
    if (const auto partial = FindPartial(n, predicted, tolerance, length)) {
      found_[found_count_++] = *partial;
    }
  }
  if (found_count_ == 0) return std::nullopt;

  double strongest = 0;
  for (int i = 0; i < found_count_; ++i) strongest = std::max(strongest, found_[i].magnitude);
  const auto weak = [&](const Partial &p) { return p.magnitude < kWeakestPartial * strongest; };
  // The strongest partial passes its own test, so the fit gets at least one.
  const auto kept = std::remove_if(found_.begin(), found_.begin() + found_count_, weak);
  return FitString(std::span(found_.begin(), kept), kMostInharmonicity).PartialHz(1);
}

std::optional<Partial> PartialFit::FindPartial(int number, double hz, double tolerance_hz,
                                               std::size_t length) {
  const double bins_per_hz = double(fft_.size()) / rate_;
  const std::size_t last_bin = fft_.size() / 2 - 1;
  // Starting at bin 1 and ending one short of the middle keeps both neighbours of the peak inside
  // the spectrum.
  const auto low = std::size_t(std::max(1.0, std::floor((hz - tolerance_hz) * bins_per_hz)));
  const auto high = std::min(last_bin, std::size_t(std::ceil((hz + tolerance_hz) * bins_per_hz)));
  if (low >= high) return std::nullopt;
  std::size_t peak = low;
  for (std::size_t k = low; k <= high; ++k) {
    if (std::norm(spectrum_[k]) > std::norm(spectrum_[peak])) peak = k;
  }
  const double centre = std::norm(spectrum_[peak]);
  const double left = std::norm(spectrum_[peak - 1]), right = std::norm(spectrum_[peak + 1]);
  // A maximum at the edge of the range may be the flank of a peak outside it, which the neighbours
  // reveal. They must also be above zero for the logarithms.
  if (!(left > 0 && right > 0) || left >= centre || right > centre) return std::nullopt;

  // A parabola through the log-magnitudes, then Newton's method on |X(omega)|^2.
  const double l = std::log(left), c = std::log(centre), r = std::log(right);
  // With the left neighbour lower and the right no higher, the divisor is negative and the shift
  // stays within half a bin.
  const double shift = 0.5 * (l - r) / (l - 2 * c + r);
  const double start = 2 * std::numbers::pi * (double(peak) + shift) / double(fft_.size());
  const std::span<const double> x(windowed_.data(), length);
  double omega = start;
  Transform at{};
  for (int step = 0; step < kNewtonSteps; ++step) {
    at = TransformAt(x, omega);
    const double slope = 2 * std::real(std::conj(at.value) * at.first);
    const double curvature = 2 * (std::norm(at.first) + std::real(std::conj(at.value) * at.second));
    // Where the curve is not concave, a Newton step would head for a minimum; the negated test
    // also refuses NaN.
    if (!(curvature < 0)) return std::nullopt;  // not near a maximum
    omega -= slope / curvature;
  }
  const double largest_move = kLargestNewtonMove * 2 * std::numbers::pi / double(length);
  if (!(std::abs(omega - start) < largest_move)) return std::nullopt;
  return Partial{number, omega * rate_ / (2 * std::numbers::pi), std::abs(at.value)};
}

double StringModel::PartialHz(int n) const {
  return n * std::sqrt(std::max(0.0, a + b * n * n));
}

StringModel FitString(std::span<const Partial> partials, double most_inharmonicity) {
  // y = (f_n / n)^2 against x = n^2, weighted by w = n^2 magnitude^2.
  struct Point {
    double x, y, w;
  };
  const auto point = [](const Partial &p) {
    const double n = p.number;
    return Point{n * n, (p.hz / n) * (p.hz / n), n * n * p.magnitude * p.magnitude};
  };
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Partial &partial : partials) {
    const auto [x, y, w] = point(partial);
    sw += w, sx += w * x, sy += w * y, sxx += w * x * x, sxy += w * x * y;
  }
  const double determinant = sw * sxx - sx * sx;
  // Weighted least squares for y = a + b x. The determinant vanishes when the points share one x,
  // so the test is relative to its own terms, whatever the magnitudes.
  if (partials.size() >= 2 && determinant > 1e-12 * sw * sxx) {
    const double a = (sy * sxx - sx * sxy) / determinant;
    const double b = (sw * sxy - sx * sy) / determinant;
    // Partials at 100 and 199 Hz give y = 10000 and 9900.25, so b = -33.25: no real string, and
    // the bounds below decide.
    if (a > 0 && b >= 0 && b <= most_inharmonicity * a) return {a, b};
  }
  // Otherwise B at whichever bound fits better: y = a (1 + B x), a by least squares.
  StringModel best;
  // Negative means no candidate yet. On equal errors the first one tried, B = 0, stays.
  double best_error = -1;
  for (const double inharmonicity : {0.0, most_inharmonicity}) {
    double num = 0, den = 0;
    for (const Partial &partial : partials) {
      const auto [x, y, w] = point(partial);
      num += w * y * (1 + inharmonicity * x);
      den += w * (1 + inharmonicity * x) * (1 + inharmonicity * x);
    }
    if (!(den > 0)) continue;  // no partial with any weight
    const double a = num / den;
    double error = 0;
    for (const Partial &partial : partials) {
      const auto [x, y, w] = point(partial);
      const double residual = y - a * (1 + inharmonicity * x);
      error += w * residual * residual;
    }
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best = {a, a * inharmonicity};
    }
  }
  return best;
}

}  // namespace listening
