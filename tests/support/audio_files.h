#pragma once

#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

inline constexpr int kRate = 44100;

// A sine tone with 2 ms raised-cosine edges, so that it starts and ends on silence.
std::vector<float> Tone(double hz, double seconds, float level = 0.5f, int rate = kRate);

// Writes mono `samples` (or interleaved, with `channels`) in the given libsndfile format.
void WriteSound(const std::filesystem::path &path, const std::vector<float> &samples,
                int rate = kRate, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, int channels = 1);

// The samples of a mono sound file, as libsndfile reads them.
std::vector<float> ReadSound(const std::filesystem::path &path, int *rate = nullptr);

// Raw 32-bit float samples, as SDL's disk audio driver writes them.
std::vector<float> ReadRawFloats(const std::filesystem::path &path);

std::vector<float> Concatenate(const std::vector<std::vector<float>> &pieces);

// The part of `capture` that lines up with `expected`, aligned on the first sound; empty when
// the capture holds no sound at all.
std::vector<float> AlignedSegment(const std::vector<float> &capture,
                                  const std::vector<float> &expected);

// A stretch of sound, [begin, end) in samples.
struct Region {
  std::size_t begin, end;
  std::size_t size() const { return end - begin; }
};

// Stretches of sound from `from` on, parted by at least `gap` samples of digital silence.
std::vector<Region> SoundingRegions(const std::vector<float> &samples, std::size_t gap,
                                    std::size_t from = 0);

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes `folder` the working directory for the scope.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::filesystem::path &folder);
  ~ScopedWorkingDirectory();

 private:
  std::filesystem::path previous_;
};

}  // namespace test_support

namespace test_support {

// The first index where `actual` and `expected` differ, counting a difference in length;
// -1 when they are the same.
std::ptrdiff_t FirstMismatch(const std::vector<float> &actual, const std::vector<float> &expected);

// The largest step between neighbouring samples: a click shows as a large one.
float LargestStep(const std::vector<float> &samples);

}  // namespace test_support
