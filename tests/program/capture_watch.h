#pragma once

// The program's sound as SDL's disk driver captures it, each new sound told apart from those
// heard before: for the tests that check a key cut a note short.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "tests/support/audio_files.h"

namespace program_test {

class CaptureWatch {
 public:
  explicit CaptureWatch(std::filesystem::path path) : path_(std::move(path)) {}

  // Waits for a sound that begins after those heard so far; whether one came.
  [[nodiscard]] bool WaitForNewSound();
  // Waits for the new sound to end, silence after it; its length in frames, if it ended.
  std::optional<std::size_t> WaitForItsEnd();

 private:
  bool WaitFor(const std::function<bool(const std::vector<test_support::Region> &, std::size_t)>
                   &condition);

  std::filesystem::path path_;
  std::size_t captured_ = 0;
  std::size_t heard_until_ = 0;
};

// How long a sound file sounds, in frames, its silent edges left out.
std::size_t SoundingLength(const std::filesystem::path &file);

}  // namespace program_test
