#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sound/player.h"
#include "tests/support/audio_files.h"

// A player on SDL's disk driver: everything the device takes is written to a file.
class DiskCapture {
 public:
  DiskCapture();
  // More than a synchronous sound's lead and a device buffer: what the device may still have to
  // take once the last request has returned.
  static constexpr std::size_t kSettleFrames =
      std::max(2 * sound::Player::kBufferFrames,
               sound::Player::kRate * sound::Player::kLeadMilliseconds / 1000) +
      2 * sound::Player::kBufferFrames;

  sound::Player &player() { return *player_; }
  // Frames the device has taken so far.
  std::size_t Frames() const;
  // Until the device has taken `frames` frames since it opened.
  void WaitForFrames(std::size_t frames) const;
  // Lets the device take what it still holds, closes it and returns every frame it took.
  std::vector<float> Finish();

 private:
  test_support::TempDir folder_;
  std::filesystem::path file_;
  std::unique_ptr<sound::Player> player_;
};

// Makes SDL use `driver` for the players opened in the scope.
class ScopedAudioDriver {
 public:
  explicit ScopedAudioDriver(const char *driver);
  ~ScopedAudioDriver();
};
