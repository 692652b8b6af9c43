// Writes the fuzzer's seed corpus: small sound files, valid and broken, in one folder.

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Shared by the two helpers below. main sets the folder before it calls either, since both join
// bare file names to it.
std::filesystem::path folder;
int written = 0;

// A format that libsndfile cannot open for writing is reported and skipped, so the rest of the
// corpus is still made and the count leaves it out.
void Write(const std::string &name, int format, int channels, int rate, int frames) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = rate;
  const std::filesystem::path path = folder / name;
  SNDFILE *file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), sf_strerror(nullptr));
    return;
  }
  // One run of a sine at half of full scale, stored interleaved: with 2 channels, frame 0 takes
  // points 0 and 1, frame 1 takes points 2 and 3.
  std::vector<float> samples(std::size_t(frames) * channels);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.05f * float(i));
  // The writef call counts frames, not single samples, so the channel count must not be multiplied
  // in here.
  sf_writef_float(file, samples.data(), frames);
  sf_close(file);
  ++written;
}

// A copy of `source` changed by `edit`, for the broken variants.
void Variant(const std::string &source, const std::string &name, void (*edit)(std::string &bytes)) {
  std::ifstream in(folder / source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A source that was not written reads as empty and stops here. The floor of 64 bytes also keeps
  // the edits in main within the string: they touch bytes up to 43 and cut off at most 40.
  if (bytes.size() < 64) return;
  edit(bytes);
  std::ofstream(folder / name, std::ios::binary) << bytes;
  ++written;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  std::filesystem::create_directories(folder);
  const int wav = SF_FORMAT_WAV, wavex = SF_FORMAT_WAVEX;
  Write("pcm_u8.wav", wav | SF_FORMAT_PCM_U8, 1, 8000, 64);
  Write("pcm16.wav", wav | SF_FORMAT_PCM_16, 1, 44100, 64);
  Write("pcm24.wav", wav | SF_FORMAT_PCM_24, 2, 48000, 64);
  Write("pcm32.wav", wav | SF_FORMAT_PCM_32, 1, 96000, 64);
  Write("float.wav", wav | SF_FORMAT_FLOAT, 2, 22050, 64);
  Write("double.wav", wav | SF_FORMAT_DOUBLE, 1, 11025, 32);
  Write("surround.wav", wavex | SF_FORMAT_PCM_16, 6, 48000, 32);
  Write("extensible.wav", wavex | SF_FORMAT_FLOAT, 2, 44100, 32);
  Write("odd_rate.wav", wav | SF_FORMAT_PCM_16, 1, 7919, 64);
  Write("ulaw.wav", wav | SF_FORMAT_ULAW, 1, 8000, 64);
  Write("adpcm.wav", wav | SF_FORMAT_IMA_ADPCM, 1, 8000, 512);
  Write("aiff.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, 64);
  Write("au.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 1, 44100, 64);
  Write("flac.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, 256);
  Write("vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, 2048);
  // The variants read files back from the folder, so they must come after the Write calls that
  // make their sources.
  Variant("pcm16.wav", "truncated_data.wav", [](std::string &b) { b.resize(b.size() - 40); });
  // In a canonical WAV header the fmt chunk's body fills bytes 20 to 35, so a cut at 30 falls
  // inside it.
  Variant("pcm16.wav", "truncated_fmt.wav", [](std::string &b) { b.resize(30); });
  // With a 16-byte fmt chunk the data size sits at byte 40, little-endian: these bytes claim
  // 0x7FFFFFF0, nearly 2 GiB.
  Variant("pcm16.wav", "absurd_data_size.wav",
          [](std::string &b) { b.replace(40, 4, "\xF0\xFF\xFF\x7F"); });
  Variant("pcm16.wav", "absurd_riff_size.wav",
          [](std::string &b) { b.replace(4, 4, "\xFF\xFF\xFF\xFF"); });
  // The zeros need a counted string: a literal of NULs passed as a C string would have length 0,
  // and replace would delete the bytes and shift the rest.
  Variant("pcm16.wav", "zero_channels.wav",
          [](std::string &b) { b.replace(22, 2, std::string(2, '\0')); });
  Variant("pcm16.wav", "zero_rate.wav",
          [](std::string &b) { b.replace(24, 4, std::string(4, '\0')); });
  Variant("flac.flac", "truncated.flac", [](std::string &b) { b.resize(b.size() / 2); });
  std::ofstream(folder / "text.wav") << "not a sound at all\n";
  // Opening the stream is enough to create the file with no bytes in it.
  std::ofstream(folder / "empty.wav");
  written += 2;
  std::printf("%d files in %s\n", written, folder.c_str());
  return 0;
}
