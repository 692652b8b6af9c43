// Writes the six reference notes and the silence as 16-bit mono WAV files into one folder.

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sounds/pluck.h"
#include "sounds/reference_pitch.h"
#include "tuning/string_table.h"

namespace {

bool WriteWav(const std::filesystem::path &path, const std::vector<float> &samples) {
  SF_INFO info{};
  info.samplerate = sounds::kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const sf_count_t written = sf_write_float(file, samples.data(), sf_count_t(samples.size()));
  const bool ok = written == sf_count_t(samples.size()) && sf_close(file) == 0;
  if (!ok) std::fprintf(stderr, "%s: write failed\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  bool ok = true;
  for (const tuning::GuitarString &string : tuning::kStrings) {
    ok &= WriteWav(folder / string.sound_file,
                   sounds::PluckedString(sounds::ReferencePitch(string.position)));
  }
  const std::vector<float> silence(int(sounds::kSilenceSeconds * sounds::kSampleRate), 0.0f);
  ok &= WriteWav(folder / tuning::kSilenceFile, silence);
  return ok ? 0 : 1;
}
