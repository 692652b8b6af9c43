/*
 * Runs the decoder on files written into a fresh temporary folder. Each row of BadFiles() must end
 * in a SoundError, and RefusalOf makes one such file by name to compare the error's exact text.
 * The other tests write good sounds and check the mixing, the rate and the count of samples
 * decoded.
 */
#include "platform/sound/decoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sound/bad_files.h"
#include "tests/support/audio_files.h"

namespace {

using test_support::TempDir;

class DecoderBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(DecoderBadFile, IsRefused) {
  TempDir folder;
  const std::filesystem::path path = folder.path() / GetParam().name;
  GetParam().make(path);
  EXPECT_THROW(sound::DecodeSoundFile(path), sound::SoundError);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, DecoderBadFile, testing::ValuesIn(BadFiles()), BadFileRowName);

// Why the decoder refuses the bad file called `name`.
std::string RefusalOf(const std::string &name) {
  TempDir folder;
  const std::filesystem::path path = folder.path() / name;
  // A name that is in no row makes nothing, and the decoder is then given an absent path.
  for (const BadFile &bad : BadFiles()) {
    if (bad.name == name) bad.make(path);
  }
  try {
    sound::DecodeSoundFile(path);
  } catch (const sound::SoundError &error) {
    return error.what();
  }
  // Returned when nothing was thrown, so that the comparison fails with a readable text.
  return "nothing: it decoded";
}

TEST(Decoder, NamesTheLimitAFileIsOver) {
  EXPECT_EQ(RefusalOf("huge.wav"), "plus de 64 Mio");
  EXPECT_EQ(RefusalOf("eleven_minutes.wav"), "plus de 10 minutes");
  EXPECT_EQ(RefusalOf("folder.wav"), "pas un fichier ordinaire");
}

TEST(Decoder, MixesChannelsDownAndKeepsTheRate) {
  TempDir folder;
  const std::filesystem::path path = folder.path() / "stereo.wav";
  test_support::WriteSound(path, {0.5f, 0.25f, -0.5f, 0.0f}, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                           2);
  const sound::Sound sound = sound::DecodeSoundFile(path);
  EXPECT_EQ(sound.rate, 48000);
  // Each frame's two channels are averaged: (0.5 + 0.25) / 2 = 0.375 and (-0.5 + 0) / 2 = -0.25.
  EXPECT_EQ(sound.samples, (std::vector<float>{0.375f, -0.25f}));
}

TEST(Decoder, PlaysWhatATruncatedFileHolds) {
  TempDir folder;
  const std::filesystem::path path = folder.path() / "cut.wav";
  test_support::WriteSound(path, test_support::Tone(440, 0.1));
  const auto full_size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, full_size - 2000);
  // Past the 44 header bytes each sample takes 2, so the 2000 bytes cut off cost 1000 samples,
  // though the header still claims them.
  EXPECT_EQ(sound::DecodeSoundFile(path).samples.size(), (full_size - 44 - 2000) / 2);
}

}  // namespace
