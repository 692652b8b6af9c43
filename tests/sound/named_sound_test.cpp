#include "platform/sound/named_sound.h"

#include <gtest/gtest.h>

#include "platform/sound/default_sound.h"
#include "platform/sound/device_format.h"
#include "tests/sound/bad_files.h"
#include "tests/sound/disk_capture.h"

namespace {

using test_support::Concatenate;
using test_support::FirstMismatch;
using test_support::TempDir;

TEST(NamedSound, ABadFilePlaysTheDefaultSoundAndTheNextRequestPlaysNormally) {
  TempDir folder;
  const test_support::ScopedWorkingDirectory in_folder(folder.path());
  const std::vector<float> good = test_support::Tone(440, 0.05);
  test_support::WriteSound("good.wav", good);
  const std::vector<float> good_read = test_support::ReadSound("good.wav");

  DiskCapture capture;
  const sound::Clip fallback =
      sound::ToDeviceFormat(sound::DefaultSound(), sound::Player::kRate);
  std::vector<std::vector<float>> expected;
  for (const BadFile &bad : BadFiles()) {
    SCOPED_TRACE(bad.name);
    bad.make(bad.name);
    EXPECT_FALSE(sound::PlayNamedSound(capture.player(), bad.name, sound::PlayMode::Sync));
    EXPECT_TRUE(sound::PlayNamedSound(capture.player(), "good.wav", sound::PlayMode::Sync));
    expected.push_back(fallback);
    expected.push_back(good_read);
  }
  const std::vector<float> all = Concatenate(expected);
  EXPECT_EQ(FirstMismatch(test_support::AlignedSegment(capture.Finish(), all), all), -1);
}

TEST(NamedSound, WithoutADeviceEveryCallReturnsFalse) {
  ScopedAudioDriver none("no-such-driver");
  sound::Player player;
  EXPECT_FALSE(sound::PlayNamedSound(player, "1_MI1.wav", sound::PlayMode::Async));
  EXPECT_FALSE(sound::PlayNamedSound(player, "1_MI1.wav", sound::PlayMode::Sync));
}

}  // namespace
