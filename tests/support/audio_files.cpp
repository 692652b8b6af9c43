/*
 * Makes, stores, reads and compares sound samples for the tests, and provides scratch folders that
 * clean up after themselves. Samples are plain float vectors, interleaved when a file has several
 * channels. A typical check writes a Tone, reads it back or captures it, trims the capture with
 * AlignedSegment and passes the result to FirstMismatch, where -1 means equal.
 */
#include "tests/support/audio_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <stdexcept>

namespace test_support {

std::vector<float> Tone(double hz, double seconds, float level, int rate) {
  const int frames = int(seconds * rate);
  // The edges last 2 ms, 88 frames at 44100 Hz. The rate must be at least 500, or edge is zero and
  // the ramp divides by it.
  const int edge = rate / 500;
  std::vector<float> samples(frames);
  for (int n = 0; n < frames; ++n) {
    // The ramp is 0 on the first and last frames, so tones join at zero without a click. At frame
    // 44 of an 88-frame edge it is 0.5, and the cosine gives a gain of 0.5.
    const double ramp = std::min({1.0, double(n) / edge, double(frames - 1 - n) / edge});
    const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * ramp);
    samples[n] = float(level * gain * std::sin(2 * std::numbers::pi * hz * n / rate));
  }
  return samples;
}

void WriteSound(const std::filesystem::path &path, const std::vector<float> &samples, int rate,
                int format, int channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
  // This call counts single samples, not frames, so the vector's size must be a multiple of
  // channels.
  sf_write_float(file, samples.data(), sf_count_t(samples.size()));
  sf_close(file);
}

std::vector<float> ReadSound(const std::filesystem::path &path, int *rate) {
  SF_INFO info{};
  SNDFILE *file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
  std::vector<float> samples(std::size_t(info.frames) * info.channels);
  // Shrinks the vector to what was really read, in case the file holds less than its header says.
  samples.resize(std::size_t(sf_read_float(file, samples.data(), sf_count_t(samples.size()))));
  sf_close(file);
  if (rate != nullptr) *rate = info.samplerate;
  return samples;
}

std::vector<float> ReadRawFloats(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Leftover bytes that do not fill a float are dropped: 10 bytes give 2 samples. A file that
  // cannot be opened gives an empty vector.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float),
              reinterpret_cast<char *>(samples.data()));
  return samples;
}

std::vector<Region> SoundingRegions(const std::vector<float> &samples, std::size_t gap,
                                    std::size_t from) {
  std::vector<Region> regions;
  for (std::size_t i = from; i < samples.size(); ++i) {
    if (samples[i] == 0.0f) continue;
    // end is one past the last sounding sample, so this difference is the number of zeros between.
    // With a gap of 3, sounds at 10 and 13 share the region {10, 14}, while sounds at 10 and 14
    // make two.
    if (regions.empty() || i - regions.back().end >= gap) {
      regions.push_back({i, i + 1});
    } else {
      regions.back().end = i + 1;
    }
  }
  return regions;
}

std::vector<float> Concatenate(const std::vector<std::vector<float>> &pieces) {
  std::vector<float> all;
  for (const auto &piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

std::vector<float> AlignedSegment(const std::vector<float> &capture,
                                  const std::vector<float> &expected) {
  const auto sounding = [](float x) { return x != 0.0f; };
  const auto capture_start = std::find_if(capture.begin(), capture.end(), sounding);
  const auto expected_start = std::find_if(expected.begin(), expected.end(), sounding);
  if (capture_start == capture.end() || expected_start == expected.end()) return {};
  const std::ptrdiff_t lead = expected_start - expected.begin();
  // If the capture first sounds at frame 1000 and expected at frame 1, the segment begins at 999.
  // It can come out shorter than expected when the capture ends early.
  const std::ptrdiff_t begin =
      std::max<std::ptrdiff_t>(0, (capture_start - capture.begin()) - lead);
  const std::ptrdiff_t end = std::min<std::ptrdiff_t>(std::ptrdiff_t(capture.size()),
                                                      begin + std::ptrdiff_t(expected.size()));
  return {capture.begin() + begin, capture.begin() + end};
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tivarel-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's in place, so pattern holds the created folder
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code form does not report a failed removal by throwing, which would end the program
  // from a destructor.
  std::filesystem::remove_all(path_, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path &folder)
    : previous_(std::filesystem::current_path()) {
  // The working directory belongs to the whole process, so relative paths in other threads change
  // with it.
  std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::filesystem::current_path(previous_);
}

}  // namespace test_support

namespace test_support {

std::ptrdiff_t FirstMismatch(const std::vector<float> &actual, const std::vector<float> &expected) {
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  if (a == actual.end() && e == expected.end()) return -1;
  // When one vector is the start of the other, this is the shorter length: 3 samples against 5
  // give 3.
  return a - actual.begin();
}

float LargestStep(const std::vector<float> &samples) {
  float largest = 0.0f;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  }
  return largest;
}

}  // namespace test_support
