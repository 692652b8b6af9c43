#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "listening/analysis_stream.h"
#include "listening/onset.h"
#include "listening/partial_fit.h"
#include "listening/spectrum.h"
#include "tuning/tunings.h"

namespace listening {

// What the strum detector hears at one moment.
struct StrumReading {
  std::int64_t end_frame = 0;  // input frames taken when it was made
  bool strum = false;          // several strings ring together since the latest onset
  std::int64_t strike = 0;     // which onset since the start: a strum struck again is another
  // Each string's fundamental partial, in position order (the low E first), while it is heard.
  std::array<std::optional<double>, tuning::kStringCount> hz{};
};

// Hears the six open strings of a tuning at once, as a strum rings.
//
// Knowing the six notes to expect, each string's partials are looked for where its own series
// puts them, and its fundamental partial read from a fit of them, as for a single note (see
// PartialFit). Many partials of one string meet another's: the high E's fundamental is the low
// E's 4th partial and nearly the A's 3rd, the B's the low E's 3rd. Where two strings' partials
// stand too close to be told apart in the stretch, neither is read there: each string is read
// from its partials that stand clear of every other string heard. A string whose every partial
// meets another's (the high E when the low E is in tune with it) is read from them all, where the
// two strings' partials, so close, are nearly one frequency. As the strum rings, the stretch
// grows to kLongestSeconds, and the partials of a stiff low string, ever sharper up its series,
// part from those of the strings above it.
//
// The readings follow the onsets: a note that starts is a strum once kFewestStrings strings are
// heard apart, at most kDecidingSeconds after it starts, and a single note if not; until that is
// known, the readings are told as the note before was (so that strumming again does not flicker
// between the two). Strings muted are read no more until the next onset. Takes any samples (see
// PitchDetector); allocates nothing once constructed.
class StrumDetector {
 public:
  static constexpr double kReadingSeconds = 0.05;      // between readings, until a strum is known
  static constexpr double kStrumReadingSeconds = 0.1;  // between readings of a strum known
  static constexpr double kShortestSeconds = 0.15;     // of the strum before its first reading
  static constexpr double kLongestSeconds = 1.0;
  static constexpr double kDecidingSeconds = 0.3;
  static constexpr int kFewestStrings = 3;

  // `rate` in Hz, PitchDetector::kLowestRate to kHighestRate; throws std::invalid_argument for
  // any other.
  explicit StrumDetector(int rate);

  // The six strings' notes, in Hz, in position order.
  void Expect(std::span<const double, tuning::kStringCount> hz) {
    std::copy(hz.begin(), hz.end(), expected_.begin());
  }

  // Takes `samples` and calls `on_reading(const StrumReading &)` for each reading they complete.
  template <typename OnReading>
  void Feed(std::span<const float> samples, OnReading &&on_reading) {
    while (!samples.empty()) {
      const std::size_t taken = Take(samples);
      samples = samples.subspan(taken);
      if (reading_due_) {
        reading_due_ = false;
        on_reading(Read());
      }
    }
  }

 private:
  struct StringFit {
    StringReading reading;
    double power = 0.0;  // of its partials found
    bool apart = false;  // some partial stands clear of every other string's
  };

  std::size_t Take(std::span<const float> samples);
  StrumReading Read();
  // The string at `index`, its partials looked for where `models` put them (the parabola of the
  // spectrum's bins, or the transform itself where `refined`), away from the strings `heard`.
  StringFit Fit(std::size_t index, const std::array<StringModel, tuning::kStringCount> &models,
                const std::array<bool, tuning::kStringCount> &heard, bool refined);
  // The distance from `hz` to the nearest partial of another string than `index` that is heard.
  [[nodiscard]] double NearestOtherPartial(
      std::size_t index, double hz, const std::array<StringModel, tuning::kStringCount> &models,
      const std::array<bool, tuning::kStringCount> &heard) const;

  AnalysisStream stream_;  // in hops of the single-note detector's, for the same onsets
  double analysis_rate_;
  std::size_t reading_hops_;  // hops between readings, until a strum is known
  std::size_t strum_reading_hops_;
  std::size_t shortest_;  // analysis samples before a first reading
  std::size_t spread_;    // onsets this soon after the strum's are its other strings'
  std::size_t deciding_;  // analysis samples after an onset by which it is known
  std::size_t hops_ = 0;
  bool reading_due_ = false;
  std::int64_t strikes_ = 0;  // onsets taken
  OnsetDetector onsets_;
  Spectrum spectrum_;
  NoiseFloor noise_;
  MomentBuffers moments_;
  Moments stretch_;
  std::array<double, tuning::kStringCount> expected_{};
  bool strum_ = false;                              // the latest note known is a strum
  bool deciding_now_ = false;                       // the latest onset's note is not known yet
  std::array<bool, tuning::kStringCount> heard_{};  // since the latest onset
  bool muted_ = false;                              // since the latest onset
  std::array<double, 4> recent_{};                  // the latest hops' energies
  std::size_t next_recent_ = 0;
  std::array<Partial, PartialFit::kMostPartials> found_{};
};

}  // namespace listening
