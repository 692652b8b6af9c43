#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "listening/analysis_stream.h"
#include "listening/onset.h"
#include "listening/partial_fit.h"
#include "listening/period_finder.h"
#include "listening/reading.h"
#include "listening/spectrum.h"

namespace listening {

// Hears the pitch of a guitar string in a stream of mono samples.
//
// The stream is low-passed and decimated to about 4 kHz (more for a range reaching higher). Every
// kReadingSeconds of it gives a reading of the stretch heard since the note started (its onset
// found by a jump in level), at most kLongestStretchSeconds of it: which note's partials its
// spectrum holds (see ChooseFundamental), then the fundamental partial's frequency from a fit of
// those partials (see PartialFit).
//
// A reading is pitched when the stretch is loud enough and periodic enough (YIN's difference at
// its period), and nothing is read until the note is sure: kSureReadings in a row choose the
// same one. From then on, until the next onset, every reading is of that note, within kHeldCents
// of it, whatever its partials do as it decays; the note is let go only once it has not been
// heard for kLetGoReadings, and another is sure in its place (a pluck too soft to be an onset).
//
// Takes any samples: silence, clipping, any level; NaN and infinities count as silence. Allocates
// nothing once constructed.
class PitchDetector {
 public:
  // The fundamentals read, in Hz, and how much of a note is heard before its first reading: a
  // few periods of the lowest.
  struct Range {
    double lowest_hz;
    double highest_hz;
    double shortest_stretch_seconds;
  };
  static constexpr Range kGuitarStrings{60.0, 400.0, 0.05};
  static constexpr Range kAnyNote{30.0, 1400.0, 0.14};  // a bass's low B to a guitar's high frets

  static constexpr int kLowestRate = 8000;
  static constexpr int kHighestRate = 192000;
  static constexpr double kReadingSeconds = 0.0125;  // between readings
  static constexpr double kLongestStretchSeconds = 0.4;
  static constexpr int kSureReadings = 2;
  static constexpr int kLetGoReadings = 40;
  static constexpr double kHeldCents = 150.0;

  // `rate` in Hz, kLowestRate to kHighestRate; throws std::invalid_argument for any other.
  explicit PitchDetector(int rate, Range range = kGuitarStrings);
  static void CheckRate(int rate);

  // The notes it should expect, in Hz (the strings of the tuning): where the partials leave a
  // note's octave in doubt, the one near an expected note is read.
  void Expect(std::span<const double> hz) { expected_.assign(hz.begin(), hz.end()); }

  // Takes `samples` and calls `on_reading(const Reading &)` for each reading they complete.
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
  // Takes samples up to the end of the stream or of the next reading's stretch; returns how many.
  std::size_t Take(std::span<const float> samples);
  Reading Read();
  // The note `hz` is chosen in a reading that is not of the held note; true once it is sure.
  bool Chosen(std::optional<double> hz);
  Range range_;
  double partial_band_;    // the partials fitted lie below it
  AnalysisStream stream_;  // in hops of kReadingSeconds, a reading at the end of each
  double analysis_rate_;
  std::size_t shortest_;  // analysis samples before a first reading
  bool reading_due_ = false;
  OnsetDetector onsets_;
  PeriodFinder periods_;
  Spectrum spectrum_;
  PartialFit partials_;
  std::optional<double> held_;       // the note sure since the onset, roughly
  std::optional<double> candidate_;  // the note the latest readings chose, while not sure
  int agreeing_ = 0;                 // readings in a row that chose it
  int lost_ = 0;                     // readings in a row that did not hear the held note
  std::int64_t notes_ = 0;
  std::vector<double> expected_;
};

}  // namespace listening
