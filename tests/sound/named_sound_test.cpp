/*
 * Requests sounds by file name from a scratch working directory, then checks the returned value
 * and either the captured samples or the text on stderr. A file that cannot be played gives false
 * while the default sound is heard in its place, and the request after it must play as usual. With
 * no audio device, even a name that might be good gives false.
 */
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

class NamedSoundBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(NamedSoundBadFile, PlaysTheDefaultSoundAndTheNextRequestPlaysNormally) {
  TempDir folder;
  // Declared after folder, so it is destroyed first: the old working directory is back before the
  // folder is deleted.
  const test_support::ScopedWorkingDirectory in_folder(folder.path());
  test_support::WriteSound("good.wav", test_support::Tone(440, 0.05));
  const std::vector<float> good_read = test_support::ReadSound("good.wav");

  DiskCapture capture;
  const BadFile &bad = GetParam();
  bad.make(bad.name);
  EXPECT_FALSE(sound::PlayNamedSound(capture.player(), bad.name, sound::PlayMode::Sync));
  EXPECT_TRUE(sound::PlayNamedSound(capture.player(), "good.wav", sound::PlayMode::Sync));
  // The good file must follow the default sound directly. A gap or a lost frame between them
  // shifts what comes after and shows as a mismatch.
  const std::vector<float> expected =
      Concatenate({sound::ToDeviceFormat(sound::DefaultSound(), sound::Player::kRate), good_read});
  EXPECT_EQ(FirstMismatch(test_support::AlignedSegment(capture.Finish(), expected), expected), -1);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, NamedSoundBadFile, testing::ValuesIn(BadFiles()),
                         BadFileRowName);

// Once a run for each name: which name, which file, and why, in French.
TEST(NamedSound, SaysOnceWhyTheDefaultSoundStandsIn) {
  TempDir folder;
  const test_support::ScopedWorkingDirectory in_folder(folder.path());
  for (const BadFile &bad : BadFiles()) {
    if (bad.name == std::string("text.wav")) bad.make(bad.name);
  }
  DiskCapture capture;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(sound::PlayNamedSound(capture.player(), "text.wav", sound::PlayMode::Async));
  // The repeated name still returns false but adds no second line to the expected text.
  EXPECT_FALSE(sound::PlayNamedSound(capture.player(), "text.wav", sound::PlayMode::Async));
  EXPECT_FALSE(sound::PlayNamedSound(capture.player(), "absent.wav", sound::PlayMode::Async));
  const std::string said = testing::internal::GetCapturedStderr();
  // The comparison is exact, and current_path() can differ from folder.path() when the temporary
  // directory is reached through a symbolic link.
  const std::string path = (std::filesystem::current_path() / "text.wav").string();
  EXPECT_EQ(said,
            "tivarel : text.wav (" + path +
                ") : format non reconnu (Format not recognised.) ; le son par défaut le remplace\n"
                "tivarel : absent.wav : introuvable ; le son par défaut le remplace\n");
}

TEST(NamedSound, WithoutADeviceEveryCallReturnsFalse) {
  ScopedAudioDriver none("no-such-driver");
  sound::Player player;
  EXPECT_FALSE(sound::PlayNamedSound(player, "1_MI1.wav", sound::PlayMode::Async));
  EXPECT_FALSE(sound::PlayNamedSound(player, "1_MI1.wav", sound::PlayMode::Sync));
}

}  // namespace
