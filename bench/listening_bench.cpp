// The pitch detector's cost in real time: each iteration feeds it one second of sound in 10 ms
// blocks, as a capture stream would, so the time per iteration is its CPU per second of audio
// (10 ms per iteration is 1 % of one core). The note sounds all along, so that every reading
// goes through the whole analysis; silence costs less. The same for the strum detector, and for
// the detector reading any note.

#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <vector>

#include "listening/pitch_detector.h"
#include "listening/strum_detector.h"
#include "tests/listening/signals.h"

namespace {

constexpr double kLowE = 82.4069;
constexpr double kNoteSeconds = 1.0;

// Feeds `detector` `sound` once to pass its onset, then once per iteration in 10 ms blocks;
// `heard` says whether a reading heard what it should. Skips with `error` if none ever did.
template <typename Detector, typename Heard>
void FeedRealTime(benchmark::State &state, Detector &detector, const std::vector<float> &sound,
                  int rate, Heard heard, const char *error) {
  const std::size_t block = std::size_t(rate / 100);
  int heard_count = 0;
  const auto count = [&](const auto &reading) { heard_count += heard(reading); };
  detector.Feed(sound, count);  // past the onset: the stretch read is the longest from here
  for (auto _ : state) {
    for (std::size_t at = 0; at + block <= sound.size(); at += block) {
      detector.Feed(std::span(sound).subspan(at, block), count);
    }
  }
  if (heard_count == 0) state.SkipWithError(error);
}

void DetectorRealTime(benchmark::State &state) {
  const int rate = int(state.range(0));
  const std::vector<float> note =
      listening_test::SteadyTone(kLowE, listening_test::FallingSpectrum(8), kNoteSeconds, rate);
  listening::PitchDetector detector(rate);
  FeedRealTime(
      state, detector, note, rate, [](const listening::Reading &r) { return r.pitched; },
      "the note was never read");
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(double(state.iterations()) * kNoteSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(DetectorRealTime)
    ->ArgName("rate")
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The strum detector the same way, the six strings ringing all along; and reading any note, the
// single-note detector's costlier range.
void StrumDetectorRealTime(benchmark::State &state) {
  const int rate = int(state.range(0));
  std::array<std::vector<float>, 6> strings;
  for (int i = 0; i < 6; ++i) {
    strings[std::size_t(i)] = listening_test::SteadyTone(
        listening_test::OpenStringPluck(i + 1, 0.0).hz, listening_test::FallingSpectrum(8),
        kNoteSeconds + 0.1, rate, 0.1);
  }
  std::vector<float> strum = listening_test::Strummed(strings, 0.0, rate);
  strum.resize(std::size_t(kNoteSeconds * rate));
  listening::StrumDetector detector(rate);
  FeedRealTime(
      state, detector, strum, rate, [](const listening::StrumReading &r) { return r.strum; },
      "the strum was never heard");
}
BENCHMARK(StrumDetectorRealTime)
    ->ArgName("rate")
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void AnyNoteRealTime(benchmark::State &state) {
  const int rate = int(state.range(0));
  const std::vector<float> note =
      listening_test::SteadyTone(440.0, listening_test::FallingSpectrum(8), kNoteSeconds, rate);
  listening::PitchDetector detector(rate, listening::PitchDetector::kAnyNote);
  FeedRealTime(
      state, detector, note, rate, [](const listening::Reading &r) { return r.pitched; },
      "the note was never read");
}
BENCHMARK(AnyNoteRealTime)
    ->ArgName("rate")
    ->Arg(48000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
