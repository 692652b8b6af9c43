#pragma once

#include <pulse/pulseaudio.h>

namespace sound {

// The client library's loop thread, started with SIGINT and SIGTERM blocked in it: their handler
// runs on the program's own threads, and may wait for this one. Null when it cannot start.
pa_threaded_mainloop *StartClientLoop();

// A context on `loop`, naming the program to the server (its name, desktop id and icon).
pa_context *NewClientContext(pa_threaded_mainloop *loop);

}  // namespace sound
