#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tests/support/audio_files.h"
#include "tests/support/pitch.h"

namespace {

const std::filesystem::path kFolder = TIVAREL_SOUNDS_DIR;

struct Note {
  const char *file;
  double hz;  // equal temperament, A = 440 Hz
};

const Note kNotes[] = {
    {"1_MI1.wav", 82.4069},   {"2_LA1.wav", 110.0000}, {"3_RE2.wav", 146.8324},
    {"4_SOL2.wav", 195.9977}, {"5_SI2.wav", 246.9417}, {"6_MI3.wav", 329.6276},
};

double Decibels(double level) {
  return 20 * std::log10(level);
}

double Rms(const std::vector<float> &samples) {
  double sum = 0;
  for (float x : samples) sum += double(x) * x;
  return std::sqrt(sum / samples.size());
}

SF_INFO InfoOf(const std::filesystem::path &path) {
  SF_INFO info{};
  SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
  if (file != nullptr) sf_close(file);
  return info;
}

TEST(ReferenceNotes, AreMonoSixteenBitWavAt44100) {
  for (const char *name : {"1_MI1.wav", "2_LA1.wav", "3_RE2.wav", "4_SOL2.wav", "5_SI2.wav",
                           "6_MI3.wav", "MUTE.wav"}) {
    SCOPED_TRACE(name);
    const SF_INFO info = InfoOf(kFolder / name);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.samplerate, 44100);
  }
}

TEST(ReferenceNotes, SoundTheirStringsPitchWithinATenthOfACent) {
  for (const Note &note : kNotes) {
    SCOPED_TRACE(note.file);
    int rate = 0;
    const std::vector<float> samples = test_support::ReadSound(kFolder / note.file, &rate);
    // Search a semitone either side: a note a semitone off would peak at the edge and fail.
    const double low = note.hz * std::exp2(-1 / 12.0);
    const double high = note.hz * std::exp2(1 / 12.0);
    const double hz = test_support::EstimateFrequency(samples, rate, low, high);
    EXPECT_NEAR(test_support::Cents(hz, note.hz), 0.0, 0.1);
    // The fundamental is really there, and no lower partial stands beneath it.
    const double fundamental = test_support::SpectrumMagnitude(samples, rate, hz);
    EXPECT_LT(test_support::SpectrumMagnitude(samples, rate, hz / 2), fundamental / 100);
  }
}

TEST(ReferenceNotes, AreShapedLikeAPluckedStringWithoutClicks) {
  std::vector<double> loudness;
  for (const Note &note : kNotes) {
    SCOPED_TRACE(note.file);
    const std::vector<float> samples = test_support::ReadSound(kFolder / note.file);
    const double seconds = samples.size() / 44100.0;
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 3.0);
    EXPECT_EQ(samples.front(), 0.0f);
    EXPECT_EQ(samples.back(), 0.0f);
    float peak = 0;
    for (float x : samples) peak = std::max(peak, std::abs(x));
    EXPECT_NEAR(Decibels(peak), -3.0, 0.3);
    // A click is a jump far beyond what the note's own slope allows at its peak level.
    EXPECT_LT(test_support::LargestStep(samples), peak * 2 * M_PI * note.hz * 8 / 44100);
    // It dies away: the last half second is far quieter than the first.
    const std::vector<float> first(samples.begin(), samples.begin() + 22050);
    const std::vector<float> last(samples.end() - 22050, samples.end());
    EXPECT_LT(Rms(last), Rms(first) / 4);
    loudness.push_back(Decibels(Rms(samples)));
  }
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LT(*loudest - *quietest, 3.0) << "the strings differ too much in loudness";
}

TEST(ReferenceNotes, SilenceIsOneSecondOfDigitalZero) {
  const std::vector<float> silence = test_support::ReadSound(kFolder / "MUTE.wav");
  EXPECT_EQ(silence.size(), 44100u);
  EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float x) { return x == 0.0f; }));
}

}  // namespace
