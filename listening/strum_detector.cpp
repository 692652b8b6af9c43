#include "listening/strum_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "listening/pitch_detector.h"

namespace listening {
namespace {

constexpr double kAnalysisRate = 4000.0;  // at least; the input rate over a whole factor
constexpr double kHighestPartialHz = 1500.0;
constexpr double kQuietestStrum = 1e-8;  // mean square of the stretch (-80 dBFS)
// A hop this much quieter than one of the few before it (-20 dB in 50 ms): the strings were
// muted, as no string dying away falls so fast.
constexpr double kMutedShare = 1e-2;
constexpr double kStrumSpreadSeconds = 0.15;  // the time a hand takes across the strings
constexpr double kMostInharmonicity = 2e-3;
constexpr double kReachCents =
    60.0;  // how far a string may be from its note, for its first partial
constexpr double kPredictedShare = 0.004;  // of a partial's frequency, once two are found
constexpr double kToleranceBins = 1.5;     // at least, in bins of the stretch's own length
// A partial's power over the noise's per bin, at least: the noise's own peaks stay under it.
constexpr double kAboveNoise = 30.0;
constexpr double kApartBins = 2.5;  // two partials closer than this (bins of the stretch) are one
// Of the power of the strum's loudest string, a string's: heard (-15 dB), and still heard once it
// was since the onset (-40 dB), as the high strings die away before the low.
constexpr double kHeardShare = 0.03;
constexpr double kStillHeardShare = 1e-4;

int DecimationFactor(int rate) {
  PitchDetector::CheckRate(rate);
  return std::max(1, int(rate / kAnalysisRate));
}

}  // namespace

StrumDetector::StrumDetector(int rate)
    : stream_(rate, DecimationFactor(rate), kHighestPartialHz, PitchDetector::kReadingSeconds,
              kLongestSeconds),
      analysis_rate_(stream_.rate()),
      reading_hops_(std::size_t(std::lround(kReadingSeconds / PitchDetector::kReadingSeconds))),
      strum_reading_hops_(
          std::size_t(std::lround(kStrumReadingSeconds / PitchDetector::kReadingSeconds))),
      shortest_(SampleCount(analysis_rate_, kShortestSeconds)),
      spread_(SampleCount(analysis_rate_, kStrumSpreadSeconds)),
      deciding_(SampleCount(analysis_rate_, kDecidingSeconds)),
      spectrum_(analysis_rate_, stream_.longest()),
      noise_(kHighestPartialHz, stream_.longest()),
      moments_(stream_.longest()) {
  expected_ = tuning::Frequencies(tuning::kStandardTuning, tuning::kStandardConcertA);
}

std::size_t StrumDetector::Take(std::span<const float> samples) {
  const std::size_t taken = stream_.Take(samples);
  if (!stream_.HopEnded()) return taken;
  // The strings of a strum start one after another: their onsets are the strum's.
  if (onsets_.Feed(stream_.HopEnergy()) &&
      (strikes_ == 0 || stream_.SinceOnset().size() > spread_)) {
    ++strikes_;
    stream_.Onset();
    deciding_now_ = true;
    muted_ = false;
    heard_.fill(false);
  }
  const double energy = stream_.HopEnergy();
  muted_ = muted_ || energy < kMutedShare * *std::max_element(recent_.begin(), recent_.end());
  recent_[next_recent_] = energy;
  next_recent_ = (next_recent_ + 1) % recent_.size();
  // A strum rings for seconds: read less often once it is known, at half the cost.
  if (++hops_ < (strum_ && !deciding_now_ ? strum_reading_hops_ : reading_hops_)) return taken;
  hops_ = 0;
  reading_due_ = true;
  return taken;
}

StrumReading StrumDetector::Read() {
  StrumReading reading{.end_frame = stream_.frames(), .strum = strum_, .strike = strikes_};
  // A single note, once known, is left to the single-note detector until the next onset.
  if (!strum_ && !deciding_now_) return reading;
  // Strings muted: a stretch part sound, part silence, misreads them; what was read stands.
  if (muted_) return reading;
  const std::span<const float> stretch = stream_.SinceOnset();
  const std::size_t length = stretch.size();
  if (length < shortest_) return reading;
  if (MeanSquare(stretch) < kQuietestStrum) return reading;

  spectrum_.Take(stretch);
  stretch_ = moments_.Of(spectrum_.windowed());
  noise_.Take(spectrum_);

  // First each string where its note puts it, away from every other string, from the low E up,
  // each string's partials placed from the strings below it as found; then, from where that puts
  // them, refined, away from the strings heard.
  std::array<StringModel, tuning::kStringCount> models;
  std::array<bool, tuning::kStringCount> heard;
  for (std::size_t i = 0; i < models.size(); ++i) {
    models[i] = {expected_[i] * expected_[i], 0.0};
    heard[i] = true;
  }
  std::array<StringFit, tuning::kStringCount> fits;
  for (const bool refined : {false, true}) {
    for (std::size_t i = 0; i < fits.size(); ++i) {
      if (!heard[i]) continue;
      fits[i] = Fit(i, models, heard, refined);
      if (fits[i].power > 0) models[i] = fits[i].reading.model;
    }
    double loudest = 0.0;
    for (const StringFit &fit : fits) loudest = std::max(loudest, fit.power);
    for (std::size_t i = 0; i < fits.size(); ++i) {
      const double share = heard_[i] ? kStillHeardShare : kHeardShare;
      heard[i] = heard[i] && loudest > 0 && fits[i].power >= share * loudest;
      if (heard[i]) models[i] = fits[i].reading.model;
    }
  }
  // Only strings heard loud enough for a strum make one: not those left ringing before.
  double loudest = 0.0;
  for (const StringFit &fit : fits) loudest = std::max(loudest, fit.power);
  int apart = 0;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    apart += heard[i] && fits[i].apart && fits[i].power >= kHeardShare * loudest;
    heard_[i] = heard_[i] || heard[i];
  }
  if (deciding_now_ && (apart >= kFewestStrings || length >= deciding_)) {
    strum_ = apart >= kFewestStrings;
    deciding_now_ = false;
  }
  reading.strum = strum_;
  if (!strum_) return reading;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    if (heard[i]) reading.hz[i] = fits[i].reading.hz;
  }
  return reading;
}

StrumDetector::StringFit StrumDetector::Fit(
    std::size_t index, const std::array<StringModel, tuning::kStringCount> &models,
    const std::array<bool, tuning::kStringCount> &heard, bool refined) {
  const double bin = analysis_rate_ / double(stretch_.x.size());
  const double apart_hz = kApartBins * bin;
  // Partials clear of the others first; those that meet another's only where none is clear.
  std::array<Partial, PartialFit::kMostPartials> met{};
  int found = 0, met_count = 0;
  const auto predicted = [&](int n) {
    if (found >= 2) {
      return FitString(std::span(found_.data(), std::size_t(found)), kMostInharmonicity)
          .PartialHz(n);
    }
    if (found == 1) return found_[0].hz * n / found_[0].number;
    return models[index].PartialHz(n);
  };
  for (int n = 1; n <= PartialFit::kMostPartials; ++n) {
    const double hz = predicted(n);
    if (hz > kHighestPartialHz) break;
    const double share =
        found == 0 && !refined ? std::exp2(kReachCents / 1200) - 1 : kPredictedShare;
    const double nearest = NearestOtherPartial(index, hz, models, heard);
    const double tolerance = std::min(std::max(share * hz, kToleranceBins * bin),
                                      std::max(nearest / 2, kToleranceBins * bin));
    const auto partial = refined ? FindPartial(spectrum_, stretch_, n, hz, tolerance)
                                 : FindPeak(spectrum_, n, hz, tolerance);
    // Pulled to a neighbour's peak, it is not this string's; and a partial stands out of the noise.
    if (!partial || std::abs(partial->hz - hz) > tolerance) continue;
    if (partial->magnitude * partial->magnitude < kAboveNoise * noise_.PerBin()) continue;
    if (nearest >= apart_hz) {
      found_[std::size_t(found++)] = *partial;
    } else {
      met[std::size_t(met_count++)] = *partial;
    }
  }
  // One upper partial alone reads the fundamental too loosely: then all of them are read.
  const bool apart = found >= 2 || (found == 1 && found_[0].number == 1);
  if (!apart) {
    for (int k = 0; k < met_count; ++k) found_[std::size_t(found++)] = met[std::size_t(k)];
    std::sort(found_.begin(), found_.begin() + found,
              [](const Partial &a, const Partial &b) { return a.number < b.number; });
  }
  StringFit fit{.reading = {models[index], 0.0}, .apart = apart};
  const std::span<Partial> partials(found_.data(), std::size_t(found));
  if (partials.empty()) return fit;
  for (const Partial &p : partials) fit.power += p.magnitude * p.magnitude;
  fit.reading = ReadString(partials, spectrum_, noise_);
  // Where another string's partial may be in it, the fundamental partial is not read on its own.
  if (!apart) fit.reading.hz = fit.reading.model.PartialHz(1);
  return fit;
}

double StrumDetector::NearestOtherPartial(
    std::size_t index, double hz, const std::array<StringModel, tuning::kStringCount> &models,
    const std::array<bool, tuning::kStringCount> &heard) const {
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t other = 0; other < models.size(); ++other) {
    if (other == index || !heard[other]) continue;
    for (int m = 1;; ++m) {
      const double partial = models[other].PartialHz(m);
      nearest = std::min(nearest, std::abs(partial - hz));
      if (partial > hz || partial > kHighestPartialHz) break;
    }
  }
  return nearest;
}

}  // namespace listening
