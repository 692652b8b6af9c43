// Writes the six reference notes and the silence as 16-bit mono WAV files into one folder.

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sounds/pluck.h"
#include "tuning/string_table.h"

namespace {

// Closes the file on the error paths of WriteWav; on success the handle is released first, so it
// is closed only once.
struct SndFileCloser {
  void operator()(SNDFILE *file) const { sf_close(file); }
};
using UniqueSndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

bool WriteWav(const std::filesystem::path &path, const std::vector<float> &samples) {
  SF_INFO info{};
  info.samplerate = sounds::kSampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  // A failed open gives no handle, so its error text is asked for with a null one.
  UniqueSndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const sf_count_t written = sf_write_float(file.get(), samples.data(), sf_count_t(samples.size()));
  if (written != sf_count_t(samples.size())) {
    // The message is read while the file is still open, since the closer ends the handle on
    // return.
    std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_strerror(file.get()));
    return false;
  }
  // Closing writes the header's final sizes, so its failure is the file's.
  if (const int error = sf_close(file.release()); error != 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), sf_error_number(error));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // A failed file does not stop the rest: the loop goes on, and the failure shows in the exit
  // code.
  bool ok = true;
  for (const tuning::GuitarString &string : tuning::kStrings) {
    ok &= WriteWav(folder / string.sound_file,
                   sounds::PluckedString(tuning::Frequency(string)));
  }
  // 1.0 s at 44100 samples a second makes 44100 zeros.
  const std::vector<float> silence(int(sounds::kSilenceSeconds * sounds::kSampleRate), 0.0f);
  ok &= WriteWav(folder / tuning::kSilenceFile, silence);
  return ok ? 0 : 1;
}
