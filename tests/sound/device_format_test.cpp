#include "platform/sound/device_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/audio_files.h"
#include "tests/support/pitch.h"

namespace {

TEST(DeviceFormat, ResamplesKeepingLengthAndPitch) {
  const sound::Sound sound{.samples = test_support::Tone(1000, 0.5, 0.5f, 48000), .rate = 48000};
  const sound::Clip clip = sound::ToDeviceFormat(sound, 44100);
  EXPECT_NEAR(double(clip.size()), 22050.0, 64.0);
  const double hz = test_support::EstimateFrequency(clip, 44100, 900, 1100);
  EXPECT_NEAR(test_support::Cents(hz, 1000), 0.0, 1.0);
}

TEST(DeviceFormat, KeepsSamplesFiniteAndInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const sound::Sound sound{.samples = {0.5f, 2.0f, -3.0f, std::nanf(""), inf, -inf}, .rate = 44100};
  EXPECT_EQ(sound::ToDeviceFormat(sound, 44100),
            (sound::Clip{0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(DeviceFormat, RefusesASoundThatLeavesNothing) {
  EXPECT_THROW(sound::ToDeviceFormat({.samples = {}, .rate = 44100}, 44100), sound::SoundError);
}

}  // namespace
