// The sound path's speed: how long an asynchronous request holds the caller, what the audio
// callback costs, how long the device takes to open, and how many frames of silence fall
// between synchronous sounds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/named_sound.h"
#include "platform/sound/player.h"

namespace {

constexpr const char *kNote = "1_MI1.wav";  // 3.5 s, found beside this program

std::unique_ptr<sound::Player> OpenPlayer(const char *driver) {
  ::setenv("SDL_AUDIODRIVER", driver, 1);
  auto player = std::make_unique<sound::Player>();
  if (!player->Open()) return nullptr;
  return player;
}

void AsyncCall(benchmark::State &state) {
  const auto player = OpenPlayer("dummy");
  if (!player) return state.SkipWithError("no audio device");
  for (auto _ : state) {
    benchmark::DoNotOptimize(sound::PlayNamedSound(*player, kNote, sound::PlayMode::Async));
  }
}
BENCHMARK(AsyncCall)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The audio callback's work for one device buffer, here while a cut fades one sound into the
// next: what must stay small and bounded for the sound server never to wait on it.
void MixerRender(benchmark::State &state) {
  const sound::Clip first(sound::Player::kRate * 4, 0.1f);
  const sound::Clip second(sound::Player::kRate * 4, 0.2f);
  std::vector<float> out(sound::Player::kBufferFrames);
  sound::Mixer mixer;
  mixer.Reset(sound::Player::kRate * sound::Player::kFadeMilliseconds / 1000, 4096);
  sound::Frame taken = 0;
  const auto fill = [&] {
    mixer.Render(taken, out.data(), int(out.size()));
    taken += sound::Frame(out.size());
    mixer.Advance(taken);
  };
  for (auto _ : state) {
    mixer.Play(first, sound::PlayMode::Async, taken);
    fill();
    mixer.Play(second, sound::PlayMode::Async, taken);
    fill();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 2);  // buffers
}
BENCHMARK(MixerRender)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first request after start-up or after the device was closed for silence: the device opens.
void FirstRequest(benchmark::State &state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // or the driver given
  const auto clip = std::make_shared<const sound::Clip>(sound::Player::kRate, 0.1f);
  for (auto _ : state) {
    auto player = std::make_unique<sound::Player>();
    player->Play(clip, sound::PlayMode::Async);
    state.PauseTiming();  // closing is not part of it
    player.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstRequest)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

// Frames of silence inside a run of synchronous sounds that have none of their own.
void GapBetweenSyncSounds(benchmark::State &state) {
  const std::filesystem::path capture =
      std::filesystem::temp_directory_path() / "tivarel-bench-capture.raw";
  ::setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
  constexpr int kSounds = 20;
  const auto clip = std::make_shared<const sound::Clip>(sound::Player::kRate / 20, 0.25f);
  double gaps = 0;
  for (auto _ : state) {
    {
      const auto player = OpenPlayer("disk");
      if (!player) return state.SkipWithError("no disk audio driver");
      for (int i = 0; i < kSounds; ++i) player->Play(clip, sound::PlayMode::Sync);
      player->Play(std::make_shared<const sound::Clip>(4096, 0.0f), sound::PlayMode::Sync);
    }
    std::ifstream in(capture, std::ios::binary);
    std::vector<float> output;
    for (float sample; in.read(reinterpret_cast<char *>(&sample), sizeof sample);)
      output.push_back(sample);
    const auto first = std::find(output.begin(), output.end(), 0.25f);
    const auto last = std::find(output.rbegin(), output.rend(), 0.25f).base();
    gaps += double(std::count(first, last, 0.0f));
  }
  std::filesystem::remove(capture);
  state.counters["gap_frames_per_run"] =
      benchmark::Counter(gaps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(GapBetweenSyncSounds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
