// How the sound server's client library (PulseAudio's, which SDL and ALSA load, PipeWire's
// PulseAudio service included) reaches the server.
//
// The latency: SDL would ask the server to hold one device buffer, which leaves the device a few
// milliseconds to refill on a loaded machine. The client library takes the latency from the
// environment instead; unless the user has set it, 80 ms: some 68 ms of slack beyond a buffer.
// With 50 ms, one run in fifteen of a repeated note and the arpeggio on a loaded two-core
// machine heard a short dropout.
//
// The home: the client library is kept out of the user's home where the session has no runtime
// folder (ssh -X, another user, a kiosk). Without XDG_RUNTIME_DIR it would make its runtime folder
// in the home and, as any user but root, start a sound server of its own that outlives the
// program. A session's own server lives in that runtime folder, so none is lost by pointing the
// client at the system-wide server alone, which also turns the starting of servers off; a
// system-wide server takes no cookie from the home, so the client is given a throwaway one
// instead of writing its own there.

#include <cstdlib>

namespace {

constexpr const char *kServerLatencyMilliseconds = "80";

bool Unset(const char *name) {
  const char *value = std::getenv(name);
  return value == nullptr || *value == '\0';
}

bool KeepServerClientOutOfHome() {
  if (!Unset("XDG_RUNTIME_DIR") || !Unset("PULSE_SERVER")) return false;
  ::setenv("PULSE_SERVER", "unix:/var/run/pulse/native", 1);
  if (Unset("PULSE_COOKIE")) ::setenv("PULSE_COOKIE", "/dev/null", 1);
  return true;
}

// Before main, while the process has a single thread: changing the environment later could race
// with a thread reading it.
[[maybe_unused]] const bool kept_out_of_home = KeepServerClientOutOfHome();
[[maybe_unused]] const bool latency_set =
    ::setenv("PULSE_LATENCY_MSEC", kServerLatencyMilliseconds, 0) == 0;

}  // namespace
