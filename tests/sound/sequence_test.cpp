// The playback sequences through the real sound output, heard through SDL's disk driver.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/sound/device_format.h"
#include "platform/sound/named_sound.h"
#include "tests/sound/disk_capture.h"
#include "tuning/playback.h"
#include "tuning/string_table.h"

namespace {

using namespace std::chrono_literals;
using test_support::Concatenate;
using test_support::FirstMismatch;

bool Sounding(float sample) {
  return sample != 0.0f;
}

std::vector<float> TrimTrailingSilence(std::vector<float> samples) {
  samples.erase(std::find_if(samples.rbegin(), samples.rend(), Sounding).base(), samples.end());
  return samples;
}

// Short stand-ins for the six notes, each of its own pitch, and a short silence.
class SequenceTest : public testing::Test {
 protected:
  SequenceTest() : in_folder_(folder_.path()) {
    for (const tuning::GuitarString &string : tuning::kStrings) {
      test_support::WriteSound(string.sound_file,
                               test_support::Tone(200.0 + 50 * string.position, 0.08));
      notes_.push_back(test_support::ReadSound(string.sound_file));
    }
    test_support::WriteSound(tuning::kSilenceFile, std::vector<float>(2205, 0.0f));
    silence_ = test_support::ReadSound(tuning::kSilenceFile);
    sound::UseSoundService(&service_);
  }
  ~SequenceTest() override { sound::UseSoundService(nullptr); }

  test_support::TempDir folder_;
  test_support::ScopedWorkingDirectory in_folder_;
  DiskCapture capture_;
  sound::NamedSoundService service_{capture_.player()};
  std::vector<std::vector<float>> notes_;
  std::vector<float> silence_;
};

TEST_F(SequenceTest, RepeatedArpeggioLastsExactlyItsTwentyEightSounds) {
  tuning::PlayArpeggioSequence(true);
  std::vector<std::vector<float>> pieces;
  for (int group = 0; group < 4; ++group) {
    pieces.insert(pieces.end(), notes_.begin(), notes_.end());
    pieces.push_back(silence_);
  }
  const std::vector<float> expected = Concatenate(pieces);
  EXPECT_EQ(FirstMismatch(test_support::AlignedSegment(capture_.Finish(), expected), expected), -1);
}

TEST_F(SequenceTest, RepeatedNoteIsNoteAndSilenceFourTimes) {
  tuning::PlayStringSequence(2, true);
  const std::vector<float> expected = Concatenate(
      {notes_[1], silence_, notes_[1], silence_, notes_[1], silence_, notes_[1], silence_});
  EXPECT_EQ(FirstMismatch(test_support::AlignedSegment(capture_.Finish(), expected), expected), -1);
}

// At another concert pitch each note is resampled, and the sequence still joins its sounds
// without a gap, the silence at its own length.
TEST_F(SequenceTest, RepeatedNoteAtAnotherConcertPitchKeepsItsSilencesExact) {
  constexpr double kConcertA = 442.0;
  tuning::PlayStringSequence(2, true, kConcertA);
  const sound::Clip note = sound::ToDeviceFormat(
      {.samples = notes_[1], .rate = test_support::kRate}, sound::Player::kRate, kConcertA / 440);
  ASSERT_NE(note.size(), notes_[1].size());
  const std::vector<float> expected =
      Concatenate({note, silence_, note, silence_, note, silence_, note, silence_});
  EXPECT_EQ(FirstMismatch(test_support::AlignedSegment(capture_.Finish(), expected), expected), -1);
}

TEST_F(SequenceTest, ALaterSingleNoteStopsTheOneStillSounding) {
  // Long enough to be still sounding when the device takes the second request.
  test_support::WriteSound(tuning::kStrings[0].sound_file, test_support::Tone(250, 1.0));
  const std::vector<float> e1 = test_support::ReadSound(tuning::kStrings[0].sound_file);
  tuning::PlayStringSequence(1, false);
  capture_.WaitForFrames(capture_.Frames() + sound::Player::kBufferFrames);
  tuning::PlayStringSequence(6, false);
  const std::vector<float> output = TrimTrailingSilence(capture_.Finish());
  const std::vector<float> e3 = TrimTrailingSilence(notes_[5]);

  // E1 from its start to the cut, its fade, then E3 whole and nothing after it.
  const std::vector<float> heard_e1 = test_support::AlignedSegment(output, e1);
  const std::ptrdiff_t cut = FirstMismatch(heard_e1, e1) - 1;
  ASSERT_GT(cut, 0);
  const std::ptrdiff_t e1_start =
      (std::find_if(output.begin(), output.end(), Sounding) - output.begin()) -
      (std::find_if(e1.begin(), e1.end(), Sounding) - e1.begin());
  const int fade = sound::Player::kRate * sound::Player::kFadeMilliseconds / 1000;
  const std::ptrdiff_t e3_start = e1_start + cut + fade;
  ASSERT_EQ(std::ptrdiff_t(output.size()), e3_start + std::ptrdiff_t(e3.size()));
  EXPECT_EQ(FirstMismatch({output.begin() + e3_start, output.end()}, e3), -1);
}

}  // namespace
