#include "listening/partial_fit.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace listening {
namespace {

constexpr double kMostInharmonicity = 2e-3;    // B of the stiffest guitar strings, with room
constexpr double kWeakestPartial = 0.05;       // of the strongest one's magnitude (-26 dB)
constexpr double kRoughTolerance = 0.06;       // of the rough estimate, for the first partial
constexpr double kPredictedTolerance = 0.015;  // of a partial's predicted frequency
constexpr double kToleranceBins = 1.5;         // at least, in bins of the stretch's own length
constexpr double kNeighbourShare = 0.35;       // of the fundamental: never reach a neighbour
constexpr int kNewtonSteps = 2;
constexpr double kLargestNewtonMove = 1.5;    // in bins of the stretch's length: beyond, no peak
constexpr double kOwnFundamentalApart = 3.0;  // its uncertainties from the fit: read on its own

// The transform at angular frequency `omega` and its first two derivatives with respect to it.
struct Transform {
  std::complex<double> value, first, second;
};

// Goertzel's recurrence on one sequence: a real product and two sums a value, where a complex
// phasor takes a dozen operations.
struct Resonator {
  double last = 0.0, before = 0.0;
  void Push(double y, double coefficient) {
    const double s = (y - before) + coefficient * last;  // `last` waits for one product and sum
    before = last;
    last = s;
  }
  // The sum of y_j exp(-i omega j) over the `count` values pushed.
  [[nodiscard]] std::complex<double> Sum(double omega, std::size_t count) const {
    return std::polar(1.0, -omega * (double(count) - 1)) *
           (last - std::polar(1.0, -omega) * before);
  }
};

// X(omega) = sum of x_j exp(-i omega t_j), t_j the time from the stretch's middle, and its
// derivatives -i sum t_j x_j exp(...) and -sum t_j^2 x_j exp(...): three recurrences, each run
// over the stretch's two halves side by side so that no step waits for the one before.
Transform TransformAt(const Moments &stretch, double omega) {
  const std::size_t count = stretch.x.size();
  const std::size_t half = count / 2;
  const double coefficient = 2 * std::cos(omega);
  Resonator x_first, x_second, xt_first, xt_second, xtt_first, xtt_second;
  for (std::size_t j = 0; j < half; ++j) {
    x_first.Push(stretch.x[j], coefficient);
    x_second.Push(stretch.x[half + j], coefficient);
    xt_first.Push(stretch.xt[j], coefficient);
    xt_second.Push(stretch.xt[half + j], coefficient);
    xtt_first.Push(stretch.xtt[j], coefficient);
    xtt_second.Push(stretch.xtt[half + j], coefficient);
  }
  if (count % 2 != 0) {
    x_second.Push(stretch.x[count - 1], coefficient);
    xt_second.Push(stretch.xt[count - 1], coefficient);
    xtt_second.Push(stretch.xtt[count - 1], coefficient);
  }
  const std::complex<double> centred = std::polar(1.0, omega * (double(count) - 1) / 2);
  const std::complex<double> second_half = std::polar(1.0, -omega * double(half));
  const auto whole = [&](const Resonator &first, const Resonator &second) {
    return centred * (first.Sum(omega, half) + second_half * second.Sum(omega, count - half));
  };
  return {whole(x_first, x_second), std::complex<double>(0, -1) * whole(xt_first, xt_second),
          -whole(xtt_first, xtt_second)};
}

}  // namespace

PartialFit::PartialFit(std::size_t longest, double highest_partial_hz)
    : highest_partial_hz_(highest_partial_hz),
      noise_(highest_partial_hz, longest),
      moments_(longest) {}

Moments MomentBuffers::Of(std::span<const double> x) {
  const double centre = (double(x.size()) - 1) / 2;
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double t = double(j) - centre;
    xt_[j] = t * x[j];
    xtt_[j] = t * t * x[j];
  }
  return {x, std::span(xt_).first(x.size()), std::span(xtt_).first(x.size())};
}

std::optional<double> PartialFit::Fundamental(const Spectrum &spectrum, double rough_hz) {
  const Moments stretch = moments_.Of(spectrum.windowed());
  const double bin_of_stretch = spectrum.rate() / double(spectrum.windowed().size());
  found_count_ = 0;
  for (int n = 1; n <= kMostPartials; ++n) {
    // Predicted from the partials found that stand out, once two do: a weak one may be a stray
    // peak (where a microphone cut the fundamental, say) that would lead the others astray.
    std::array<Partial, kMostPartials> strong;
    std::size_t strong_count = 0;
    double strongest_yet = 0;
    for (int i = 0; i < found_count_; ++i)
      strongest_yet = std::max(strongest_yet, found_[i].magnitude);
    for (int i = 0; i < found_count_; ++i) {
      if (found_[i].magnitude >= kWeakestPartial * strongest_yet)
        strong[strong_count++] = found_[i];
    }
    const bool fitted_yet = strong_count >= 2;
    const double predicted =
        fitted_yet
            ? FitString(std::span(strong.data(), strong_count), kMostInharmonicity).PartialHz(n)
            : n * rough_hz;
    if (predicted > highest_partial_hz_) break;
    const double share = fitted_yet ? kPredictedTolerance : kRoughTolerance;
    const double tolerance = std::min(std::max(share * predicted, kToleranceBins * bin_of_stretch),
                                      kNeighbourShare * rough_hz);
    if (const auto partial = FindPartial(spectrum, stretch, n, predicted, tolerance)) {
      found_[found_count_++] = *partial;
    }
  }
  if (found_count_ == 0) return std::nullopt;
  noise_.Take(spectrum);
  return ReadString(std::span(found_.data(), std::size_t(found_count_)), spectrum, noise_).hz;
}

StringReading ReadString(std::span<Partial> partials, const Spectrum &spectrum, NoiseFloor &noise) {
  double strongest = 0;
  for (const Partial &p : partials) strongest = std::max(strongest, p.magnitude);
  const Partial first = partials.front();
  const auto weak = [&](const Partial &p) { return p.magnitude < kWeakestPartial * strongest; };
  const auto kept = std::remove_if(partials.begin(), partials.end(), weak);
  const StringModel model = FitString(std::span(partials.begin(), kept), kMostInharmonicity);
  const double fitted = model.PartialHz(1);
  if (first.number != 1 ||
      first.magnitude < strongest * std::pow(10.0, PartialFit::kOwnFundamentalDb / 20)) {
    return {model, fitted};
  }
  // A partial's frequency, read from a Hann-windowed stretch of L samples in noise, errs by up to
  // about 1.4 (rate / L) sqrt(noise / peak) in bin powers (four times a steady sinusoid's
  // standard deviation: measured on decaying plucked strings in noise).
  const double uncertainty = 1.4 * spectrum.rate() / double(spectrum.windowed().size()) *
                             std::sqrt(noise.PerBin() / (first.magnitude * first.magnitude));
  return {model,
          std::abs(first.hz - fitted) > kOwnFundamentalApart * uncertainty ? first.hz : fitted};
}

std::optional<Partial> FindPeak(const Spectrum &spectrum, int number, double hz,
                                double tolerance_hz) {
  const std::span<const std::complex<double>> bins = spectrum.bins();
  const double bins_per_hz = spectrum.BinsPerHz();
  const std::size_t last_bin = bins.size() - 2;
  const auto low = std::size_t(std::max(1.0, std::floor((hz - tolerance_hz) * bins_per_hz)));
  const auto high = std::min(last_bin, std::size_t(std::ceil((hz + tolerance_hz) * bins_per_hz)));
  if (low >= high) return std::nullopt;
  std::size_t peak = low;
  for (std::size_t k = low; k <= high; ++k) {
    if (std::norm(bins[k]) > std::norm(bins[peak])) peak = k;
  }
  const double centre = std::norm(bins[peak]);
  const double left = std::norm(bins[peak - 1]), right = std::norm(bins[peak + 1]);
  if (!(left > 0 && right > 0) || left >= centre || right > centre) return std::nullopt;
  const double l = std::log(left), c = std::log(centre), r = std::log(right);
  const double shift = 0.5 * (l - r) / (l - 2 * c + r);
  return Partial{number, (double(peak) + shift) / bins_per_hz, std::sqrt(centre)};
}

std::optional<Partial> FindPartial(const Spectrum &spectrum, const Moments &stretch, int number,
                                   double hz, double tolerance_hz) {
  const auto peak = FindPeak(spectrum, number, hz, tolerance_hz);
  if (!peak) return std::nullopt;
  // From the parabola's peak, Newton's method on |X(omega)|^2.
  const double start = 2 * std::numbers::pi * peak->hz / spectrum.rate();
  double omega = start;
  Transform at{};
  for (int step = 0; step < kNewtonSteps; ++step) {
    at = TransformAt(stretch, omega);
    const double slope = 2 * std::real(std::conj(at.value) * at.first);
    const double curvature = 2 * (std::norm(at.first) + std::real(std::conj(at.value) * at.second));
    if (!(curvature < 0)) return std::nullopt;  // not near a maximum
    omega -= slope / curvature;
  }
  const double largest_move = kLargestNewtonMove * 2 * std::numbers::pi / double(stretch.x.size());
  if (!(std::abs(omega - start) < largest_move)) return std::nullopt;
  return Partial{number, omega * spectrum.rate() / (2 * std::numbers::pi), std::abs(at.value)};
}

NoiseFloor::NoiseFloor(double highest_hz, std::size_t longest) : highest_hz_(highest_hz) {
  powers_.reserve(std::bit_ceil(longest) / 2 + 1);
}

double NoiseFloor::PerBin() {
  if (known_ || spectrum_ == nullptr) return per_bin_;
  const std::span<const std::complex<double>> bins = spectrum_->bins();
  const auto last = std::min(bins.size() - 1, std::size_t(highest_hz_ * spectrum_->BinsPerHz()));
  powers_.clear();
  for (std::size_t k = 1; k < last; ++k) powers_.push_back(std::norm(bins[k]));
  per_bin_ = 0.0;
  if (!powers_.empty()) {
    const auto middle = powers_.begin() + std::ptrdiff_t(powers_.size() / 2);
    std::nth_element(powers_.begin(), middle, powers_.end());
    per_bin_ = *middle;
  }
  known_ = true;
  return per_bin_;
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
