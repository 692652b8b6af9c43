// A burst of requests through the whole sound call: nothing piles up, and the last one wins.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sound/named_sound.h"
#include "tests/sound/disk_capture.h"

namespace {

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

TEST(Load, TenThousandRequestsLeaveNothingBehindAndTheLastOneWins) {
  test_support::TempDir folder;
  const test_support::ScopedWorkingDirectory in_folder(folder.path());
  test_support::WriteSound("short.wav", test_support::Tone(440, 0.01));
  test_support::WriteSound("last.wav", test_support::Tone(660, 0.2));
  const std::vector<float> last = test_support::ReadSound("last.wav");

  DiskCapture capture;
  const auto burst = [&](int requests) {
    for (int i = 0; i < requests; ++i) {
      // Every hundredth waits for its end; a few name nothing playable.
      const char *name = i % 250 == 0 ? "missing.wav" : "short.wav";
      EXPECT_EQ(
          sound::PlayNamedSound(capture.player(), name,
                                i % 100 == 0 ? sound::PlayMode::Sync : sound::PlayMode::Async),
          name[0] == 's');
    }
  };
  burst(200);  // warm up: the device, the default sound, the allocator
  const long before = ResidentKb();
  burst(10000);
  [[maybe_unused]] const long grown_kb = ResidentKb() - before;
#ifndef __SANITIZE_ADDRESS__  // AddressSanitizer holds freed memory back, and checks leaks itself
  EXPECT_LT(grown_kb, 5 * 1024) << "kB grown over the burst";
#endif

  ASSERT_TRUE(sound::PlayNamedSound(capture.player(), "last.wav", sound::PlayMode::Sync));
  const std::vector<float> output = capture.Finish();
  // The last request plays whole, and nothing sounds after it.
  const auto sounding = [](float x) { return x != 0.0f; };
  const auto end = std::find_if(output.rbegin(), output.rend(), sounding).base();
  const auto last_end = std::find_if(last.rbegin(), last.rend(), sounding).base();
  const std::ptrdiff_t length = last_end - last.begin();
  ASSERT_GE(end - output.begin(), length);
  EXPECT_TRUE(std::equal(end - length, end, last.begin()));
}

}  // namespace
