/*
 * Runs a real player on SDL's disk driver and reads back what the driver wrote. Frame counts come
 * from the size of the growing file, which is how the waits follow the device.
 */
#include "tests/sound/disk_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/wait.h"

ScopedAudioDriver::ScopedAudioDriver(const char *driver) {
  ::setenv("SDL_AUDIODRIVER", driver, 1);
}

ScopedAudioDriver::~ScopedAudioDriver() {
  ::unsetenv("SDL_AUDIODRIVER");
}

DiskCapture::DiskCapture() : file_(folder_.path() / "capture.raw") {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  // Both variables must be set before the player opens, since SDL takes its driver and file from
  // them.
  player_ = std::make_unique<sound::Player>();
  EXPECT_TRUE(player_->Open());
  ::unsetenv("SDL_AUDIODRIVER");
}

std::size_t DiskCapture::Frames() const {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file_, error);
  // A file that cannot be measured counts as no frames; a frame is one float.
  return error ? 0 : std::size_t(bytes / sizeof(float));
}

void DiskCapture::WaitForFrames(std::size_t frames) const {
  if (!test_support::WaitUntil([&] { return Frames() >= frames; }, std::chrono::seconds(10),
                               std::chrono::milliseconds(2))) {
    ADD_FAILURE() << "the device never took " << frames << " frames (" << Frames() << ")";
  }
}

std::vector<float> DiskCapture::Finish() {
  // A synchronous request returns while the device still has the end of its sound to take.
  WaitForFrames(Frames() + kSettleFrames);
  // The player goes first, so that its closing fade is in the file when it is read.
  player_.reset();
  return test_support::ReadRawFloats(file_);
}
