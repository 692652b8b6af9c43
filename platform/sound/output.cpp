/*
 * Tries the sound server only while SDL_AUDIODRIVER is unset or empty; otherwise null lets the
 * player turn to SDL.
 */
#include "platform/sound/output.h"

#include <cstdlib>

#include "platform/sound/server_output.h"

namespace sound {

std::unique_ptr<Output> ConnectToServer(Stage &stage, int rate) {
  const char *driver = std::getenv("SDL_AUDIODRIVER");
  if (driver != nullptr && *driver != '\0') return nullptr;
  return ConnectServerOutput(stage, rate);
}

}  // namespace sound
