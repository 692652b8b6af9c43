// How the sound server's client library (PulseAudio's, which the program, SDL and ALSA load,
// PipeWire's PulseAudio service included) reaches the server.
//
// The home: the client library is kept out of the user's home where the session has no runtime
// folder (ssh -X, another user, a kiosk). Without XDG_RUNTIME_DIR it would make its runtime folder
// in the home and, as any user but root, start a sound server of its own that outlives the
// program. A session's own server lives in that runtime folder, so none is lost by pointing the
// client at the system-wide server alone, which also turns the starting of servers off; a
// system-wide server takes no cookie from the home, so the client is given a throwaway one
// instead of writing its own there.

#include <cstdlib>

#include "platform/sound/life_cycle.h"

namespace {

bool Unset(const char *name) {
  const char *value = std::getenv(name);
  return value == nullptr || *value == '\0';
}

}  // namespace

namespace sound {

void KeepServerClientOutOfHome() {
  if (!Unset("XDG_RUNTIME_DIR") || !Unset("PULSE_SERVER")) return;
  ::setenv("PULSE_SERVER", "unix:/var/run/pulse/native", 1);
  if (Unset("PULSE_COOKIE")) ::setenv("PULSE_COOKIE", "/dev/null", 1);
}

}  // namespace sound
