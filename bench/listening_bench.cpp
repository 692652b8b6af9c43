// The pitch detector's cost in real time: each iteration feeds it one second of sound in 10 ms
// blocks, as a capture stream would, so the time per iteration is its CPU per second of audio
// (10 ms per iteration is 1 % of one core). The note sounds all along, so that every reading
// goes through the whole analysis; silence costs less.

#include <benchmark/benchmark.h>

#include <span>
#include <vector>

#include "listening/pitch_detector.h"
#include "tests/listening/signals.h"

namespace {

constexpr double kLowE = 82.4069;
constexpr double kNoteSeconds = 1.0;

void DetectorRealTime(benchmark::State &state) {
  const int rate = int(state.range(0));
  const std::vector<float> note =
      listening_test::SteadyTone(kLowE, listening_test::FallingSpectrum(8), kNoteSeconds, rate);
  const std::size_t block = std::size_t(rate / 100);
  listening::PitchDetector detector(rate);
  int pitched = 0;
  const auto count = [&](const listening::Reading &reading) { pitched += reading.pitched; };
  detector.Feed(note, count);  // past the onset: the stretch read is the longest from here
  for (auto _ : state) {
    for (std::size_t at = 0; at + block <= note.size(); at += block) {
      detector.Feed(std::span(note).subspan(at, block), count);
    }
  }
  if (pitched == 0) state.SkipWithError("the note was never read");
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

}  // namespace

BENCHMARK_MAIN();
