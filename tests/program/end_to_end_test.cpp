// The built program under Xvfb, clicked with xdotool, its sound captured by SDL's disk driver
// and measured.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>

#include "tests/support/audio_files.h"
#include "tests/support/desktop_session.h"
#include "tests/support/pitch.h"

namespace {

using namespace std::chrono_literals;

const std::string kProgram = TIVAREL_PROGRAM;
const std::filesystem::path kSounds = TIVAREL_SOUNDS_DIR;
constexpr int kRate = 44100;

using test_support::Region;
using test_support::SoundingRegions;

std::vector<float> Slice(const std::vector<float> &samples, std::size_t begin, std::size_t end) {
  return {samples.begin() + std::ptrdiff_t(begin), samples.begin() + std::ptrdiff_t(end)};
}

// A note file with its leading and trailing silence cut off, as it shows in a capture.
std::vector<float> SoundingPart(const char *file) {
  const std::vector<float> note = test_support::ReadSound(kSounds / file);
  const Region region = SoundingRegions(note, note.size()).front();
  return Slice(note, region.begin, region.end);
}

double Pitch(const std::vector<float> &samples, double expected_hz) {
  return test_support::EstimateFrequency(samples, kRate, expected_hz * 0.94, expected_hz * 1.06);
}

TEST(EndToEnd, ClicksPlayTheRightNotesInOrderAndQuitEndsTheProgram) {
  test_support::TempDir folder;
  const std::filesystem::path capture = folder.path() / "capture.raw";
  // Started from another folder: the notes are found beside the program.
  test_support::DesktopSession session({kProgram}, folder.path(), capture);

  const std::size_t note_length = test_support::ReadSound(kSounds / "2_LA1.wav").size();
  // Each click comes once the sound before it is over, but before the device closes for
  // silence a second later: reopened, it would start a new capture file.
  const auto click_after = [&](std::size_t frames, auto click) {
    ASSERT_TRUE(session.WaitForCapture(session.CapturedFrames() + frames))
        << "the device stopped taking frames";
    click();
  };
  session.ClickStringButton(1);                                                     // E1 alone
  click_after(note_length + kRate * 2 / 5, [&] { session.ClickStringButton(1); });  // E1 again,
  click_after(kRate / 2, [&] { session.ClickStringButton(6); });                    // cut by E3
  click_after(note_length + kRate * 2 / 5, [&] {
    session.Click(8, 56, 113, 25);  // the repeat box
    session.ClickStringButton(2);   // A1: four notes and four silences
  });
  ASSERT_TRUE(session.WaitForCapture(session.CapturedFrames() + 4 * (note_length + kRate)))
      << "the repeated note never ended";

  const auto status = session.Quit();
  ASSERT_TRUE(status) << "Quitter did not end the program";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);

  const std::vector<float> output = test_support::ReadRawFloats(capture);
  const std::vector<Region> regions = SoundingRegions(output, kRate / 4);
  ASSERT_EQ(regions.size(), 6u);
  const std::vector<float> e1 = SoundingPart("1_MI1.wav");
  const std::vector<float> e3 = SoundingPart("6_MI3.wav");
  const std::vector<float> a1 = SoundingPart("2_LA1.wav");

  // E1 whole, at its pitch.
  const std::vector<float> first = Slice(output, regions[0].begin, regions[0].end);
  EXPECT_EQ(test_support::FirstMismatch(first, e1), -1);
  EXPECT_NEAR(test_support::Cents(Pitch(first, 82.4069), 82.4069), 0.0, 0.1);

  // E1 cut about half a second in, then E3 whole.
  const Region cut = regions[1];
  ASSERT_GT(cut.size(), e3.size());
  const std::vector<float> before = Slice(output, cut.begin, cut.end - e3.size());
  EXPECT_NEAR(double(before.size()) / kRate, 0.5, 0.25);
  EXPECT_NEAR(test_support::Cents(Pitch(before, 82.4069), 82.4069), 0.0, 10.0);
  const std::vector<float> after = Slice(output, cut.end - e3.size(), cut.end);
  EXPECT_EQ(test_support::FirstMismatch(after, e3), -1);
  EXPECT_NEAR(test_support::Cents(Pitch(after, 329.6276), 329.6276), 0.0, 0.1);

  // A1 four times, each followed by exactly one second of silence before the next.
  for (std::size_t i = 2; i < 6; ++i) {
    SCOPED_TRACE("A1 number " + std::to_string(i - 1));
    const std::vector<float> note = Slice(output, regions[i].begin, regions[i].end);
    EXPECT_EQ(test_support::FirstMismatch(note, a1), -1);
    EXPECT_NEAR(test_support::Cents(Pitch(note, 110.0), 110.0), 0.0, 0.1);
    if (i > 2) {
      EXPECT_EQ(regions[i].begin - regions[i - 1].begin, note_length + kRate);
    }
  }
}

}  // namespace
