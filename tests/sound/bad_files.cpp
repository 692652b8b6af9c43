/*
 * Builds a table of named makers, each putting one kind of unplayable input at a path the caller
 * chooses. A test takes a row from BadFiles(), joins its name to a folder and calls its make
 * function. The WAV rows start from WavHeader, whose claimed length need not match what follows,
 * and Grow then lengthens the file where its real size matters. The last two functions give gtest
 * readable text for a row.
 */
#include "tests/sound/bad_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/sound/decoder.h"

namespace {

// Lowest byte first, as RIFF wants, whatever the host's byte order: 0x7FFFFFF0 goes out as F0 FF
// FF 7F.
void Put32(std::string &out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char(value >> (8 * i)));
}

void Put16(std::string &out, std::uint16_t value) {
  out.push_back(char(value));
  out.push_back(char(value >> 8));
}

// A PCM WAV header whose data chunk claims `data_bytes`, whatever follows it.
std::string WavHeader(std::uint32_t data_bytes, std::uint32_t rate = 44100,
                      std::uint16_t bits = 16) {
  std::string header = "RIFF";
  // RIFF counts what follows its own first 8 bytes: 36 more header bytes, then the data.
  Put32(header, 36 + data_bytes);
  header += "WAVEfmt ";
  Put32(header, 16);
  Put16(header, 1);  // PCM
  Put16(header, 1);  // mono
  Put32(header, rate);
  Put32(header, rate * bits / 8);
  Put16(header, bits / 8);
  Put16(header, bits);
  header += "data";
  Put32(header, data_bytes);
  return header;
}

void Write(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The file must exist already, so Write comes first.
void Grow(const std::filesystem::path &path, std::uintmax_t size) {
  std::filesystem::resize_file(path, size);  // sparse: no disk is used for the zeros
}

}  // namespace

// Two rows would hold up a plain read: opening a pipe waits for a writer, and /dev/zero has no
// end.
const std::vector<BadFile> &BadFiles() {
  static const std::vector<BadFile> files{
      {"missing.wav", [](const std::filesystem::path &) {}},
      {"empty.wav", [](const std::filesystem::path &p) { Write(p, ""); }},
      {"absurd_size.wav", [](const std::filesystem::path &p) { Write(p, WavHeader(0x7FFFFFF0)); }},
      {"cut_header.wav",
       [](const std::filesystem::path &p) { Write(p, WavHeader(0).substr(0, 22)); }},
      {"text.wav", [](const std::filesystem::path &p) { Write(p, "not a sound at all\n"); }},
      {"folder.wav", [](const std::filesystem::path &p) { std::filesystem::create_directory(p); }},
      {"pipe.wav", [](const std::filesystem::path &p) { ::mkfifo(p.c_str(), 0600); }},
      {"zero.wav",
       [](const std::filesystem::path &p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"huge.wav",
       [](const std::filesystem::path &p) {
         Write(p, WavHeader(0x7FFFFFF0));
         Grow(p, sound::kMaxFileBytes + 1);
       }},
      {"eleven_minutes.wav",
       [](const std::filesystem::path &p) {
         constexpr std::uint32_t kRate = 1000;
         // 660 seconds at one byte a frame is 660,000 bytes, so this file is long in time while
         // staying small in size.
         constexpr std::uint32_t kBytes = kRate * 660;  // 8-bit mono
         Write(p, WavHeader(kBytes, kRate, 8));
         Grow(p, 44 + kBytes);
       }},
  };
  return files;
}

void PrintTo(const BadFile &bad, std::ostream *out) {
  *out << bad.name;
}

// Drops the extension because gtest allows no dot in a row's name.
std::string BadFileRowName(const testing::TestParamInfo<BadFile> &row) {
  return std::filesystem::path(row.param.name).stem().string();
}
