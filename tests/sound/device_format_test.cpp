/*
 * Feeds generated tones and hand-written samples to ToDeviceFormat and checks the clip that comes
 * out: its length, its frequency, what folds back into the band and the range of its samples. A
 * ratio above 1 raises the pitch and shortens the clip by the same factor, which the parameterised
 * test checks for each row of its table.
 */
#include "platform/sound/device_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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

// The concert pitch's ratios at either end of the menu and beyond, from both usual file rates.
struct PitchShift {
  const char *name;
  int file_rate;
  double ratio;
};

// GoogleTest finds this by argument-dependent lookup, and shows a failing row by its name instead
// of its raw bytes.
void PrintTo(const PitchShift &shift, std::ostream *out) {
  *out << shift.name;
}

class DeviceFormatPitch : public testing::TestWithParam<PitchShift> {};

TEST_P(DeviceFormatPitch, LandsWithinATenthOfACentAndAsManyTimesShorter) {
  const PitchShift &shift = GetParam();
  const sound::Sound sound{.samples = test_support::Tone(329.6276, 2.0, 0.5f, shift.file_rate),
                           .rate = shift.file_rate};
  const sound::Clip clip = sound::ToDeviceFormat(sound, 44100, shift.ratio);
  // At 415 / 440 the two seconds stretch to 88200 * 440 / 415, about 93513 frames, whatever the
  // file's rate.
  EXPECT_NEAR(double(clip.size()), 2.0 * 44100 / shift.ratio, 2.0);
  const double expected_hz = 329.6276 * shift.ratio;
  const double hz =
      test_support::EstimateFrequency(clip, 44100, expected_hz * 0.95, expected_hz * 1.05);
  EXPECT_NEAR(test_support::Cents(hz, expected_hz), 0.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Ratios, DeviceFormatPitch,
                         testing::Values(PitchShift{"La415From44k", 44100, 415.0 / 440},
                                         PitchShift{"La442From44k", 44100, 442.0 / 440},
                                         PitchShift{"La446From48k", 48000, 446.0 / 440},
                                         PitchShift{"La400From48k", 48000, 400.0 / 440},
                                         PitchShift{"La480From44k", 44100, 480.0 / 440}),
                         [](const auto &info) { return std::string(info.param.name); });

// Raised past the top of the band, a partial must vanish, not fold back down as a false note.
TEST(DeviceFormat, RaisingAPitchFoldsNothingBackIntoTheBand) {
  const sound::Sound sound{.samples = test_support::Tone(21900, 1.0, 0.5f), .rate = 44100};
  const sound::Clip clip = sound::ToDeviceFormat(sound, 44100, 446.0 / 440);
  // The partial rises to about 22198.6 Hz, above half the rate, 22050 Hz, so folding would put it
  // at about 21901.4 Hz.
  const double image_hz = 44100 - 21900 * 446.0 / 440;
  const double level = test_support::SpectrumMagnitude(clip, 44100, image_hz) /
                       test_support::SpectrumMagnitude(sound.samples, 44100, 21900);
  // -60 dB is a thousandth of the tone's own level before the shift.
  EXPECT_LT(20 * std::log10(level), -60.0);
}

TEST(DeviceFormat, KeepsSamplesFiniteAndInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const sound::Sound sound{.samples = {0.5f, 2.0f, -3.0f, std::nanf(""), inf, -inf}, .rate = 44100};
  // With equal rates and no shift the samples compare exactly: finite ones are clamped to 1 either
  // way, while NaN and both infinities become silence, not full scale.
  EXPECT_EQ(sound::ToDeviceFormat(sound, 44100),
            (sound::Clip{0.5f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(DeviceFormat, RefusesASoundThatLeavesNothing) {
  EXPECT_THROW(sound::ToDeviceFormat({.samples = {}, .rate = 44100}, 44100), sound::SoundError);
}

}  // namespace
