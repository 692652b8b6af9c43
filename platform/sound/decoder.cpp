/*
 * Decodes a sound file to mono float samples at the file's own rate. The open descriptor is
 * checked first, then libsndfile reads the header from it, and frames come in chunks that are
 * averaged to one channel. Refusals throw SoundError through Fail, and the owning types close what
 * was opened.
 */
#include "platform/sound/decoder.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace sound {
namespace {

constexpr sf_count_t kChunkFrames = 4096;
// About 95 seconds at 44100 Hz; a longer sound makes the vector grow as it is read.
constexpr sf_count_t kReserveFrames = 1 << 22;  // what a header may claim is not trusted further

static_assert(kMaxFileBytes % (1u << 20) == 0 && kMaxSeconds % 60 == 0,
              "the messages name the limits in whole MiB and minutes");
const std::string kTooLarge = "plus de " + std::to_string(kMaxFileBytes >> 20) + " Mio";
const std::string kTooLong = "plus de " + std::to_string(kMaxSeconds / 60) + " minutes";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct SndFileCloser {
  void operator()(SNDFILE *file) const { sf_close(file); }
};
using UniqueSndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

// Said to the user, in French, after the sound's name and path.
[[noreturn]] void Fail(const std::string &why) {
  throw SoundError(why);
}

// The system's or the library's own words, after ours.
std::string Because(const std::string &why, const char *their_words) {
  return why + " (" + their_words + ")";
}

// Looks at the descriptor, not the path, so the file measured is the very one decoded even if the
// path changes meanwhile.
void CheckRegularFile(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) Fail(Because("illisible", std::strerror(errno)));
  if (!S_ISREG(status.st_mode)) Fail("pas un fichier ordinaire");
  if (std::uintmax_t(status.st_size) > kMaxFileBytes) Fail(kTooLarge);
}

}  // namespace

Sound DecodeSoundFile(const std::filesystem::path &path) {
  // Non-blocking, so that a pipe or device put in a sound's place cannot hold the caller.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) Fail(Because("illisible", std::strerror(errno)));
  CheckRegularFile(fd.get());

  SF_INFO info{};
  // SF_FALSE leaves the descriptor to `fd`. Being declared later, `file` is destroyed first, so
  // the decoder closes before its descriptor does.
  const UniqueSndFile file(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
  if (!file) Fail(Because("format non reconnu", sf_strerror(nullptr)));
  if (info.channels <= 0) Fail("aucun canal");
  if (info.samplerate <= 0 || info.samplerate > kMaxRate)
    Fail("fr\u00e9quence d'\u00e9chantillonnage non prise en charge");

  const std::int64_t max_frames = std::int64_t(info.samplerate) * kMaxSeconds;
  // SF_COUNT_MAX stands for a length the library does not know. Such a file passes here, and the
  // loop below applies the limit to the frames really decoded: 26,460,000 at 44100 Hz.
  if (info.frames > max_frames && info.frames != SF_COUNT_MAX) Fail(kTooLong);
  Sound sound{.samples = {}, .rate = info.samplerate};
  sound.samples.reserve(std::size_t(std::clamp<sf_count_t>(info.frames, 0, kReserveFrames)));
  std::vector<float> chunk(std::size_t(kChunkFrames) * info.channels);
  for (;;) {
    // A file cut short plays what it holds.
    const sf_count_t frames = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
    if (frames <= 0) break;
    const std::size_t start = sound.samples.size();
    if (std::int64_t(start) + frames > max_frames) Fail(kTooLong);
    sound.samples.resize(start + std::size_t(frames));
    float *mono = sound.samples.data() + start;
    if (info.channels == 1) {
      std::copy_n(chunk.data(), frames, mono);
      continue;
    }
    for (sf_count_t f = 0; f < frames; ++f) {
      float sum = 0.0f;
      // Frames are interleaved, so in stereo frame 3 is at indexes 6 and 7. Dividing the sum by
      // the channel count keeps the level: 0.5 and 0.3 give 0.4.
      for (int c = 0; c < info.channels; ++c) sum += chunk[f * info.channels + c];
      mono[f] = sum / float(info.channels);
    }
  }
  if (sound.samples.empty()) Fail("aucun son");
  return sound;
}

}  // namespace sound
