#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "tests/support/audio_files.h"
#include "tests/support/pitch.h"

namespace {

const std::filesystem::path kFolder = TIVAREL_SOUNDS_DIR;
constexpr int kRate = 44100;

struct Note {
  const char *name;
  const char *file;
  double hz;  // equal temperament, A = 440 Hz
};

void PrintTo(const Note &note, std::ostream *out) {
  *out << note.name << " (" << note.file << ", " << note.hz << " Hz)";
}

const Note kNotes[] = {
    {"E1", "1_MI1.wav", 82.4069},   {"A1", "2_LA1.wav", 110.0000}, {"D2", "3_RE2.wav", 146.8324},
    {"G2", "4_SOL2.wav", 195.9977}, {"B2", "5_SI2.wav", 246.9417}, {"E3", "6_MI3.wav", 329.6276},
};

double Decibels(double level) {
  return 20 * std::log10(level);
}

double Rms(const std::vector<float> &samples) {
  double sum = 0;
  for (float x : samples) sum += double(x) * x;
  return std::sqrt(sum / samples.size());
}

std::vector<float> Slice(const std::vector<float> &samples, double from_s, double to_s) {
  return {samples.begin() + std::ptrdiff_t(from_s * kRate),
          samples.begin() + std::ptrdiff_t(to_s * kRate)};
}

// Level in dB of the partial at `hz` over a quarter second centred on `at_s`.
double PartialLevel(const std::vector<float> &samples, double hz, double at_s) {
  return Decibels(
      test_support::SpectrumMagnitude(Slice(samples, at_s - 0.125, at_s + 0.125), kRate, hz));
}

// What a laptop speaker lets through: a 2nd-order Butterworth high-pass at 250 Hz.
std::vector<float> SmallSpeaker(const std::vector<float> &samples) {
  const double w = 2 * std::numbers::pi * 250.0 / kRate;
  const double alpha = std::sin(w) / (2 * std::numbers::sqrt2 / 2);
  const double a0 = 1 + alpha;
  const double b0 = (1 + std::cos(w)) / 2 / a0, b1 = -(1 + std::cos(w)) / a0, b2 = b0;
  const double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
  std::vector<float> out(samples.size());
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double y = b0 * samples[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = samples[i], y2 = y1, y1 = y;
    out[i] = float(y);
  }
  return out;
}

SF_INFO InfoOf(const std::filesystem::path &path) {
  SF_INFO info{};
  SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
  if (file != nullptr) sf_close(file);
  return info;
}

class ReferenceNote : public testing::TestWithParam<Note> {
 protected:
  const Note &note = GetParam();
  const std::vector<float> samples = test_support::ReadSound(kFolder / note.file);
};

TEST_P(ReferenceNote, SoundsItsStringsPitchWithinATenthOfACent) {
  // Search a semitone either side: a note a semitone off would peak at the edge and fail.
  const double hz = test_support::EstimateFrequency(samples, kRate, note.hz * std::exp2(-1 / 12.0),
                                                    note.hz * std::exp2(1 / 12.0));
  EXPECT_NEAR(test_support::Cents(hz, note.hz), 0.0, 0.1);
  // The fundamental is really there, and no lower partial stands beneath it.
  const double fundamental = test_support::SpectrumMagnitude(samples, kRate, hz);
  EXPECT_LT(test_support::SpectrumMagnitude(samples, kRate, hz / 2), fundamental / 100);
}

// Partials off their exact multiples would beat against each other, not against the string.
TEST_P(ReferenceNote, HasHarmonicsAtExactMultiples) {
  const std::vector<float> second = Slice(samples, 0.2, 1.2);
  for (int k = 2; k <= 4; ++k) {
    const double expected = k * note.hz;
    const double hz = test_support::EstimateFrequency(
        second, kRate, expected * std::exp2(-5 / 1200.0), expected * std::exp2(5 / 1200.0));
    EXPECT_NEAR(test_support::Cents(hz, expected), 0.0, 0.1) << "partial " << k;
  }
}

// Beats show only on partials that last: the fundamental and several upper partials still sound
// strongly two seconds in.
TEST_P(ReferenceNote, SustainsItsPartials) {
  const double start = PartialLevel(samples, note.hz, 0.2);
  const double decay = (start - PartialLevel(samples, note.hz, 2.0)) / 1.8;
  EXPECT_LE(decay, 3.0) << "dB/s of the fundamental";
  EXPECT_GT(decay, 0.3) << "dB/s of the fundamental: a plucked string dies away";
  int lasting = 0;
  for (int k = 2; k <= 10 && k * note.hz < 5000; ++k) {
    const double level = PartialLevel(samples, k * note.hz, 2.0) - start;
    if (level >= -20.0) ++lasting;
    RecordProperty("partial_" + std::to_string(k) + "_at_2s_dB", std::to_string(level));
  }
  EXPECT_GE(lasting, 4) << "partials within 20 dB at 2 s";
}

TEST_P(ReferenceNote, IsPluckedAndEndsOnSilenceWithoutClicks) {
  const double seconds = double(samples.size()) / kRate;
  EXPECT_GE(seconds, 3.0);
  EXPECT_LE(seconds, 4.0);
  EXPECT_EQ(samples.front(), 0.0f);
  EXPECT_EQ(samples.back(), 0.0f);
  float peak = 0;
  for (float x : samples) peak = std::max(peak, std::abs(x));
  EXPECT_LE(Decibels(peak), -1.0);
  EXPECT_GT(Decibels(peak), -12.0);
  // A short attack: the loudest moment comes in the first few milliseconds, then it dies away.
  const std::vector<float> attack = Slice(samples, 0, 0.02);
  const float attack_peak = std::abs(*std::max_element(
      attack.begin(), attack.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
  EXPECT_GT(attack_peak, peak * 0.7f);
  EXPECT_GT(Rms(Slice(samples, 0, 0.1)), Rms(Slice(samples, 1.0, 1.1)));
  EXPECT_GT(Rms(Slice(samples, 1.0, 1.1)), Rms(Slice(samples, 2.5, 2.6)));
  // A click is a jump far beyond what the note's own slope allows at its peak level.
  EXPECT_LT(test_support::LargestStep(samples), peak * 2 * M_PI * note.hz * 8 / 44100);
}

INSTANTIATE_TEST_SUITE_P(Strings, ReferenceNote, testing::ValuesIn(kNotes),
                         [](const testing::TestParamInfo<Note> &info) {
                           return std::string(info.param.name);
                         });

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

// On a laptop's speaker the low strings must not fade into nothing beside the high ones.
TEST(ReferenceNotes, SoundAlikeLoudThroughASmallSpeaker) {
  std::vector<double> loudness;
  for (const Note &note : kNotes) {
    const std::vector<float> samples = test_support::ReadSound(kFolder / note.file);
    loudness.push_back(Decibels(Rms(SmallSpeaker(Slice(samples, 0, 2.0)))));
    RecordProperty(std::string(note.name) + "_small_speaker_dBFS", std::to_string(loudness.back()));
  }
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LE(*loudest - *quietest, 6.0) << "dB between the strings through a 250 Hz high-pass";
}

TEST(ReferenceNotes, SilenceIsOneSecondOfDigitalZero) {
  const std::vector<float> silence = test_support::ReadSound(kFolder / "MUTE.wav");
  EXPECT_EQ(silence.size(), 44100u);
  EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float x) { return x == 0.0f; }));
}

}  // namespace
