#include "tests/sound/disk_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

ScopedAudioDriver::ScopedAudioDriver(const char *driver) {
  ::setenv("SDL_AUDIODRIVER", driver, 1);
}

ScopedAudioDriver::~ScopedAudioDriver() {
  ::unsetenv("SDL_AUDIODRIVER");
}

DiskCapture::DiskCapture() : file_(folder_.path() / "capture.raw") {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  player_ = std::make_unique<sound::Player>();
  EXPECT_TRUE(player_->Open());
  ::unsetenv("SDL_AUDIODRIVER");
}

std::vector<float> DiskCapture::Finish() {
  // A synchronous request returns while the device still has the end of its sound to take.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  player_.reset();
  return test_support::ReadRawFloats(file_);
}
