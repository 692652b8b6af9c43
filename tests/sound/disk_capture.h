#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/sound/player.h"
#include "tests/support/audio_files.h"

// A player on SDL's disk driver: everything the device takes is written to a file.
class DiskCapture {
 public:
  DiskCapture();
  sound::Player &player() { return *player_; }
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
