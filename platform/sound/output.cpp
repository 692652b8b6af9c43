#include "platform/sound/output.h"

#include <cstdlib>

#include "platform/sound/sdl_output.h"
#include "platform/sound/server_output.h"

namespace sound {

std::unique_ptr<Output> ConnectToServer(Stage &stage, int rate) {
  // SDL_AUDIODRIVER names the driver to use: the user, or a test, chose SDL's.
  const char *driver = std::getenv("SDL_AUDIODRIVER");
  if (driver != nullptr && *driver != '\0') return nullptr;
  return ConnectServerOutput(stage, rate);
}

std::unique_ptr<Output> OpenOutput(Stage &stage, int rate, int device_buffer_frames) {
  if (auto output = ConnectToServer(stage, rate)) return output;
  return OpenSdlOutput(stage, rate, device_buffer_frames);
}

}  // namespace sound
