#include "platform/sound/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/sound/disk_capture.h"
#include "tests/support/audio_files.h"
#include "tests/support/wait.h"

namespace {

using namespace std::chrono_literals;
using test_support::AlignedSegment;
using test_support::Concatenate;
using test_support::FirstMismatch;
using test_support::Tone;

// Passing a named vector copies it, so the test keeps its own samples to compare with; a temporary
// is moved in.
std::shared_ptr<const sound::Clip> Share(std::vector<float> samples) {
  return std::make_shared<const sound::Clip>(std::move(samples));
}

TEST(Player, SynchronousSoundsFollowEachOtherWithoutAGap) {
  // The pieces have uneven lengths: at 44100 Hz the silence is 50 ms and 0.013 s truncates to 573
  // frames. The silent piece must keep its exact length too, or the tones after it shift.
  const std::vector<std::vector<float>> pieces{Tone(330, 0.1), Tone(440, 0.05),
                                               std::vector<float>(2205, 0.0f), Tone(550, 0.013),
                                               Tone(660, 0.1)};
  DiskCapture capture;
  for (const auto &piece : pieces) capture.player().Play(Share(piece), sound::PlayMode::Sync);
  const std::vector<float> expected = Concatenate(pieces);
  EXPECT_EQ(FirstMismatch(AlignedSegment(capture.Finish(), expected), expected), -1);
}

TEST(Player, ANewRequestFadesTheOldSoundOutAndItNeverResumes) {
  const std::vector<float> first = Tone(440, 1.0);
  const std::vector<float> second = Tone(550, 0.2);
  DiskCapture capture;
  capture.player().Play(Share(first), sound::PlayMode::Async);
  // Counted from the frames already captured, so silence written before the request does not
  // shorten the wait. The first sound lasts 1 s, which leaves plenty of it to cut.
  capture.WaitForFrames(capture.Frames() + 8820);  // 0.2 s
  capture.player().Play(Share(second), sound::PlayMode::Sync);
  // Multiplying before dividing keeps the integer result exact: 10 ms at 44100 Hz would give 441
  // frames, where dividing first would give 440.
  const int fade = sound::Player::kRate * sound::Player::kFadeMilliseconds / 1000;
  const std::vector<float> output = capture.Finish();

  // The output is the first sound up to the cut, its fade, then the whole second sound, then
  // silence. The first faded sample still has full gain, so the cut is one before the mismatch.
  const std::vector<float> played = AlignedSegment(output, first);
  const std::ptrdiff_t cut = FirstMismatch(played, first) - 1;
  // A sound that was not cut matches throughout: FirstMismatch gives -1, cut becomes -2 and the
  // test stops here, before cut is used as an index.
  ASSERT_GT(cut, 0);
  ASSERT_LT(cut + fade, std::ptrdiff_t(first.size()));
  std::vector<float> expected(first.begin(), first.begin() + cut);
  // The gain falls in a straight line from 1 to 1/fade. With a fade of 4 frames it would be 1,
  // 0.75, 0.5, 0.25, and the second sound starts on the next frame, not mixed into the fade.
  for (int i = 0; i < fade; ++i) expected.push_back(first[cut + i] * float(fade - i) / float(fade));
  expected.insert(expected.end(), second.begin(), second.end());
  // AlignedSegment returns no more frames than expected holds, so this silent tail is what lets
  // the test hear the first sound if it came back after the second.
  expected.resize(expected.size() + sound::Player::kBufferFrames, 0.0f);
  const std::vector<float> heard = AlignedSegment(output, expected);
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_NEAR(heard[i], expected[i], 1e-6f) << "at frame " << i << ", cut at " << cut;
  }
  EXPECT_LT(test_support::LargestStep(output), 0.045f) << "the cut clicks";
}

TEST(Player, AsynchronousReturnsAtOnceAndSynchronousWaitsForTheEnd) {
  ScopedAudioDriver dummy("dummy");
  sound::Player player;
  ASSERT_TRUE(player.Open());
  auto start = std::chrono::steady_clock::now();
  player.Play(Share(Tone(440, 3.0)), sound::PlayMode::Async);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);

  start = std::chrono::steady_clock::now();
  // The 3 s sound is still playing here. Waiting for it to finish first would break the 2 s limit
  // below.
  player.Play(Share(Tone(440, 1.0)), sound::PlayMode::Sync);
  const auto waited = std::chrono::steady_clock::now() - start;
  // A synchronous call may return a little before the sound ends, so two leads are allowed for. A
  // lead of 50 ms would make the lower limit 900 ms.
  EXPECT_GT(waited, 1000ms - 2 * std::chrono::milliseconds(sound::Player::kLeadMilliseconds));
  EXPECT_LT(waited, 2000ms);
}

TEST(Player, ClosesTheDeviceWhenSilentAndOpensItAgainForTheNextSound) {
  ScopedAudioDriver dummy("dummy");
  sound::Player player;
  player.Play(Share(Tone(440, 0.05)), sound::PlayMode::Async);
  EXPECT_TRUE(player.IsOpen());
  test_support::WaitUntil([&] { return !player.IsOpen(); }, 10s, 10ms);
  ASSERT_FALSE(player.IsOpen()) << "the device never closed";
  const auto start = std::chrono::steady_clock::now();
  player.Play(Share(Tone(440, 1.0)), sound::PlayMode::Sync);
  EXPECT_GT(std::chrono::steady_clock::now() - start, 500ms) << "the sound did not play";
  EXPECT_TRUE(player.IsOpen());
}

// The output lines up with `expected` up to a cut, then fades out over the fade's length, and
// stays silent to the end.
void CheckStoppedWithAFade(const std::vector<float> &output, const std::vector<float> &expected) {
  const int fade = sound::Player::kRate * sound::Player::kFadeMilliseconds / 1000;
  const std::vector<float> played = AlignedSegment(output, expected);
  // The first faded sample still has full gain: the cut is one before the mismatch.
  const std::ptrdiff_t cut = FirstMismatch(played, expected) - 1;
  EXPECT_GT(cut, 0);
  EXPECT_LT(cut + fade, std::ptrdiff_t(expected.size())) << "the sound was not stopped";
  EXPECT_GT(std::ptrdiff_t(played.size()), cut + fade) << "the fade never reached the device";
  // The checks above do not end the function, so this return guards the indexing below. played is
  // at most as long as expected, so the one size test covers both vectors.
  if (cut <= 0 || std::ptrdiff_t(played.size()) <= cut + fade) return;
  for (int i = 0; i < fade; ++i) {
    EXPECT_NEAR(played[cut + i], expected[cut + i] * float(fade - i) / float(fade), 1e-6f);
  }
  const auto sound_after = std::find_if(played.begin() + cut + fade, played.end(),
                                        [](float sample) { return sample != 0.0f; });
  EXPECT_EQ(sound_after, played.end())
      << "sound after the fade, at frame " << sound_after - played.begin();
  EXPECT_LT(test_support::LargestStep(output), 0.045f) << "the stop clicks";
}

// Quitting while a note sounds fades it out as a cut does, and the device plays the fade before
// it closes.
TEST(Player, ClosingFadesOutTheSoundStillPlaying) {
  const std::vector<float> note = Tone(440, 2.0);
  DiskCapture capture;
  capture.player().Play(Share(note), sound::PlayMode::Async);
  capture.WaitForFrames(capture.Frames() + 8820);  // 0.2 s
  // Stop() is not called: ending the capture with most of the note unplayed must produce the fade.
  CheckStoppedWithAFade(capture.Finish(), note);
}

TEST(Player, StopDuringASynchronousWaitFadesOutAndReleasesTheCaller) {
  const std::vector<float> note = Tone(440, 1.0);
  DiskCapture capture;
  sound::Player &player = capture.player();
  int waits = 0;
  std::size_t first_wait = 0;
  // The hook does the sleeping for the player. Its first call records a starting frame count, and
  // the stop comes once more than a quarter of kRate has been captured since then, well inside the
  // 1 s note.
  player.SetWaitHook([&](std::chrono::milliseconds longest) {
    std::this_thread::sleep_for(longest);
    if (waits++ == 0) first_wait = capture.Frames();
    // A quarter of a second into the wait, the program closes.
    if (capture.Frames() - first_wait > sound::Player::kRate / 4) player.Stop();
  });
  player.Play(Share(note), sound::PlayMode::Sync);
  EXPECT_GT(waits, 1) << "the wait hook did not run while the sound played";
  CheckStoppedWithAFade(capture.Finish(), note);
}

TEST(Player, StopDropsWhatIsQueuedBehindTheSoundPlaying) {
  const std::vector<float> first = Tone(440, 0.3);
  const std::vector<float> second = Tone(550, 0.3);
  DiskCapture capture;
  capture.player().Play(Share(first), sound::PlayMode::Sync);  // returns while its end still plays
  capture.player().Play(Share(second), sound::PlayMode::Async);  // queued behind that end
  capture.player().Stop();
  // The cut may fall in the end of the first sound or in the second, so both are given as the
  // expected samples. Their full length also leaves room to hear the second one if it was not
  // dropped.
  CheckStoppedWithAFade(capture.Finish(), Concatenate({first, second}));
}

TEST(Player, WithoutADeviceNothingOpens) {
  ScopedAudioDriver none("no-such-driver");
  sound::Player player;
  EXPECT_FALSE(player.Open());
}

// Requests come from one thread: debug builds stop at a request from another.
TEST(PlayerDeathTest, ARequestFromASecondThreadStopsADebugBuild) {
  sound::Player player;
  player.Stop();
  EXPECT_DEBUG_DEATH(std::thread([&] { player.Stop(); }).join(), "");
}

}  // namespace
