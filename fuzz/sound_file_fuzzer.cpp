// libFuzzer target: any bytes, put where a sound file would be, through everything the sound
// call does before the device: the file checks, decoding with its limits, and the conversion to
// the device's format. It must throw SoundError or return a playable clip, never more.

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sound/decoder.h"
#include "platform/sound/device_format.h"
#include "platform/sound/player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const int fd = memfd_create("sound", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) != ssize_t(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  try {
    const sound::Clip clip =
        sound::ToDeviceFormat(sound::DecodeSoundFile(path), sound::Player::kRate);
    for (const float sample : clip) {
      if (!std::isfinite(sample) || sample < -1.0f || sample > 1.0f) std::abort();
    }
  } catch (const sound::SoundError &) {
    // refused: the default sound would play
  }
  close(fd);
  return 0;
}
