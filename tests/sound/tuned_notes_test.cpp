// Every string of every tuning, played from its own standard-tuning file and heard through SDL's
// disk driver, at two concert pitches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sound/named_sound.h"
#include "tests/sound/disk_capture.h"
#include "tests/support/pitch.h"
#include "tests/tuning/expected_tunings.h"
#include "tuning/playback.h"
#include "tuning/tunings.h"

namespace {

constexpr double kNoteSeconds = 0.3;
constexpr double kMostCents = 0.01;

using Row = std::tuple<int, double>;  // a tuning, a concert A

class TunedNotes : public testing::TestWithParam<Row> {
 protected:
  TunedNotes() : in_folder_(folder_.path()) {
    // Pure tones at the standard strings' pitches at la = 440, as the reference files are.
    for (int i = 0; i < 6; ++i) {
      test_support::WriteSound(tuning::kStrings[i].sound_file,
                               test_support::Tone(MidiHz(kStandardMidi[i], 440.0), kNoteSeconds));
    }
    test_support::WriteSound(tuning::kSilenceFile, std::vector<float>(441, 0.0f));
    sound::UseSoundService(&service_);
  }
  ~TunedNotes() override { sound::UseSoundService(nullptr); }

  test_support::TempDir folder_;
  test_support::ScopedWorkingDirectory in_folder_;
  DiskCapture capture_;
  sound::NamedSoundService service_{capture_.player()};
};

// The arpeggio plays the six notes back to back, each as many times shorter as it is higher: each
// is measured in the middle of its stretch.
TEST_P(TunedNotes, EachStringSoundsItsNoteWithinAHundredthOfACent) {
  const auto &[index, concert_a] = GetParam();
  const ExpectedTuning &expected = kExpectedTunings[index];
  tuning::PlayArpeggioSequence(false, concert_a, tuning::kTunings[index]);
  const std::vector<float> output = capture_.Finish();
  const auto first = std::find_if(output.begin(), output.end(), [](float s) { return s != 0; });
  ASSERT_NE(first, output.end()) << "nothing was heard";
  double start = double(first - output.begin());
  for (int i = 0; i < 6; ++i) {
    const double hz = MidiHz(expected.midi[i], concert_a);
    const double length = kNoteSeconds * sound::Player::kRate * MidiHz(kStandardMidi[i], 440) / hz;
    ASSERT_LE(start + length, double(output.size())) << expected.letters[i] << " was cut short";
    const std::vector<float> middle(output.begin() + std::ptrdiff_t(start + 0.15 * length),
                                    output.begin() + std::ptrdiff_t(start + 0.85 * length));
    const double heard =
        test_support::EstimateFrequency(middle, sound::Player::kRate, hz * 0.97, hz * 1.03);
    EXPECT_NEAR(test_support::Cents(heard, hz), 0.0, kMostCents)
        << expected.letters[i] << " heard at " << heard << " Hz";
    start += length;
  }
}

INSTANTIATE_TEST_SUITE_P(TuningsAtTwoConcertPitches, TunedNotes,
                         testing::Combine(testing::Range(0, int(std::size(kExpectedTunings))),
                                          testing::Values(415.0, 442.0)),
                         [](const testing::TestParamInfo<Row> &info) {
                           return std::string(kExpectedTunings[std::get<0>(info.param)].name) +
                                  "_La" + std::to_string(int(std::get<1>(info.param)));
                         });

}  // namespace
